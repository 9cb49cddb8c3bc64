// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// Relief and material of one coin face, drawn once with QPainter and sampled by the ray caster.
// Face coordinates u, v run from -1 to 1 across the face, v pointing up.
class CoinFace {
public:
    struct Sample {
        double slopeU = 0; // d(height)/du, height in coin radii
        double slopeV = 0;
        double gold = 0; // 1 on the raised gold relief, 0 on the enamel field
    };

    static CoinFace draw();
    Sample sample(double u, double v) const;

private:
    explicit CoinFace(int size);

    int size_;
    std::vector<float> slopeU_;
    std::vector<float> slopeV_;
    std::vector<float> gold_;
};
