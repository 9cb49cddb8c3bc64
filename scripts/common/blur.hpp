// SPDX-License-Identifier: MIT
#pragma once

#include <span>

// What the blur's window sees beyond the image's border.
enum class BlurEdge {
    Clamp, // the border value repeated: a flat image stays flat up to its edge
    Zero,  // nothing: content fades towards the border as if the image went on dark
};

// Three box passes each way (rows, then columns, three times), close to a Gaussian of the same
// radius. `values` holds width x height pixels of `channels` interleaved values, top row first;
// each channel is blurred on its own. Every pass divides the window's sum by its full width;
// integer values are rounded to the nearest. Instantiated for std::uint8_t, float and double.
template <typename T>
void boxBlur(std::span<T> values, int width, int height, int channels, int radius, BlurEdge edge);
