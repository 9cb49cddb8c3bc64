// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace maker {

// Why `file` cannot be read as a file ("cannot be read: it is a folder, not a file"), or nothing.
std::optional<std::string> fileProblem(const std::filesystem::path& file);
// Why `folder` cannot be read as a folder ("is not a folder"), or nothing.
std::optional<std::string> folderProblem(const std::filesystem::path& folder);

// Whether `path` is `folder` or lies under it (both absolute and real).
bool within(const std::filesystem::path& path, const std::filesystem::path& folder);

// Whether `file` is an ISO 9660 image: the only kind of file --iso may replace.
bool isDiscImage(const std::filesystem::path& file);

// The first `bytes` bytes of `file` (fewer when it is shorter).
std::string readHead(const std::filesystem::path& file, std::size_t bytes);

// The names of `folder`'s entries the disc would show (no hidden ones), in the disc's name order.
std::vector<std::string> entriesInOrder(const std::filesystem::path& folder);

// Every file below `folder`, following links, leaving hidden entries out, as paths relative to
// it in the disc's name order. Throws with the reason when part of it cannot be read.
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder);

} // namespace maker
