// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_maker.hpp"
#include "maker/input_file.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace maker {

// The marker a disc this maker made carries, relative to the disc's root.
inline constexpr std::string_view MarkerFile = ".discfront/made-by-discfront-make-disc";
inline constexpr std::string_view MakerName = "discfront-make-disc";

// The refusal for a disc folder that holds `foreign`, which the maker did not write.
std::string foreignMessage(const std::filesystem::path& out, const std::filesystem::path& foreign);

struct VideoFile {
    std::filesystem::path source; // as the publisher named it (folder/relative)
    std::filesystem::path onDisc; // relative to the disc's root, e.g. mpeg/li/a.mpg
    std::uintmax_t bytes = 0;     // on the disc; reckoned for one written anew
    // Copied byte for byte when it is an MPEG program stream whose picture and sound all
    // travel; otherwise written anew as one, from what ffprobe found.
    bool copied = true;
    std::string pictureCodec;
    std::vector<std::string> soundCodecs;
    std::optional<double> duration; // seconds, when the file tells
};

enum class LogoKind {
    ReadyFrames, // FrameCount pictures the disc shows as they are
    Pictures,    // a folder of pictures, spread over the frames in name order
    Clip,        // a video or animated picture
    Still,       // one picture
};

struct Plan {
    Inputs inputs;
    Installation installation;
    std::filesystem::path out;       // absolute
    std::filesystem::path outParent; // absolute
    bool outExists = false;
    std::optional<std::filesystem::path> iso; // absolute
    std::filesystem::path player;
    std::vector<VideoFile> videos;
    std::vector<std::string> leftOut; // files of the video folders that are not videos, told
    LogoKind logoKind = LogoKind::Still;
    std::vector<std::filesystem::path> logoPictures; // Pictures and ReadyFrames, in order
    std::optional<double> logoDuration;              // Clip, when known
    // Each of the publisher's files the disc is made from, by the path above that names it.
    std::map<std::filesystem::path, SeenFile> seen;
};

// Opens `file` of `plan` as the check saw it (any file when the check did not look at it).
// Throws std::runtime_error naming it with `option`, e.g. "--videos a/b.mpg: it changed after
// it was checked: ...".
InputFile openAsSeen(const Plan& plan, const std::filesystem::path& file, std::string_view option);

} // namespace maker
