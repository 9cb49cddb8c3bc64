// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace maker {

struct ToolResult;

// The reason xorriso gives for a failure, not its closing summary.
std::string xorrisoReason(const ToolResult& result);

// The ISO 9660 volume label for `title`: letters transliterated to ASCII, only the characters
// ISO 9660 allows in it, at most 32; "DISCFRONT" when nothing is left.
std::string volumeLabel(std::string_view title);

// Writes the disc image `to` (a new file) of the disc folder `disc` with xorriso: ISO 9660 with
// Rock Ridge (execute bits kept) and Joliet (names as written). Throws with xorriso's own
// reason, the message starting with `what`.
void writeDiscImage(const std::filesystem::path& disc, const std::filesystem::path& to,
                    const std::string& title, const std::string& what,
                    const std::function<void(double)>& progress, std::stop_token stop);

} // namespace maker
