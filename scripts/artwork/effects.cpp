// SPDX-License-Identifier: MIT
#include "effects.hpp"

#include "blur.hpp"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

QImage blankLayer(const QImage& like) {
    QImage layer(like.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

void blurLayer(QImage& layer, int radius) {
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        throw std::invalid_argument("blurLayer: the layer is not premultiplied ARGB");
    // 32-bit rows need no padding, so the pixels are one run of four byte-sized channels each.
    const std::span<std::uint8_t> bytes(layer.bits(), std::size_t(layer.sizeInBytes()));
    boxBlur(bytes, layer.width(), layer.height(), 4, radius, BlurEdge::Clamp);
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
