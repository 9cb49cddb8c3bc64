// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// A palette image as it is stored in the BMP files: one palette index per pixel, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB; a Qt alpha byte above it is ignored
    std::vector<std::uint8_t> pixels;
};
