// SPDX-License-Identifier: MIT
#include "palette.hpp"

#include <algorithm>
#include <vector>

namespace {

// One distinct colour and the number of sampled pixels that have it.
struct Entry {
    std::uint32_t rgb;
    std::uint32_t count;
};

// Axis 0 is red, 1 green and 2 blue: for 0x123456, axis 1 gives 0x34.
int channel(std::uint32_t rgb, int axis) {
    return int(rgb >> (16 - 8 * axis) & 0xff);
}

// A box is a contiguous range of the entries vector. Splitting sorts only inside that range, so
// the ranges of different boxes never overlap.
struct Box {
    std::size_t begin, end; // range of entries
    double error[3];        // count-weighted squared deviation along each axis
    double mean[3];

    double totalError() const { return error[0] + error[1] + error[2]; }
};

// The error is the sum of squares minus sum squared over count. Values 0 and 10, each counted
// once, give 100 - 100/2 = 50. The range must not be empty, or count is 0.
Box measure(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    Box box{begin, end, {}, {}};
    double count = 0, sum[3] = {}, squares[3] = {};
    for (std::size_t i = begin; i < end; ++i) {
        count += entries[i].count;
        for (int a = 0; a < 3; ++a) {
            const double v = channel(entries[i].rgb, a);
            sum[a] += v * entries[i].count;
            squares[a] += v * v * entries[i].count;
        }
    }
    for (int a = 0; a < 3; ++a) {
        box.mean[a] = sum[a] / count;
        box.error[a] = squares[a] - sum[a] * sum[a] / count;
    }
    return box;
}

// Splits along the axis of largest spread, where the two halves' summed error is least.
std::size_t splitPoint(std::vector<Entry>& entries, const Box& box) {
    // Splits along the axis with the largest error.
    const int axis = int(std::max_element(box.error, box.error + 3) - box.error);
    const auto first = entries.begin() + std::ptrdiff_t(box.begin);
    const auto last = entries.begin() + std::ptrdiff_t(box.end);
    // Sorts only this box's range, which puts the colours in order along the chosen axis.
    std::sort(first, last, [axis](const Entry& a, const Entry& b) {
        const int ca = channel(a.rgb, axis), cb = channel(b.rgb, axis);
        return ca != cb ? ca < cb : a.rgb < b.rgb; // total order keeps the result reproducible
    });
    double totalCount = 0, totalSum = 0, totalSquares = 0;
    for (auto it = first; it != last; ++it) {
        const double v = channel(it->rgb, axis);
        totalCount += it->count;
        totalSum += v * it->count;
        totalSquares += v * v * it->count;
    }
    // The scan stops one entry short, so each candidate split leaves at least one entry on both
    // sides and neither count is zero. The loop runs at least once because only boxes holding more
    // than one entry are split.
    double count = 0, sum = 0, squares = 0, bestError = -1;
    std::size_t best = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        const double v = channel(entries[i].rgb, axis);
        count += entries[i].count;
        sum += v * entries[i].count;
        squares += v * v * entries[i].count;
        const double restCount = totalCount - count, restSum = totalSum - sum;
        // Both halves' errors come from the running sums in constant time, using the same formula
        // as measure.
        const double error = (squares - sum * sum / count) +
                             (totalSquares - squares - restSum * restSum / restCount);
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = i + 1;
        }
    }
    return best;
}

// Black pixels are dropped because entry 0 is already black. The sorted list is then turned into
// one entry per run of equal colours.
std::vector<Entry> histogram(std::span<const RgbImage> samples) {
    std::vector<std::uint32_t> colours;
    for (const RgbImage& image : samples)
        std::copy_if(image.pixels.begin(), image.pixels.end(), std::back_inserter(colours),
                     [](std::uint32_t rgb) { return rgb != 0; });
    std::sort(colours.begin(), colours.end());
    std::vector<Entry> entries;
    for (std::uint32_t rgb : colours) {
        if (!entries.empty() && entries.back().rgb == rgb)
            ++entries.back().count;
        else
            entries.push_back({rgb, 1});
    }
    return entries;
}

} // namespace

Palette buildPalette(std::span<const RgbImage> samples) {
    // Value-initialised, so every entry starts at 0.
    Palette palette{}; // unused entries stay black
    std::vector<Entry> entries = histogram(samples);
    if (entries.empty())
        return palette;

    std::vector<Box> boxes{measure(entries, 0, entries.size())};
    // At most 255 boxes, one for each palette entry after entry 0.
    while (boxes.size() < palette.size() - 1) {
        auto worst = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            // Only a box holding more than one colour can split. The one with the largest total
            // error is chosen.
            if (it->end - it->begin > 1 &&
                (worst == boxes.end() || it->totalError() > worst->totalError()))
                worst = it;
        }
        if (worst == boxes.end())
            break; // every box holds a single colour
        const Box box = *worst;
        const std::size_t mid = splitPoint(entries, box);
        *worst = measure(entries, box.begin, mid);
        boxes.push_back(measure(entries, mid, box.end));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const double* m = boxes[i].mean;
        // Each box mean, rounded to the nearest integer, fills palette entry 1 onwards.
        palette[i + 1] = packRgb(int(m[0] + 0.5), int(m[1] + 0.5), int(m[2] + 0.5));
    }
    return palette;
}
