// SPDX-License-Identifier: MIT
#include "icon.hpp"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Designed on a 48-unit grid and drawn at four times the final size, then reduced.
constexpr qreal kGrid = 48;
constexpr int kSupersample = 4;

void paintDisc(QPainter& p) {
    const QPointF centre(24, 24);
    // The gradient starts at 60 degrees; the same colour at 0 and at 1 hides the seam where it
    // wraps round.
    QConicalGradient sheen(centre, 60);
    sheen.setColorAt(0.00, QColor(255, 240, 180));
    sheen.setColorAt(0.15, QColor(214, 140, 36));
    sheen.setColorAt(0.32, QColor(255, 214, 110));
    sheen.setColorAt(0.50, QColor(255, 244, 196));
    sheen.setColorAt(0.65, QColor(196, 118, 28));
    sheen.setColorAt(0.82, QColor(250, 200, 96));
    sheen.setColorAt(1.00, QColor(255, 240, 180));
    p.setPen(QPen(QColor(52, 26, 6), 2));
    p.setBrush(sheen);
    // A radius of 22 plus half the 2-unit pen reaches 23, which leaves one unit of margin inside
    // the 48-unit grid.
    p.drawEllipse(centre, 22, 22);
}

void paintPlay(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(18, 12.5);
    triangle.lineTo(36.5, 24);
    triangle.lineTo(18, 35.5);
    triangle.closeSubpath();
    QLinearGradient fill(18, 12, 30, 36);
    fill.setColorAt(0, QColor(150, 70, 230));
    fill.setColorAt(1, QColor(66, 20, 120));
    p.setPen(QPen(QColor(30, 8, 50), 2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
}

} // namespace

QImage paintIcon(int size) {
    QImage canvas(size * kSupersample, size * kSupersample, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, and this transparent fill gives clear corners around
    // the disc.
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 48-unit grid onto the canvas: for size 32, 128 / 48 ≈ 2.67 pixels per unit.
        p.scale(canvas.width() / kGrid, canvas.height() / kGrid);
        paintDisc(p);
        paintPlay(p);
    }
    // The result is kept as non-premultiplied ARGB32, so the transparent corners survive, unlike
    // the opaque RGB32 background and credits card.
    return canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}
