// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace core {

// Disc file systems show names in either case, so names compare with ASCII letters folded.
// Bytes beyond ASCII compare as they are, which keeps names that are not UTF-8 in a stable order.
bool equalNoCase(std::string_view a, std::string_view b);

// `name` with its ASCII letters folded as equalNoCase folds them: a key under which names equal
// but for case meet.
std::string foldCase(std::string_view name);

// Order by name without regard to case; names equal but for case fall back to byte order, so
// the order is total and a listing never depends on the order the folder returned.
bool lessNoCase(std::string_view a, std::string_view b);

} // namespace core
