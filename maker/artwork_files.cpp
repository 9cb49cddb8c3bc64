// SPDX-License-Identifier: MIT
#include "maker/artwork_files.hpp"

#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "maker/input_file.hpp"
#include "maker/media_probe.hpp"
#include "maker/tool_run.hpp"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

// The filter that fills `size` with a picture as the disc shows it: the middle of the picture of
// the size's shape, scaled to it, flattened on black. Cut before it is scaled, so that a sliver
// of a picture (1 x 40000) is never scaled up whole to millions of lines.
std::string coverFilter(layout::Size size) {
    const std::string w = std::to_string(size.width), h = std::to_string(size.height);
    return "color=c=black:s=" + w + "x" + h + ",format=rgb24[bg];[0:v]crop=w='max(1,min(iw,ih*" +
           w + "/" + h + "))':h='max(1,min(ih,iw*" + h + "/" + w + "))',scale=" + w + ":" + h +
           ":flags=lanczos[fg];[bg][fg]overlay=(W-w)/2:(H-h)/2:shortest=1:format=rgb,format=rgb24";
}

// One picture scaled to cover `size` and cut to it, flattened on black, as PNG.
void convertPicture(const Plan& plan, const fs::path& from, layout::Size size, const fs::path& to,
                    const std::string& option, std::stop_token stop) {
    const std::string what = option + " " + from.native();
    const InputFile in = openAsSeen(plan, from, option);
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
    argv.insert(argv.end(), std::begin(OneThread), std::end(OneThread));
    const std::vector<std::string> input = toolInput(in);
    argv.insert(argv.end(), input.begin(), input.end());
    argv.insert(argv.end(), {"-filter_complex", coverFilter(size), "-frames:v", "1", "-c:v", "png",
                             "-threads", "1", "-f", "image2", "-update", "1", toolPath(to)});
    const ToolResult result = runTool(argv, {.onLine = {},
                                             .stop = stop,
                                             .timeLimit = {},
                                             .inherit = {in.fd()},
                                             .addressSpace = PictureToolMemory});
    try {
        in.unchanged();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(what + ": " + e.what());
    }
    if (!result.ok())
        throw std::runtime_error(what + ": cannot be converted: " + result.reason());
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush())
        throw core::IoError("Cannot write", file, "the write failed");
}

} // namespace

bool hasArtwork(const Inputs& inputs) {
    return inputs.background || inputs.credits || inputs.title || inputs.creditsText;
}

void writeArtwork(const Plan& plan, const fs::path& folder, std::stop_token stop) {
    const Inputs& inputs = plan.inputs;
    if (inputs.background)
        convertPicture(plan, *inputs.background, layout::BackgroundSize,
                       folder / layout::BackgroundFile, "--background", stop);
    if (inputs.credits)
        convertPicture(plan, *inputs.credits, layout::CreditsSize, folder / layout::CreditsFile,
                       "--credits", stop);
    if (inputs.title)
        writeText(folder / layout::TitleFile, *inputs.title);
    if (inputs.creditsText)
        writeText(folder / layout::CreditsTextFile, *inputs.creditsText);
}

} // namespace maker
