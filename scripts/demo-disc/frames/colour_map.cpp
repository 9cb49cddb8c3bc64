// SPDX-License-Identifier: MIT
#include "colour_map.hpp"

namespace {

// Green matters most to the eye, blue least.
int distance(std::uint32_t a, std::uint32_t b) {
    const int dr = int(a >> 16 & 0xff) - int(b >> 16 & 0xff);
    const int dg = int(a >> 8 & 0xff) - int(b >> 8 & 0xff);
    const int db = int(a & 0xff) - int(b & 0xff);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

ColourMap::ColourMap(const Palette& palette)
    : palette_(palette), cache_(new std::atomic<std::uint16_t>[1 << 24]()) {}

std::uint8_t ColourMap::indexOf(std::uint32_t rgb) const {
    std::atomic<std::uint16_t>& slot = cache_[rgb & 0xffffff];
    if (const std::uint16_t known = slot.load(std::memory_order_relaxed))
        return std::uint8_t(known - 1);
    std::size_t best = 0; // ties go to the lower index, so the background stays entry 0
    for (std::size_t i = 1; i < palette_.size(); ++i) {
        if (distance(rgb, palette_[i]) < distance(rgb, palette_[best]))
            best = i;
    }
    slot.store(std::uint16_t(best + 1), std::memory_order_relaxed);
    return std::uint8_t(best);
}
