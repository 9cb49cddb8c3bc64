// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

// A palette image as it is stored in the BMP files: one palette index per pixel, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels;
};
