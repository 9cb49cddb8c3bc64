// SPDX-License-Identifier: MIT
#include "core/name_order.hpp"

#include <algorithm>

namespace core {

namespace {
// Only ASCII A to Z fold. Bytes 128 and above pass through unchanged, so no locale setting affects
// comparisons.
unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
} // namespace

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

std::string foldCase(std::string_view name) {
    std::string key(name.size(), '\0');
    std::transform(name.begin(), name.end(), key.begin(),
                   [](char c) { return static_cast<char>(fold(c)); });
    return key;
}

// Folded bytes decide first. On a shared prefix, the shorter name comes first. Only names equal
// but for case fall back to raw byte order, where upper case comes before lower: "Abc" and "abc"
// fold equal and have the same length, and 'A' (0x41) < 'a' (0x61), so "Abc" comes first.
bool lessNoCase(std::string_view a, std::string_view b) {
    // One pass: a listing of a few thousand names compares them tens of thousands of times.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]);
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace core
