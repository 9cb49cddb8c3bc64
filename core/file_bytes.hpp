// SPDX-License-Identifier: MIT
#pragma once

#include "core/posix_handles.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace core {

// `file` opened for reading if it is a regular file of at most `maxBytes` bytes by its size;
// otherwise throws IoError as readFileBytes does. For a reader that takes a descriptor.
// Failures name the file as `shownAs` where that is given: the path a user knows it by.
FileDescriptor openRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                               const std::filesystem::path& shownAs = {});

// The whole content of the regular file open as `fd` (from openRegularFile), at most `maxBytes`
// bytes whatever it claims; failures name it as `shownAs`.
std::string readOpenFile(const FileDescriptor& fd, const std::filesystem::path& shownAs,
                         std::size_t maxBytes);

// The whole content of a regular file of at most `maxBytes` bytes. Anything else fails with
// IoError naming the file and the reason: a FIFO, device or folder (opened without blocking and
// never read), or a file larger than the bound, whatever size it claims (a /proc file says 0).
// Works on names that are not UTF-8, which Qt's file classes cannot open.
std::string readFileBytes(const std::filesystem::path& file, std::size_t maxBytes);

// Reads exactly `size` bytes at `offset` of `fd` into `into`, going on after interruptions;
// false when the file ends first or a read fails.
bool readExactlyAt(int fd, void* into, std::size_t size, std::uint64_t offset);

} // namespace core
