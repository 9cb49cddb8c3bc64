// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace core {

// A file mask such as "*.mpg": '*' matches any run of characters, '?' any one character,
// everything else itself without regard to case.
bool matchesMask(std::string_view name, std::string_view mask);

} // namespace core
