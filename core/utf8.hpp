// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The code points of `text` when it is well-formed UTF-8 (no overlongs, no surrogates).
std::optional<std::u32string> decodeUtf8(std::string_view text);

// `text` as UTF-8.
std::string encodeUtf8(std::u32string_view text);

} // namespace core
