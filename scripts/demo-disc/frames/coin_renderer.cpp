// SPDX-License-Identifier: MIT
#include "coin_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kHalfThickness = 0.085; // coin radius is 1
constexpr double kEyeDistance = 8.0;     // mild perspective so the near rim looks nearer
constexpr double kPixelsPerUnit = 36.0;
constexpr int kSupersample = 3; // per axis
constexpr int kEdgeRidges = 90;

// A near key light: its highlight wanders over the flat rim as the coin turns.
const Vec3 kKeyLightAt = {-2.5, 3.0, 4.0};
const Vec3 kKeyColour = {1.0, 0.95, 0.85};
const Vec3 kFillLight = normalized({0.8, -0.25, 0.45});
const Vec3 kFillColour = {0.45, 0.3, 0.75};

const Vec3 kGold = {1.0, 0.79, 0.3};
const Vec3 kEnamel = {0.40, 0.10, 0.62};

struct Hit {
    Vec3 point;  // object space
    Vec3 normal; // object space
    double gold = 1;
};

// x^n by repeated squaring: std::pow is most of the render time otherwise.
double powInt(double x, unsigned n) {
    double result = 1;
    for (; n; n >>= 1, x *= x) {
        if (n & 1)
            result *= x;
    }
    return result;
}

double smoothstep(double lo, double hi, double x) {
    const double t = std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Ray against the solid cylinder |z| <= h, x^2 + y^2 <= 1, in the coin's own frame.
std::optional<Hit> intersect(const CoinFace& face, Vec3 origin, Vec3 dir) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double slabIn = -inf, slabOut = inf;
    if (std::abs(dir.z) > 1e-12) {
        slabIn = (-kHalfThickness - origin.z) / dir.z;
        slabOut = (kHalfThickness - origin.z) / dir.z;
        if (slabIn > slabOut)
            std::swap(slabIn, slabOut);
    } else if (std::abs(origin.z) > kHalfThickness) {
        return std::nullopt;
    }

    double tubeIn = -inf, tubeOut = inf;
    const double a = dir.x * dir.x + dir.y * dir.y;
    const double b = 2 * (origin.x * dir.x + origin.y * dir.y);
    const double c = origin.x * origin.x + origin.y * origin.y - 1;
    if (a > 1e-12) {
        const double disc = b * b - 4 * a * c;
        if (disc < 0)
            return std::nullopt;
        const double root = std::sqrt(disc);
        tubeIn = (-b - root) / (2 * a);
        tubeOut = (-b + root) / (2 * a);
    } else if (c > 0) {
        return std::nullopt;
    }

    const double tIn = std::max(slabIn, tubeIn);
    if (tIn > std::min(slabOut, tubeOut) || tIn < 0)
        return std::nullopt;
    const Vec3 p = origin + dir * tIn;

    if (slabIn >= tubeIn) {
        // Both faces read the right way round when seen from their own side.
        const bool front = dir.z < 0;
        const CoinFace::Sample s = face.sample(front ? p.x : -p.x, p.y);
        const Vec3 n = front ? Vec3{-s.slopeU, -s.slopeV, 1} : Vec3{s.slopeU, -s.slopeV, -1};
        return Hit{p, normalized(n), s.gold};
    }
    const Vec3 radial = {p.x, p.y, 0};
    const Vec3 tangent = {-p.y, p.x, 0};
    const double ridge = 0.3 * std::sin(kEdgeRidges * std::atan2(p.y, p.x));
    return Hit{p, normalized(radial + tangent * ridge), 1};
}

// A soft studio: bright overhead, dark floor, and one softbox whose glint sweeps across the
// face as the coin turns.
Vec3 environment(Vec3 r) {
    const double sky = smoothstep(-0.3, 0.6, r.y);
    const Vec3 floor = {0.06, 0.03, 0.08};
    const Vec3 ceiling = {0.85, 0.8, 0.75};
    const double dx = r.x + 0.35, dy = r.y - 0.45;
    const double d2 = dx * dx + dy * dy;
    const double softbox = d2 < 0.25 ? 1.3 * std::exp(-d2 / 0.04) : 0.0;
    return floor + (ceiling - floor) * sky + Vec3{softbox, softbox, softbox};
}

