// SPDX-License-Identifier: MIT
#include "maker/plain_files.hpp"

#include "core/name_order.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace maker {

namespace {

// Endings of files that are never a film the disc could play: the check leaves them out whatever
// ffprobe says. Sound in a container that may also hold a film (.m4a, .wma, .mka) is left to it.
constexpr std::array NotVideoEndings{
    // text and documents
    ".txt", ".nfo", ".md", ".rtf", ".doc", ".docx", ".odt", ".pdf", ".htm", ".html", ".xml",
    ".json", ".csv", ".ini", ".log", ".cue", ".m3u", ".m3u8", ".pls", ".url", ".desktop", ".lnk",
    // subtitles
    ".srt", ".sub", ".idx", ".ass", ".ssa", ".vtt", ".sup", ".smi",
    // pictures
    ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".tif", ".tiff", ".webp", ".heic", ".heif", ".svg",
    ".ico", ".psd", ".xcf", ".tga", ".cr2", ".nef", ".dng", ".avif",
    // sound alone
    ".mp3", ".wav", ".flac", ".aac", ".opus", ".aif", ".aiff", ".ac3",
    // archives, programs, databases
    ".zip", ".rar", ".7z", ".tar", ".gz", ".bz2", ".xz", ".iso", ".exe", ".dll", ".sh", ".db",
    ".sqlite", ".bak", ".tmp", ".part", ".torrent", ".sfv", ".md5", ".sha1", ".sha256", ".par2"};

bool startsWith(std::string_view head, std::string_view signature, std::size_t at = 0) {
    return head.size() >= at + signature.size() && head.substr(at, signature.size()) == signature;
}

using namespace std::string_view_literals;

// Signatures of formats that are not films: pictures, documents, archives, programs.
constexpr std::array NotVideoSignatures{
    "\x89PNG\r\n\x1a\n"sv,
    "\xff\xd8\xff"sv,
    "GIF87a"sv,
    "GIF89a"sv,
    "%PDF-"sv,
    "PK\x03\x04"sv,
    "Rar!\x1a\x07"sv,
    "7z\xbc\xaf\x27\x1c"sv,
    "\x1f\x8b"sv,
    "BZh"sv,
    "\xfd"
    "7zXZ\0"sv,
    "\x7f"
    "ELF"sv,
    "fLaC"sv,
    "ID3"sv,
    "II*\0"sv,
    "MM\0*"sv,
    "8BPS"sv,
    "gimp xcf"sv,
    "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv, // Thumbs.db and old Office documents
    "SQLite format 3\0"sv};

// Video containers and raw video streams: never taken for text, whatever bytes follow.
constexpr std::array VideoSignatures{
    "\0\0\x01\xba"sv, "\0\0\x01\xb3"sv,   "\x1a\x45\xdf\xa3"sv,
    "FLV\x01"sv,      "OggS"sv,           "\x30\x26\xb2\x75\x8e\x66\xcf\x11"sv,
    "YUV4MPEG2"sv,    "nut/multimedia"sv, ".RMF"sv};

// RIFF holds films (AVI) and sound or pictures (WAVE, WEBP).
bool riffNotVideo(std::string_view head) {
    return startsWith(head, "RIFF") && (startsWith(head, "WAVE", 8) || startsWith(head, "WEBP", 8));
}

// Text: no byte below a blank but tab, line ends and form feed, and no DEL. UTF-8 letters pass.
bool isText(std::string_view head) {
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7f;
    });
}

} // namespace

bool plainlyNotVideoByName(std::string_view name) {
    const std::string folded = core::foldCase(name);
    if (folded == "thumbs.db" || folded == "desktop.ini")
        return true;
    const auto dot = folded.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string_view ending = std::string_view(folded).substr(dot);
    return std::find(NotVideoEndings.begin(), NotVideoEndings.end(), ending) !=
           NotVideoEndings.end();
}

bool plainlyNotVideoByHead(std::string_view head) {
    if (head.empty())
        return true;
    for (const std::string_view signature : VideoSignatures)
        if (startsWith(head, signature))
            return false;
    // An MPEG transport stream: a sync byte every 188 bytes.
    if (head.size() >= 377 && head[0] == 0x47 && head[188] == 0x47 && head[376] == 0x47)
        return false;
    for (const std::string_view signature : NotVideoSignatures)
        if (startsWith(head, signature))
            return true;
    return riffNotVideo(head) || isText(head);
}

} // namespace maker
