// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
// Multiplies each component by its counterpart, which tints one colour by another.
inline Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Divides by the length: {3, 4, 0} becomes {0.6, 0.8, 0}.
inline Vec3 normalized(Vec3 a) {
    return a * (1.0 / std::sqrt(dot(a, a)));
}

// Rotation about the vertical (y) axis; the coin spins about it.
inline Vec3 rotatedY(Vec3 v, double c, double s) {
    // Takes the cosine and sine precomputed. Passing -s instead of s turns the vector back the
    // other way.
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
