// SPDX-License-Identifier: MIT
#include "maker/logo_frames.hpp"

#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "maker/file_copy.hpp"
#include "maker/input_file.hpp"
#include "maker/media_probe.hpp"
#include "maker/parallel.hpp"
#include "maker/tool_run.hpp"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

constexpr int LogoRate = layout::LogoFrameRate;

std::string square() {
    // FrameSize by FrameSize in ffmpeg's WxH form.
    return std::to_string(layout::FrameSize) + "x" + std::to_string(layout::FrameSize);
}

// Fitted into the square on black (transparency flattened), with one palette shared by every
// frame ffmpeg makes in one run, so the logo does not flicker between them.
std::string fitFilter(const std::string& before) {
    const std::string size = std::to_string(layout::FrameSize);
    // Builds a black rgb24 background at the logo rate. The input, after `before`, is scaled down
    // to fit with its aspect kept and overlaid in the centre. shortest=1 ends the endless colour
    // source with the input. split feeds the same frames to palettegen and then to paletteuse.
    return "color=c=black:s=" + square() + ":r=" + std::to_string(LogoRate) +
           ",format=rgb24[bg];[0:v]" + before + "scale=" + size + ":" + size +
           ":force_original_aspect_ratio=decrease:flags=lanczos[fg];"
           "[bg][fg]overlay=(W-w)/2:(H-h)/2:shortest=1:format=rgb,format=rgb24,"
           "split[a][b];[a]palettegen=max_colors=256:reserve_transparent=0[p];[b][p]paletteuse";
}

// Makes `frames` frames from `in` (a picture: on one thread, in bounded memory), with
// `beforeInput` given ahead of its input arguments.
void runFfmpeg(const InputFile& in, bool picture, std::vector<std::string> beforeInput,
               const std::string& filter, int frames, const std::string& output,
               const std::string& what, const std::function<void(double)>& progress,
               std::stop_token stop) {
    // Errors only on stderr. -progress pipe:1 sends key=value lines to stdout, which onLine reads.
    std::vector<std::string> argv = {"ffmpeg",   "-nostdin",  "-v",    "error",
                                     "-nostats", "-progress", "pipe:1"};
    if (picture)
        argv.insert(argv.end(), std::begin(OneThread), std::end(OneThread));
    argv.insert(argv.end(), beforeInput.begin(), beforeInput.end());
    // toolInput's default slot 0 matches `.inherit = {in.fd()}`, the only descriptor given.
    const std::vector<std::string> input = toolInput(in);
    argv.insert(argv.end(), input.begin(), input.end());
    for (const char* a :
         {"-filter_complex", filter.c_str(), "-frames:v", std::to_string(frames).c_str(),
          "-start_number", "0", "-c:v", "bmp", "-pix_fmt", "pal8", "-f", "image2", output.c_str()})
        argv.emplace_back(a);
    const ToolResult result = runTool(
        argv, {.onLine =
                   [&](std::string_view line, bool error) {
                       // Example: "frame=180" with 720 frames reports 0.25. Error lines and lines
                       // that fail to parse are ignored.
                       int frame = 0;
                       if (!error && progress && line.starts_with("frame=") &&
                           std::from_chars(line.data() + 6, line.data() + line.size(), frame).ec ==
                               std::errc())
                           progress(static_cast<double>(frame) / frames);
                   },
               .stop = stop,
               .timeLimit = {},
               .inherit = {in.fd()},
               .addressSpace = picture ? std::optional(PictureToolMemory) : std::nullopt});
    // The file is checked before the tool's result. A file that changed is therefore reported as
    // changed, even when ffmpeg also failed.
    try {
        in.unchanged();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(what + ": " + e.what());
    }
    if (!result.ok())
        throw std::runtime_error(what + ": the frames cannot be made: " + result.reason());
}

// Copies frame `from` to each of the frames in [first, last).
void repeatFrame(const fs::path& folder, int from, int first, int last) {
    // Copies frame `from` over each index in [first, last); an empty range copies nothing.
    for (int i = first; i < last; ++i)
        copyFile(folder / frameName(from), folder / frameName(i), 0644);
}

int countFrames(const fs::path& folder) {
    int made = 0;
    // Counts only the unbroken run from frame000, stopping at the first gap or at FrameCount.
    while (made < layout::FrameCount && fs::exists(folder / frameName(made)))
        ++made;
    return made;
}

} // namespace

