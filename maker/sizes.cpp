// SPDX-License-Identifier: MIT
#include "maker/sizes.hpp"

#include <cstdio>

namespace maker {

// Divides by 1000 up to TB and keeps one decimal only below 10: 4,300,000,000 gives "4.3 GB", and
// 999 gives "999 B".
std::string humanSize(std::uintmax_t bytes) {
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes);
    int unit = 0;
    while (size >= 1000 && unit < 4)
        size /= 1000, ++unit;
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 || size >= 10 ? "%.0f %s" : "%.1f %s", size,
                  units[unit]);
    return text;
}

} // namespace maker
