// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace core {

// Asks the kernel to read `files` into the page cache, in their order, without waiting for the
// data: on a disc that seeks slowly, files that lie together are then read in one pass instead
// of one seek each when they are needed. Only regular files of at most `maxBytes` by their size;
// anything else is skipped, left for its reader to report. Never fails: it is only a hint.
void readAhead(const std::vector<std::filesystem::path>& files, std::size_t maxBytes) noexcept;

} // namespace core
