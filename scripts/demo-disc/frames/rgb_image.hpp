// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// 0xRRGGBB pixels, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

inline std::uint32_t packRgb(int r, int g, int b) {
    return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}
