// SPDX-License-Identifier: MIT
#include "background.hpp"

#include "effects.hpp"
#include "filmstrip.hpp"
#include "rng.hpp"
#include "title.hpp"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr QSize kSize(448, 336);
// Everything is painted at 4 × 448 × 336 = 1792 × 1344 and reduced once at the end, which smooths
// edges finer than a pixel.
constexpr int kSupersample = 4;

// The sphere's centre is also the centre of the sky's haze and the point the film strip recedes
// towards.
constexpr QPointF kSphere(228, 196);
constexpr qreal kSphereRadius = 22;

// Where the player draws its menu words; each gets a glow behind it.
constexpr qreal kMenuX = 397;
constexpr qreal kMenuY[] = {177, 220, 264, 304};

const QRectF kTitleArea(247, 18, 170, 110);

void paintSky(QPainter& p) {
    // This opaque fill covers the whole canvas, which QImage leaves uninitialised, before the haze
    // is laid over it.
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(kSize)), QColor(4, 3, 9));
    QRadialGradient haze(kSphere, 330);
    haze.setColorAt(0, QColor(40, 22, 66));
    haze.setColorAt(0.3, QColor(16, 10, 30));
    haze.setColorAt(1, QColor(4, 3, 9));
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(kSize)), haze);

    // Mostly faint stars in three tints, a few bright ones.
    const QColor tints[] = {QColor(200, 210, 255), QColor(255, 230, 200), QColor(230, 200, 255)};
    // The fixed seed makes the star field depend only on Rng's sequence, not on the run.
    Rng rng(1999);
    for (int i = 0; i < 90; ++i) {
        const QPointF at(rng.range(0, kSize.width()), rng.range(0, kSize.height()));
        // Cubing pushes most stars towards faint: a draw of 0.5 gives 0.125, and so an alpha of
        // 0.25 + 0.75 × 0.125 ≈ 0.34.
        const qreal brightness = std::pow(rng.next(), 3);
        const qreal size = rng.range(0.5, 1.1);
        QColor c = tints[int(rng.range(0, 3))];
        c.setAlphaF(0.25 + 0.75 * brightness);
        paintGlow(p, at, size * 1.6, size * 1.6, c);
    }
}

void paintSphere(QPainter& p) {
    paintGlow(p, kSphere, 150, 120, QColor(120, 56, 200, 150));
    paintGlow(p, kSphere, 70, 70, QColor(255, 170, 90, 190));
    // The horizon catches the light.
    paintGlow(p, kSphere + QPointF(0, 4), 190, 7, QColor(200, 140, 255, 110));

    const qreal r = kSphereRadius;
    // The focal point sits up and left of centre, by 7.7 and 8.8 units for r = 22, so the
    // brightest stop lands there and the sphere looks lit from the upper left.
    QRadialGradient body(kSphere, r, kSphere + QPointF(-0.35 * r, -0.4 * r));
    body.setColorAt(0, QColor(255, 255, 246));
    body.setColorAt(0.3, QColor(255, 236, 180));
    body.setColorAt(0.65, QColor(252, 172, 84));
    body.setColorAt(0.9, QColor(206, 92, 88));
    body.setColorAt(1, QColor(150, 64, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(kSphere, r, r);

    // These are drawn after the body, so a thin horizontal glow and a thin vertical glow cross
    // over it as a flare.
    paintGlow(p, kSphere, 160, 2.4, QColor(255, 236, 210, 190));
    paintGlow(p, kSphere, 2.4, 60, QColor(255, 236, 210, 110));
}

void paintMenuGlows(QPainter& p) {
    for (const qreal y : kMenuY)
        paintGlow(p, QPointF(kMenuX, y), 25, 15, QColor(140, 60, 214, 230), 1.8);
}

} // namespace

QImage paintBackground(bool title) {
    QImage canvas(kSize * kSupersample, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kSupersample, kSupersample);
        paintSky(p);
    }
    // The strip is painted at device resolution into its own layer, then drawn before the
    // painter's scale is set, so it is not enlarged a second time.
    QImage strip = blankLayer(canvas);
    paintFilmStrip(strip, kSupersample, kSphere);
    {
        QPainter p(&canvas);
        p.drawImage(0, 0, strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kSupersample, kSupersample);
        paintSphere(p);
        paintMenuGlows(p);
    }
    // This comes after the painter's scope has closed, so that paintTitle can paint on the canvas
    // itself.
    if (title)
        paintTitle(canvas, kSupersample, kTitleArea);
    // A smooth reduction to the final size. RGB32 drops the alpha channel, which paintSky left
    // fully opaque.
    return canvas.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}
