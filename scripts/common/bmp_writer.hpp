// SPDX-License-Identifier: MIT
#pragma once

#include "indexed_image.hpp"

#include <filesystem>

// Resolutions the header can carry; they change no pixel, only what image tools report.
inline constexpr int kPixelsPerMetre72Dpi = 2835;
inline constexpr int kPixelsPerMetre300Dpi = 11811;

// Writes an uncompressed bottom-up Windows BMP (BITMAPINFOHEADER) at 4 or 8 bits per pixel with
// the full 16- or 256-entry palette. Throws std::runtime_error when the image does not match the
// depth or the file cannot be written.
void writeBmp(const std::filesystem::path& path, const IndexedImage& image, int bitsPerPixel,
              int pixelsPerMetre);
