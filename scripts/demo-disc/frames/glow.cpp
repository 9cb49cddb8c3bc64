// SPDX-License-Identifier: MIT
#include "glow.hpp"

#include "blur.hpp"

#include <algorithm>
#include <cmath>

namespace {

const Vec3 kInnerGlow = {1.0, 0.72, 0.3};
const Vec3 kOuterGlow = {0.6, 0.22, 1.0};
// Glow below this is dropped so the halo ends inside the frame instead of tinting its border.
constexpr double kGlowFloor = 0.03;

// Beyond the frame there is no coin, so the window counts nothing there.
std::vector<double> boxBlurred(std::vector<double> values, int size, int radius) {
    boxBlur(std::span(values), size, size, 1, radius, BlurEdge::Zero);
    return values;
}

int toByte(double v) {
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

RgbImage composeWithGlow(const CoinImage& coin) {
    const int n = coin.size;
    const std::vector<double> inner = boxBlurred(coin.coverage, n, 2);
    const std::vector<double> outer = boxBlurred(coin.coverage, n, 5);
    RgbImage out{n, n, std::vector<std::uint32_t>(n * n)};
    for (int i = 0; i < n * n; ++i) {
        const double halo = std::max(0.0, outer[i] - kGlowFloor) / (1 - kGlowFloor);
        const Vec3 glow = kInnerGlow * (0.55 * inner[i]) + kOuterGlow * (0.9 * halo);
        const Vec3 c = coin.colour[i] + glow * (1 - coin.coverage[i]);
        out.pixels[i] = packRgb(toByte(c.x), toByte(c.y), toByte(c.z));
    }
    return out;
}
