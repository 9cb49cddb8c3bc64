// SPDX-License-Identifier: MIT
#pragma once

#include "coin_face.hpp"
#include "vec3.hpp"

#include <vector>

// The coin alone, ray cast and supersampled, over a black background.
struct CoinImage {
    int size = 0;
    std::vector<Vec3> colour;     // premultiplied by coverage
    std::vector<double> coverage; // fraction of the pixel the coin covers
};

// angle turns the coin about the vertical axis; 0 shows the front face square on.
CoinImage renderCoin(const CoinFace& face, double angleRadians, int size);
