// SPDX-License-Identifier: MIT
#pragma once

#include "palette.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

// Nearest palette entry for each colour, remembered per exact colour so the frames share the
// cost. Safe to use from several threads: every thread would store the same answer.
class ColourMap {
public:
    explicit ColourMap(const Palette& palette);

    std::uint8_t indexOf(std::uint32_t rgb) const;

private:
    Palette palette_;
    std::unique_ptr<std::atomic<std::uint16_t>[]> cache_; // 0 = not yet known, else index + 1
};
