// SPDX-License-Identifier: MIT
#pragma once

#include "palette.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Writes an uncompressed 8-bit BMP with a 256-entry palette. indices hold one byte per pixel,
// top row first. Returns false and fills error on failure.
bool writeBmp8(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& indices, const Palette& palette,
               std::string& error);
