// SPDX-License-Identifier: MIT
#pragma once

#include "indexed_image.hpp"

class QImage;

// Reduces a truecolour picture to an adaptive palette of exactly `colours` entries (median cut,
// refined by k-means). `dither` scales Floyd-Steinberg error diffusion: 0 maps to the nearest
// colour, 1 diffuses the full error.
IndexedImage quantize(const QImage& image, int colours, double dither);
