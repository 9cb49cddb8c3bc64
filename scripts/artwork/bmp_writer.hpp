// SPDX-License-Identifier: MIT
#pragma once

#include "indexed_image.hpp"

#include <QString>

// 300 dpi, the resolution the disc's artwork has always been tagged with.
inline constexpr int kPixelsPerMetre = 11811;

// Writes an uncompressed bottom-up Windows BMP (BITMAPINFOHEADER) at 4 or 8 bits per pixel with
// the full 16- or 256-entry palette. Returns an error message, empty on success.
QString writeBmp(const QString& path, const IndexedImage& image, int bitsPerPixel);