std::string frameName(int index) {
    char name[32];
    // Zero-padded to three digits, so name order is number order up to 999; frame 7 is
    // frame007.bmp.
    std::snprintf(name, sizeof name, "frame%03d.bmp", index);
    return name;
}

std::string makeLogoFrames(const Plan& plan, const fs::path& folder,
                           const std::function<void(double)>& progress, std::stop_token stop) {
    const int frames = layout::FrameCount;
    const std::string what = "--logo " + plan.inputs.logo.native();
    const std::string pattern = (folder / "frame%03d.bmp").native();
    switch (plan.logoKind) {
    case LogoKind::ReadyFrames: {
        for (int i = 0; i < frames; ++i) {
            const InputFile in = openAsSeen(plan, plan.logoPictures[i], "--logo");
            try {
                // core::IoError passes through unchanged; any other runtime error gets the
                // picture's name put in front.
                copyFile(in, folder / frameName(i), 0644, {}, stop);
            } catch (const core::IoError&) {
                throw;
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("--logo " + plan.logoPictures[i].native() + ": " +
                                         e.what());
            }
            if (progress)
                progress(static_cast<double>(i + 1) / frames);
        }
        return "Logo: " + std::to_string(frames) + " ready frames from " +
               plan.inputs.logo.native();
    }
    case LogoKind::Still: {
        // ffmpeg makes only frame 0; repeatFrame copies it to every later index.
        runFfmpeg(openAsSeen(plan, plan.inputs.logo, "--logo"), true, {}, fitFilter(""), 1, pattern,
                  what, {}, stop);
        repeatFrame(folder, 0, 1, frames);
        return "Logo: one picture from " + plan.inputs.logo.native();
    }
    case LogoKind::Clip: {
        // Sampled at the logo's rate, so it plays at its own speed, and looped to fill the cycle.
        runFfmpeg(openAsSeen(plan, plan.inputs.logo, "--logo"), false, {"-stream_loop", "-1"},
                  fitFilter("fps=" + std::to_string(LogoRate) +
                            ",trim=end_frame=" + std::to_string(frames) + ","),
                  frames, pattern, what, progress, stop);
        const int made = countFrames(folder);
        if (made == 0)
            throw std::runtime_error(what + ": ffmpeg made no frames from it");
        // A clip shorter than the cycle that would not loop: play it again from the start.
        for (int i = made; i < frames; ++i)
            copyFile(folder / frameName(i % made), folder / frameName(i), 0644);
        return "Logo: " + std::to_string(frames) + " frames from " + plan.inputs.logo.native() +
               (plan.logoDuration ? ", playing at its own speed" : "");
    }
    case LogoKind::Pictures: {
        // Each picture fitted on its own (sizes and formats may differ), then spread evenly.
        const std::size_t count = plan.logoPictures.size();
        // used is at most FrameCount. Example: 3 pictures over 720 frames places pictures 0, 1 and
        // 2 at frames 0, 240 and 480. With 1000 pictures, picture k*1000/720 is taken for each of
        // the 720, so some are skipped.
        const int used = static_cast<int>(std::min<std::size_t>(count, frames));
        std::atomic<int> done{0};
        // Each job writes only its own first frame. done is atomic because progress is counted
        // from several threads.
        forEachParallel(used, toolJobs(), [&](std::size_t k) {
            const fs::path& picture = plan.logoPictures[k * count / used];
            const int first = static_cast<int>(k) * frames / used;
            runFfmpeg(openAsSeen(plan, picture, "--logo"), true, {}, fitFilter(""), 1,
                      (folder / frameName(first)).native(), "--logo " + picture.native(), {}, stop);
            if (!fs::exists(folder / frameName(first)))
                throw std::runtime_error("--logo " + picture.native() +
                                         ": ffmpeg made no picture from it");
            if (progress)
                progress(static_cast<double>(++done) / used);
        });
        // Runs after every job is done, so each source frame exists. Example: k=0 fills 1 to 239
        // from frame 0.
        for (int k = 0; k < used; ++k)
            repeatFrame(folder, k * frames / used, k * frames / used + 1, (k + 1) * frames / used);
        return "Logo: " + std::to_string(frames) + " frames from " + std::to_string(used) +
               " pictures in " + plan.inputs.logo.native();
    }
    }
    // Reached only for a LogoKind value none of the cases name.
    return {};
}

} // namespace maker
