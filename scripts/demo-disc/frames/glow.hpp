// SPDX-License-Identifier: MIT
#pragma once

#include "coin_renderer.hpp"
#include "rgb_image.hpp"

// Puts a halo that follows the coin's silhouette behind it and converts to 8-bit colour.
RgbImage composeWithGlow(const CoinImage& coin);
