// SPDX-License-Identifier: MIT
#include "core/video_names.hpp"

#include "core/disc_layout.hpp"
#include "core/file_mask.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace core::layout {

namespace {

constexpr std::array VideoEndings{".mpg", ".mpeg", ".mpe", ".m1v",  ".m2v", ".vob", ".mp4", ".m4v",
                                  ".mkv", ".webm", ".avi", ".mov",  ".qt",  ".ogv", ".ogg", ".ts",
                                  ".mts", ".m2ts", ".wmv", ".asf",  ".flv", ".3gp", ".3g2", ".dv",
                                  ".mxf", ".nut",  ".y4m", ".divx", ".rm",  ".rmvb"};

std::string folded(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; });
    return key;
}

// Where `name`'s video ending starts, or its end when it has none.
std::size_t endingAt(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || !hasVideoEnding(name))
        return name.size();
    return dot;
}

} // namespace

bool hasVideoEnding(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string ending = folded(name.substr(dot));
    return std::find(VideoEndings.begin(), VideoEndings.end(), ending) != VideoEndings.end();
}

std::vector<std::string> discVideoNames(const std::vector<std::string>& names) {
    std::vector<std::string> result(names.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (matchesMask(names[i], VideoMask)) {
            result[i] = names[i];
            taken.insert(folded(names[i]));
        }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!result[i].empty())
            continue;
        const std::string stem = names[i].substr(0, endingAt(names[i]));
        std::string name = stem + std::string(VideoExtension);
        for (int n = 2; taken.contains(folded(name)); ++n)
            name = stem + " (" + std::to_string(n) + ")" + std::string(VideoExtension);
        taken.insert(folded(name));
        result[i] = name;
    }
    return result;
}

} // namespace core::layout
