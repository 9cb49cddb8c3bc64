// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// A failure that a user can act on: what was attempted, on which path, and why.
class IoError : public std::runtime_error {
public:
    IoError(std::string_view action, const std::filesystem::path& path, std::string_view reason);
};

// Message for the calling thread's errno, e.g. "No such file or directory".
std::string errnoText(int error);

// Throws IoError for `error`, e.g. Cannot open folder "/media/disc/a": No such file or directory
[[noreturn]] void throwIoError(std::string_view action, const std::filesystem::path& path,
                               int error);

} // namespace core
