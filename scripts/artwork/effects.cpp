// SPDX-License-Identifier: MIT
#include "effects.hpp"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Pixel = std::array<int, 4>;

// Running-sum box filter over `count` pixels spaced `step` apart, edges clamped.
void boxLine(QRgb* data, int count, int step, int radius, std::vector<Pixel>& line) {
    line.resize(count);
    for (int i = 0; i < count; ++i) {
        const QRgb p = data[i * step];
        line[i] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
    }
    const int window = 2 * radius + 1;
    Pixel sum{};
    for (int i = -radius - 1; i < radius; ++i) {
        const Pixel& p = line[std::clamp(i, 0, count - 1)];
        for (int c = 0; c < 4; ++c)
            sum[c] += p[c];
    }
    for (int i = 0; i < count; ++i) {
        const Pixel& in = line[std::min(i + radius, count - 1)];
        const Pixel& out = line[std::max(i - radius - 1, 0)];
        for (int c = 0; c < 4; ++c)
            sum[c] += in[c] - out[c];
        data[i * step] = qRgba((sum[1] + radius) / window, (sum[2] + radius) / window,
                               (sum[3] + radius) / window, (sum[0] + radius) / window);
    }
}

} // namespace

QImage blankLayer(const QImage& like) {
    QImage layer(like.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

void blur(QImage& image, int radius) {
    if (radius < 1)
        return;
    std::vector<Pixel> line;
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            boxLine(bits + y * stride, image.width(), 1, radius, line);
        for (int x = 0; x < image.width(); ++x)
            boxLine(bits + x, image.height(), stride, radius, line);
    }
}

void paintGlow(QPainter& painter, QPointF centre, qreal rx, qreal ry, const QColor& colour,
               qreal spread) {
    constexpr int kStops = 24;
    // The Gaussian is shifted down by its value at the rim so that it meets zero smoothly.
    const double rim = std::exp(-spread * spread);
    QRadialGradient gradient(QPointF(0, 0), 1);
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        const double falloff = (std::exp(-spread * spread * t * t) - rim) / (1 - rim);
        QColor c = colour;
        c.setAlphaF(colour.alphaF() * std::max(0.0, falloff));
        gradient.setColorAt(t, c);
    }
    painter.save();
    painter.translate(centre);
    painter.scale(rx, ry);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), 1, 1);
    painter.restore();
}
