// SPDX-License-Identifier: MIT
#include "filmstrip.hpp"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

// One frame of the strip in its own flat units: 100 across, one pitch along; y = 0 is the end
// further from the viewer.
constexpr qreal kWidth = 100;
constexpr qreal kPitch = 54;
constexpr int kFrames = 34;

// Scene camera: focal length in pixels, camera roll, and where the floor and strip sit.
constexpr qreal kFocal = 220;
constexpr qreal kRollDegrees = 8;
constexpr qreal kFloor = 0.72;        // height of the eye above the floor
constexpr qreal kStripWidth = 0.62;   // across the strip, in floor units
constexpr qreal kStripOffset = -0.26; // sideways from the line of sight
constexpr qreal kNearestDepth = 0.98;

QPointF project(QPointF vanish, qreal x, qreal z) {
    constexpr qreal roll = kRollDegrees * std::numbers::pi / 180;
    const qreal sx = kFocal * x / z;
    const qreal sy = kFocal * kFloor / z;
    return vanish + QPointF(sx * std::cos(roll) - sy * std::sin(roll),
                            sx * std::sin(roll) + sy * std::cos(roll));
}

void paintPicture(QPainter& p, const QRectF& window, int index) {
    p.save();
    p.setClipRect(window);
    const qreal horizon = window.top() + window.height() * 0.64;
    QLinearGradient sky(0, window.top(), 0, horizon);
    sky.setColorAt(0, QColor(34, 28, 88));
    sky.setColorAt(0.6, QColor(150, 70, 120));
    sky.setColorAt(1, QColor(255, 176, 90));
    p.fillRect(window, sky);

    // The sun sinks a little from frame to frame, as if the strip held a real shot.
    const qreal sunX = window.left() + window.width() * 0.62;
    const qreal sunY = horizon - 10 + index * 0.9;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 232, 170));
    p.drawEllipse(QPointF(sunX, sunY), 6.5, 6.5);

    QPainterPath hills;
    hills.moveTo(window.left(), horizon + 2);
    hills.cubicTo(window.left() + 16, horizon - 7, window.left() + 26, horizon - 3,
                  window.left() + 36, horizon + 1);
    hills.cubicTo(window.left() + 46, horizon + 4, window.left() + 52, horizon - 5, window.right(),
                  horizon - 1);
    hills.lineTo(window.bottomRight());
    hills.lineTo(window.bottomLeft());
    hills.closeSubpath();
    p.setBrush(QColor(22, 14, 32));
    p.drawPath(hills);
    p.restore();
}

void paintFrame(QPainter& p, int index) {
    // Frames overlap a little so that no hairline seam shows between them.
    QPainterPath body;
    body.setFillRule(Qt::OddEvenFill);
    body.addRect(QRectF(0, -0.8, kWidth, kPitch + 1.6));
    for (int k = 0; k < 3; ++k) {
        const qreal y = 4 + k * 18;
        body.addRoundedRect(QRectF(5, y, 9, 10), 2, 2);
        body.addRoundedRect(QRectF(kWidth - 14, y, 9, 10), 2, 2);
    }
    QLinearGradient metal(0, 0, kWidth, 0);
    metal.setColorAt(0, QColor(96, 90, 116));
    metal.setColorAt(0.04, QColor(44, 40, 58));
    metal.setColorAt(0.5, QColor(30, 27, 40));
    metal.setColorAt(0.96, QColor(44, 40, 58));
    metal.setColorAt(1, QColor(96, 90, 116));
    p.fillPath(body, metal);

    const QRectF window(20, 5, kWidth - 40, kPitch - 10);
    paintPicture(p, window, index);
    p.setPen(QPen(QColor(12, 10, 18), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(window);
}

} // namespace

void paintFilmStrip(QImage& layer, qreal scale, QPointF vanish) {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF unit = {QPointF(0, 0), QPointF(kWidth, 0), QPointF(kWidth, kPitch),
                            QPointF(0, kPitch)};
    const qreal depthStep = kStripWidth * kPitch / kWidth;
    const qreal left = kStripOffset - kStripWidth / 2;
    const qreal right = kStripOffset + kStripWidth / 2;

    // Far to near, so nearer frames cover the overlap.
    for (int i = kFrames - 1; i >= 0; --i) {
        const qreal nearZ = kNearestDepth + i * depthStep;
        const qreal farZ = nearZ + depthStep;
        const QPolygonF quad = {project(vanish, left, farZ), project(vanish, right, farZ),
                                project(vanish, right, nearZ), project(vanish, left, nearZ)};
        QTransform t;
        if (!QTransform::quadToQuad(unit, quad, t))
            continue;
        p.setTransform(t * QTransform::fromScale(scale, scale));
        paintFrame(p, i);
    }

    // Light from the sphere warms the far end; the near end falls into the dark.
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    const QPointF nearCentre = project(vanish, kStripOffset, kNearestDepth) * scale;
    QLinearGradient light(vanish * scale, nearCentre);
    light.setColorAt(0, QColor(255, 200, 140, 120));
    light.setColorAt(0.35, QColor(255, 160, 110, 20));
    light.setColorAt(0.6, QColor(0, 0, 0, 0));
    light.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(layer.rect(), light);

    // Fade into the glow before the frames shrink below a pixel.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient fade(vanish * scale, 95 * scale);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(0.22, QColor(0, 0, 0, 0));
    fade.setColorAt(0.7, QColor(0, 0, 0, 255));
    fade.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(layer.rect(), fade);
}
