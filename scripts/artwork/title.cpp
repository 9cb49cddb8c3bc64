// SPDX-License-Identifier: MIT
#include "title.hpp"

#include "effects.hpp"
#include "fonts.hpp"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

struct Line {
    const char* text;
    qreal letterSpacing; // percent
};

constexpr Line kLines[] = {{"MIDNIGHT", 104}, {"CINEMA", 110}, {"COLLECTION", 112}};
// The gap is in scene units and is scaled with the rest of the title by the painter.
constexpr qreal kLineGap = 11;

// Polished gold: pale top, a dark band across the middle like a reflected horizon, warm below.
QLinearGradient gold(const QRectF& box) {
    // The gradient spans only the box it is given; paintTitle passes each line's own box, so every
    // line gets the full band.
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0.00, QColor(255, 248, 212));
    g.setColorAt(0.28, QColor(250, 208, 100));
    g.setColorAt(0.50, QColor(176, 110, 28));
    g.setColorAt(0.54, QColor(118, 64, 14));
    g.setColorAt(0.64, QColor(206, 142, 48));
    g.setColorAt(0.86, QColor(255, 218, 122));
    g.setColorAt(1.00, QColor(232, 168, 66));
    return g;
}

// Each line is set at 100 points, moved to the origin and scaled uniformly to the area's width, so
// its height follows from its proportions; the lines are then stacked with kLineGap between them
// and the block is centred vertically in the area.
std::vector<QPainterPath> layOut(const QRectF& area) {
    std::vector<QPainterPath> paths;
    qreal totalHeight = 0;
    for (const Line& line : kLines) {
        QFont font = requireFont(QStringLiteral("Liberation Serif"), 100, QFont::Bold);
        font.setLetterSpacing(QFont::PercentageSpacing, line.letterSpacing);
        QPainterPath path;
        path.addText(0, 0, font, QString::fromLatin1(line.text));
        const QRectF box = path.boundingRect();
        const qreal k = area.width() / box.width();
        // Translating to the origin before scaling keeps the scaled path at the origin. For
        // example, a 500-wide path in a 250-wide area gets k = 0.5.
        path = QTransform::fromScale(k, k).map(path.translated(-box.topLeft()));
        totalHeight += path.boundingRect().height();
        paths.push_back(path);
    }
    // There is one gap fewer than lines, so the three lines add 2 · 11 = 22 units.
    totalHeight += kLineGap * (paths.size() - 1);
    qreal y = area.center().y() - totalHeight / 2;
    for (QPainterPath& path : paths) {
        const QRectF box = path.boundingRect();
        // Each width already equals the area's width, so this mostly places the line at
        // area.left(); the centring term absorbs any small difference.
        path.translate(area.left() + (area.width() - box.width()) / 2, y);
        y += box.height() + kLineGap;
    }
    return paths;
}

// The painter is destroyed when this function returns, which finishes the drawing before the
// canvas is used again.
void composite(QImage& canvas, const QImage& layer, QPainter::CompositionMode mode, qreal opacity) {
    QPainter p(&canvas);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    p.drawImage(0, 0, layer);
}

} // namespace

// The layers go on in order: an additive glow, the shadow, the dark rim and then the gold fill.
// Blur radii are multiplied by `scale` so they track scene units.
void paintTitle(QImage& canvas, qreal scale, const QRectF& area) {
    const std::vector<QPainterPath> lines = layOut(area);
    QPainterPath all;
    for (const QPainterPath& line : lines)
        all.addPath(line);
    // WindingFill keeps overlapping contours from the separate lines solid rather than punching
    // holes where they cross.
    all.setFillRule(Qt::WindingFill);

    QImage glow = blankLayer(canvas);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.fillPath(all, QColor(255, 140, 30));
    }
    blurLayer(glow, int(5 * scale));
    composite(canvas, glow, QPainter::CompositionMode_Plus, 0.5);

    QImage shadow = blankLayer(canvas);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // The shadow is offset 1.5 units right and 2 units down, in scene units.
        p.fillPath(all.translated(1.5, 2), QColor(0, 0, 0));
    }
    blurLayer(shadow, int(1.2 * scale));
    composite(canvas, shadow, QPainter::CompositionMode_SourceOver, 0.9);

    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // The stroke goes on before the fill, so the fill covers its inner half and only 0.8 units of
    // rim show outside the letters.
    p.strokePath(all, QPen(QColor(46, 22, 4), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& line : lines)
        p.fillPath(line, gold(line.boundingRect()));
}
