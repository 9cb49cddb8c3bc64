// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Fixed-seed generator for scattered details: the artwork must come out byte-identical on every
// run and every machine, which std:: distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_state(seed ? seed : 1) {}

    // Uniform in [0, 1).
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / 4294967296.0;
    }

    double range(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t m_state;
};
