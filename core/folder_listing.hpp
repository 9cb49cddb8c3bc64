// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Disc;

// Names are the raw bytes the file system holds, so a name that is not UTF-8 still opens.
// Hidden entries (a leading dot) are left out. Both lists are sorted by lessNoCase.
// A folder that cannot be read throws IoError ("Cannot open folder ..."), never an empty list.
// A link whose real location lies off `disc` is left out: `folder` itself must be on it.

// The plain files (or links to them) whose names match `mask`.
std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view mask,
                                   const Disc& disc);

// The subfolders (or links to them).
std::vector<std::string> listSubfolders(const std::filesystem::path& folder, const Disc& disc);

} // namespace core
