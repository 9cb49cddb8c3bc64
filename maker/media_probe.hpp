// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace maker {

// What ffprobe makes of a file.
struct MediaInfo {
    std::optional<std::string> problem; // why it cannot be read; the rest is empty then
    std::string format;                 // e.g. "mpeg", "gif", "png_pipe"
    std::string videoCodec;             // empty: no picture at all
    std::vector<std::string> audioCodecs;
    std::optional<double> duration;  // seconds, when the file tells
    std::optional<double> frameRate; // of the picture, when the file tells
    int width = 0, height = 0;       // of the picture
    bool still() const;              // one picture (an image format), not a clip
};

// `file`'s streams and format, through ffprobe with a time limit.
MediaInfo probeMedia(const std::filesystem::path& file, std::stop_token stop = {});

// ffmpeg decodes and scales a picture within this much address space, on one thread (each
// thread of a large machine would take its own share; encoders take "-threads 1" of their own): a picture whose header claims more than
// that makes the tool fail, and the picture is refused, instead of taking the machine.
inline constexpr std::size_t PictureToolMemory = std::size_t{2} << 30;
inline constexpr const char* OneThread[] = {"-threads", "1", "-filter_complex_threads", "1"};

// The argument that names `file` to ffmpeg and ffprobe whatever its characters: absolute, with
// the file: protocol, so a name starting with '-' or holding ':' stays a file name.
std::string toolPath(const std::filesystem::path& file);

} // namespace maker
