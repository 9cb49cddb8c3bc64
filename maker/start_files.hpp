// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace maker {

// The files of `disc` that its program reads to start, root-relative, in the order they are
// read ahead and laid out on an image: every file of the program's folder but those a start
// never reads (the licences, the lists) or reads only a few pages of (ICU's 30 MB data table,
// where seeking to the pages costs less than reading it whole).
std::vector<std::string> startFiles(const std::filesystem::path& disc);

// Writes startFiles(disc) into the disc's list, and returns them.
std::vector<std::string> writeStartFiles(const std::filesystem::path& disc);

} // namespace maker
