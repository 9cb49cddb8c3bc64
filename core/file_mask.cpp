// SPDX-License-Identifier: MIT
#include "core/file_mask.hpp"

#include "core/name_order.hpp"

namespace core {

bool matchesMask(std::string_view name, std::string_view mask) {
    // Iterative glob with one backtrack point: linear in practice, no recursion on long names.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || equalNoCase(mask.substr(m, 1), name.substr(n, 1)))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace core
