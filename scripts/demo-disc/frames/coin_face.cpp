// SPDX-License-Identifier: MIT
#include "coin_face.hpp"

#include "blur.hpp"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kTextureSize = 256;
constexpr double kReliefDepth = 0.035; // in coin radii
constexpr int kBevelRadius = 3;        // texels of blur that round off the relief's edges

// Rim, bead ring and initial, white on black, face centred.
QImage paintRelief(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(size / 2.0, size / 2.0); // face radius is 1 from here on
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);

    QPainterPath rim;
    rim.addEllipse(QPointF(0, 0), 0.97, 0.97);
    rim.addEllipse(QPointF(0, 0), 0.84, 0.84);
    painter.drawPath(rim); // odd-even fill leaves the field inside open

    constexpr int kBeads = 36;
    for (int i = 0; i < kBeads; ++i) {
        const double a = 2 * std::numbers::pi * i / kBeads;
        painter.drawEllipse(QPointF(0.755 * std::cos(a), 0.755 * std::sin(a)), 0.03, 0.03);
    }

    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(100); // large, then scaled down, so hinting does not distort the glyph
    QPainterPath letter;
    letter.addText(0, 0, font, QStringLiteral("D"));
    const QRectF box = letter.boundingRect();
    const double scale = 1.0 / box.height();
    painter.scale(scale, scale);
    painter.translate(-box.center());
    painter.drawPath(letter);
    return image;
}

float bilinear(const std::vector<float>& map, int size, double x, double y) {
    x = std::clamp(x, 0.0, size - 1.001);
    y = std::clamp(y, 0.0, size - 1.001);
    const int x0 = int(x), y0 = int(y);
    const float fx = float(x - x0), fy = float(y - y0);
    const float* row = &map[y0 * size + x0];
    const float top = row[0] + (row[1] - row[0]) * fx;
    const float bottom = row[size] + (row[size + 1] - row[size]) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

CoinFace::CoinFace(int size)
    : size_(size), slopeU_(size * size), slopeV_(size * size), gold_(size * size) {}

CoinFace CoinFace::draw() {
    CoinFace face(kTextureSize);
    const int n = kTextureSize;
    const QImage image = paintRelief(n);
    for (int y = 0; y < n; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < n; ++x)
            face.gold_[y * n + x] = float(qRed(line[x]) / 255.0);
    }
    // The blur turns the hard-edged mask into a rounded relief.
    std::vector<float> height = face.gold_;
    boxBlur(std::span(height), n, n, 1, kBevelRadius, BlurEdge::Clamp);
    // Central differences; one texel is 2/n in face units, and rows run downwards.
    const float toSlope = float(kReliefDepth * n / 4.0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto at = [&](int px, int py) {
                return height[std::clamp(py, 0, n - 1) * n + std::clamp(px, 0, n - 1)];
            };
            face.slopeU_[y * n + x] = (at(x + 1, y) - at(x - 1, y)) * toSlope;
            face.slopeV_[y * n + x] = (at(x, y - 1) - at(x, y + 1)) * toSlope;
        }
    }
    return face;
}

CoinFace::Sample CoinFace::sample(double u, double v) const {
    const double x = (u + 1) * 0.5 * size_ - 0.5;
    const double y = (1 - v) * 0.5 * size_ - 0.5;
    return {bilinear(slopeU_, size_, x, y), bilinear(slopeV_, size_, x, y),
            bilinear(gold_, size_, x, y)};
}