Vec3 shade(double goldness, Vec3 point, Vec3 normal, Vec3 view) {
    double nv = dot(normal, view);
    if (nv < 0.05) { // relief normals can lean away from the eye at grazing angles
        normal = normalized(normal + view * (0.05 - nv));
        nv = 0.05;
    }
    const Vec3 reflected = normal * (2 * nv) - view;
    Vec3 diffuse, sheen, specular, glint;
    const Vec3 keyLight = normalized(kKeyLightAt - point);
    for (auto [light, colour] : {std::pair{keyLight, kKeyColour}, {kFillLight, kFillColour}}) {
        diffuse = diffuse + colour * std::max(0.0, dot(normal, light));
        const double nh = std::max(0.0, dot(normal, normalized(light + view)));
        sheen = sheen + colour * powInt(nh, 16);
        specular = specular + colour * powInt(nh, 80);
        glint = glint + colour * powInt(nh, 200);
    }
    const Vec3 env = environment(reflected);
    const Vec3 gold = kGold * (Vec3{0.08, 0.08, 0.08} + diffuse * 0.6 + env * 0.8 + sheen * 0.5) +
                      Vec3{1.0, 0.92, 0.75} * (specular.x * 0.9);
    const double fresnel = 0.04 + 0.5 * powInt(1 - nv, 5);
    const Vec3 enamel =
        kEnamel * (Vec3{0.15, 0.15, 0.15} + diffuse * 0.9) + env * fresnel + glint * 0.6;
    return enamel + (gold - enamel) * goldness;
}

// Pixels the coin can cover: the projected corners of its bounding box, plus a pixel of margin.
struct PixelBounds {
    int left, top, right, bottom; // inclusive
};

PixelBounds screenBounds(double c, double s, int size) {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (const double x : {-1.0, 1.0}) {
        for (const double y : {-1.0, 1.0}) {
            for (const double z : {-kHalfThickness, kHalfThickness}) {
                const Vec3 p = rotatedY({x, y, z}, c, s);
                const double scale = kEyeDistance / (kEyeDistance - p.z);
                xMin = std::min(xMin, p.x * scale);
                xMax = std::max(xMax, p.x * scale);
                yMin = std::min(yMin, p.y * scale);
                yMax = std::max(yMax, p.y * scale);
            }
        }
    }
    const double centre = size / 2.0;
    const auto pixel = [&](double v) { return std::clamp(int(std::floor(v)), 0, size - 1); };
    return {pixel(centre + xMin * kPixelsPerUnit - 1), pixel(centre - yMax * kPixelsPerUnit - 1),
            pixel(centre + xMax * kPixelsPerUnit + 1), pixel(centre - yMin * kPixelsPerUnit + 1)};
}

} // namespace

CoinImage renderCoin(const CoinFace& face, double angleRadians, int size) {
    CoinImage image{size, std::vector<Vec3>(size * size), std::vector<double>(size * size)};
    const double c = std::cos(angleRadians), s = std::sin(angleRadians);
    // The eye, and every ray, are taken into the coin's frame by the inverse turn.
    const Vec3 eye = rotatedY({0, 0, kEyeDistance}, c, -s);
    const double centre = size / 2.0;
    constexpr int kSamples = kSupersample * kSupersample;
    const PixelBounds bounds = screenBounds(c, s, size);

    for (int py = bounds.top; py <= bounds.bottom; ++py) {
        for (int px = bounds.left; px <= bounds.right; ++px) {
            Vec3 sum;
            int hits = 0;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const double x = (px + (sx + 0.5) / kSupersample - centre) / kPixelsPerUnit;
                    const double y = (centre - py - (sy + 0.5) / kSupersample) / kPixelsPerUnit;
                    const Vec3 worldDir = normalized({x, y, -kEyeDistance});
                    const auto hit = intersect(face, eye, rotatedY(worldDir, c, -s));
                    if (!hit)
                        continue;
                    const Vec3 normal = rotatedY(hit->normal, c, s);
                    sum = sum + shade(hit->gold, rotatedY(hit->point, c, s), normal, worldDir * -1);
                    ++hits;
                }
            }
            image.colour[py * size + px] = sum * (1.0 / kSamples);
            image.coverage[py * size + px] = double(hits) / kSamples;
        }
    }
    return image;
}
