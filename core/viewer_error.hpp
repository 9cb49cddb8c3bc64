// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace core {

// A failure told first in words a viewer understands ("The disc's logo pictures are missing."),
// then, on a line of its own, the detail: the path and the system's reason.
class ViewerError : public std::runtime_error {
public:
    ViewerError(const std::string& words, const std::string& detail)
        : std::runtime_error(words + "\n" + detail) {}
};

// The first line for a failure that carries no words of its own.
inline constexpr const char* GeneralFailureWords = "Something went wrong.";

} // namespace core
