// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <sys/types.h>

namespace maker {

class InputFile;

// Copies the size `from` had when it was opened, no more, to the new file `to` with `mode`,
// sharing the blocks where the file system can (a reflink) and otherwise copying in the kernel.
// `copied` hears of every chunk. A file that is written to meanwhile, or that ends early, throws
// std::runtime_error with the reason; stopping throws Cancelled; a failure to write throws
// core::IoError.
void copyFile(const InputFile& from, const std::filesystem::path& to, mode_t mode,
              const std::function<void(std::uintmax_t bytes)>& copied = {},
              std::stop_token stop = {});

// Copies the content of `from` (links followed) to the new file `to` with `mode`, sharing the
// blocks where the file system can (a reflink) and otherwise copying in the kernel. `copied` hears
// of every chunk. Stopping throws Cancelled; a failure throws core::IoError. Only a regular file
// is read.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode,
              const std::function<void(std::uintmax_t bytes)>& copied = {},
              std::stop_token stop = {});

// Copies the folder tree `from` into the existing folder `to`, keeping modes and links.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to,
              std::stop_token stop = {});

} // namespace maker
