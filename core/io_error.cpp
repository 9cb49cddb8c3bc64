// SPDX-License-Identifier: MIT
#include "core/io_error.hpp"

#include <cstring>

namespace core {

namespace {
// Builds the message as the action, the path in double quotes, a colon and the reason, e.g. Cannot
// open folder "/media/disc/a": No such file or directory. native() keeps the path's raw bytes, so
// a name that is not UTF-8 still shows as it is.
std::string message(std::string_view action, const std::filesystem::path& path,
                    std::string_view reason) {
    std::string text;
    text.append(action).append(" \"").append(path.native()).append("\": ").append(reason);
    return text;
}
} // namespace

IoError::IoError(std::string_view action, const std::filesystem::path& path,
                 std::string_view reason)
    : std::runtime_error(message(action, path, reason)) {}

// The returned pointer is what gets used, whether or not it points into buffer. It is copied into
// the std::string before buffer goes out of scope.
std::string errnoText(int error) {
    char buffer[256];
    // GNU strerror_r returns the message, not always in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

void throwIoError(std::string_view action, const std::filesystem::path& path, int error) {
    throw IoError(action, path, errnoText(error));
}

} // namespace core
