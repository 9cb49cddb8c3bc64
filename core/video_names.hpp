// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The names the publisher's videos take on the disc, where the browser lists only VideoMask: the
// maker names the files it writes by this rule and the maker's preview lists them by it.
namespace core::layout {

// Whether `name` ends as a video file does (".mp4", ".webm", ".MPG", ...).
bool hasVideoEnding(std::string_view name);

// The disc names of the videos of one folder, given in the disc's name order. A name the browser
// lists is kept; another takes the ending ".mpg" in place of its own ("Fête d'été.mp4" becomes
// "Fête d'été.mpg"), or after its name when that is no video ending. Where that name is taken,
// by a kept name or an earlier video, " (2)", " (3)", ... goes before the ending; names compare
// as the disc compares them, without regard to case.
std::vector<std::string> discVideoNames(const std::vector<std::string>& names);

// The places on the disc of videos given as paths relative to one base, in any order: each
// stays in its folder and takes the name discVideoNames gives it among that folder's videos in
// the disc's name order. The places come in the order the paths were given.
std::vector<std::filesystem::path> discVideoPlaces(const std::vector<std::filesystem::path>& files);

} // namespace core::layout
