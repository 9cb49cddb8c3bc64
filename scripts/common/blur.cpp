// SPDX-License-Identifier: MIT
#include "blur.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

// Integer values are summed in long, so a window of 8-bit values cannot overflow; floating types
// sum in their own type.
template <typename T> using Sum = std::conditional_t<std::is_floating_point_v<T>, T, long>;

// One box pass over `count` values spaced `step` apart.
template <typename T>
void blurLine(T* data, int count, std::ptrdiff_t step, int radius, BlurEdge edge,
              std::vector<T>& line) {
    // The line is copied first because results are written back in place and would otherwise feed
    // the later windows.
    line.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        line[std::size_t(i)] = data[i * step];
    // Out-of-range indices repeat the nearest border value under Clamp, or read as zero under
    // Zero.
    const auto at = [&](int i) -> T {
        if (i >= 0 && i < count)
            return line[std::size_t(i)];
        return edge == BlurEdge::Clamp ? line[std::size_t(std::clamp(i, 0, count - 1))] : T(0);
    };
    // The divisor is always the full window, so under Zero the windows at the border average in
    // zeros.
    const int window = 2 * radius + 1;
    Sum<T> sum = 0;
    if constexpr (!std::is_floating_point_v<T>) {
        // Priming with indices −radius − 1 to radius − 1 means the first update leaves exactly
        // −radius..radius. For radius 1, it sums at(−2), at(−1) and at(0), and i = 0 then adds
        // at(1) and drops at(−2).
        for (int k = -radius - 1; k < radius; ++k)
            sum += at(k);
    }
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
            // Summed afresh for each window: a running sum would carry rounding error along.
            // Skipping the zeros beyond the border changes no sum.
            sum = 0;
            if (edge == BlurEdge::Zero) {
                for (int k = std::max(i - radius, 0); k <= std::min(i + radius, count - 1); ++k)
                    sum += line[std::size_t(k)];
            } else {
                for (int k = i - radius; k <= i + radius; ++k)
                    sum += line[std::size_t(std::clamp(k, 0, count - 1))];
            }
            data[i * step] = sum / T(window);
        } else {
            // Integer sums are exact, so a running sum gives the same result faster.
            sum += Sum<T>(at(i + radius)) - Sum<T>(at(i - radius - 1));
            // Adding radius before dividing rounds to the nearest: with a window of 3, a sum of 4
            // gives 1 and a sum of 5 gives 2.
            data[i * step] = T((sum + radius) / window);
        }
    }
}

} // namespace

template <typename T>
void boxBlur(std::span<T> values, int width, int height, int channels, int radius, BlurEdge edge) {
    // A negative size, no channels or a buffer of the wrong length throws before anything is
    // touched.
    if (width < 0 || height < 0 || channels < 1 ||
        values.size() != std::size_t(width) * std::size_t(height) * std::size_t(channels))
        throw std::invalid_argument("boxBlur: the buffer does not hold width x height pixels");
    // A radius below 1 or an empty image leaves the values unchanged.
    if (radius < 1 || width == 0 || height == 0)
        return;
    const std::ptrdiff_t rowStep = std::ptrdiff_t(width) * channels;
    std::vector<T> line;
    for (int pass = 0; pass < 3; ++pass) {
        // Along a row, the channel's samples are `channels` apart; down a column, they are one row
        // stride apart.
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < channels; ++c)
                blurLine(values.data() + y * rowStep + c, width, channels, radius, edge, line);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                blurLine(values.data() + std::ptrdiff_t(x) * channels + c, height, rowStep, radius,
                         edge, line);
    }
}

// Only these three types are instantiated, so any other T fails at link time.
template void boxBlur(std::span<std::uint8_t>, int, int, int, int, BlurEdge);
template void boxBlur(std::span<float>, int, int, int, int, BlurEdge);
template void boxBlur(std::span<double>, int, int, int, int, BlurEdge);
