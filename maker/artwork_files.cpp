// SPDX-License-Identifier: MIT
#include "maker/artwork_files.hpp"

#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "maker/media_probe.hpp"
#include "maker/tool_run.hpp"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

// One picture scaled to cover `size` and cut to it, flattened on black, as PNG.
void convertPicture(const fs::path& from, layout::Size size, const fs::path& to,
                    const std::string& what, std::stop_token stop) {
    const std::string w = std::to_string(size.width), h = std::to_string(size.height);
    const std::string filter =
        "color=c=black:s=" + w + "x" + h + ",format=rgb24[bg];[0:v]scale=" + w + ":" + h +
        ":force_original_aspect_ratio=increase:flags=lanczos,crop=" + w + ":" + h +
        "[fg];[bg][fg]overlay=(W-w)/2:(H-h)/2:shortest=1:format=rgb,format=rgb24";
    const ToolResult result = runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", toolPath(from),
                                       "-filter_complex", filter, "-frames:v", "1", "-c:v", "png",
                                       "-f", "image2", "-update", "1", toolPath(to)},
                                      {.onLine = {}, .stop = stop, .timeLimit = {}});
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

void writeArtwork(const Inputs& inputs, const fs::path& folder, std::stop_token stop) {
    if (inputs.background)
        convertPicture(*inputs.background, layout::BackgroundSize, folder / layout::BackgroundFile,
                       "--background " + inputs.background->native(), stop);
    if (inputs.credits)
        convertPicture(*inputs.credits, layout::CreditsSize, folder / layout::CreditsFile,
                       "--credits " + inputs.credits->native(), stop);
    if (inputs.title)
        writeText(folder / layout::TitleFile, *inputs.title);
    if (inputs.creditsText)
        writeText(folder / layout::CreditsTextFile, *inputs.creditsText);
}

} // namespace maker
