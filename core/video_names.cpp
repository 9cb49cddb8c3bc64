// SPDX-License-Identifier: MIT
#include "core/video_names.hpp"

#include "core/disc_layout.hpp"
#include "core/file_mask.hpp"
#include "core/name_order.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace core::layout {

namespace {

// Endings are compared after foldCase, and only the part after a name's last dot is looked up.
constexpr std::array VideoEndings{".mpg", ".mpeg", ".mpe", ".m1v",  ".m2v", ".vob", ".mp4", ".m4v",
                                  ".mkv", ".webm", ".avi", ".mov",  ".qt",  ".ogv", ".ogg", ".ts",
                                  ".mts", ".m2ts", ".wmv", ".asf",  ".flv", ".3gp", ".3g2", ".dv",
                                  ".mxf", ".nut",  ".y4m", ".divx", ".rm",  ".rmvb"};

// Where `name`'s video ending starts, or its end when it has none.
std::size_t endingAt(std::string_view name) {
    const auto dot = name.rfind('.');
    // A name whose only dot leads it, like ".mp4", has no ending, so the whole name is kept and
    // the new ending goes after it.
    if (dot == std::string_view::npos || dot == 0 || !hasVideoEnding(name))
        return name.size();
    return dot;
}

} // namespace

bool hasVideoEnding(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string ending = foldCase(name.substr(dot));
    return std::find(VideoEndings.begin(), VideoEndings.end(), ending) != VideoEndings.end();
}

std::vector<std::string> discVideoNames(const std::vector<std::string>& names) {
    std::vector<std::string> result(names.size());
    std::set<std::string> taken;
    // Kept names are reserved before any renaming, so a video renamed earlier in the list can
    // never take a name the browser already lists.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (matchesMask(names[i], VideoMask)) {
            result[i] = names[i];
            taken.insert(foldCase(names[i]));
        }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!result[i].empty())
            continue;
        const std::string stem = names[i].substr(0, endingAt(names[i]));
        std::string name = stem + std::string(VideoExtension);
        // Numbering starts at " (2)" and climbs until the case-folded name is free. Each chosen
        // name is reserved so that later videos avoid it.
        for (int n = 2; taken.contains(foldCase(name)); ++n)
            name = stem + " (" + std::to_string(n) + ")" + std::string(VideoExtension);
        taken.insert(foldCase(name));
        result[i] = name;
    }
    return result;
}

std::vector<std::filesystem::path>
discVideoPlaces(const std::vector<std::filesystem::path>& files) {
    // Videos are grouped by parent folder, because names only clash within one folder.
    std::map<std::filesystem::path, std::vector<std::size_t>> byFolder;
    for (std::size_t i = 0; i < files.size(); ++i)
        byFolder[files[i].parent_path()].push_back(i);
    std::vector<std::filesystem::path> places(files.size());
    for (auto& [folder, in] : byFolder) {
        // A stable sort by lessNoCase gives the disc's order. Names equal without regard to case
        // keep their given order.
        std::stable_sort(in.begin(), in.end(), [&](std::size_t a, std::size_t b) {
            return lessNoCase(files[a].filename().native(), files[b].filename().native());
        });
        std::vector<std::string> names;
        for (const std::size_t i : in)
            names.push_back(files[i].filename().native());
        const std::vector<std::string> onDisc = discVideoNames(names);
        for (std::size_t n = 0; n < in.size(); ++n)
            places[in[n]] = folder / onDisc[n];
    }
    return places;
}

} // namespace core::layout
