// SPDX-License-Identifier: MIT
#pragma once

#include "rgb_image.hpp"

#include <array>
#include <cstdint>
#include <span>

using Palette = std::array<std::uint32_t, 256>; // 0xRRGGBB

// Median cut over the given images' colours; entry 0 is black, kept for the background.
Palette buildPalette(std::span<const RgbImage> samples);
