// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace maker {

struct ToolResult;

// Why xorriso failed, in its own words, not its closing summary; a disk that is full or too
// small says so and names `folder`, where the image goes.
std::string xorrisoReason(const ToolResult& result, const std::filesystem::path& folder);

// Writes the disc image `to` (a new file) of the disc folder `disc` with xorriso: ISO 9660 with
// Rock Ridge (names and execute bits kept) and Joliet (names in Unicode), files of any size,
// labelled after `title` (see volume_label.hpp). Throws with xorriso's own reason, the message
// starting with `what`. The root-relative `firstFiles` lie first in the image, together and in
// their order, so a drive reads them without seeking.
void writeDiscImage(const std::filesystem::path& disc, const std::filesystem::path& to,
                    const std::string& title, const std::string& what,
                    const std::vector<std::string>& firstFiles,
                    const std::function<void(double)>& progress, std::stop_token stop);

} // namespace maker
