// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Files of a videos folder that are plainly not videos, told without running ffprobe on them:
// a folder of thousands of photos, notes and subtitles would otherwise take minutes to check.
// Each answers true only when it is sure; a file neither is sure of goes to ffprobe.
namespace maker {

// By its name's ending: text, pictures, subtitles, sound, documents, archives, Thumbs.db.
bool plainlyNotVideoByName(std::string_view name);

// By its first bytes (up to PlainHeadBytes): empty, text, or the signature of a known format that
// is not a video. The signature of a video container is never taken for another.
inline constexpr std::size_t PlainHeadBytes = 512;
bool plainlyNotVideoByHead(std::string_view head);

} // namespace maker
