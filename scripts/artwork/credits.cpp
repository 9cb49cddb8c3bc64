// SPDX-License-Identifier: MIT
#include "credits.hpp"

#include "card_text.hpp"
#include "effects.hpp"
#include "rng.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <vector>

namespace {

constexpr QSize kSize(129, 187);
constexpr int kSupersample = 4;
constexpr int kVisibleHeight = 184;
constexpr unsigned kBoltSeed = 211; // picked for a bolt that crosses the card's empty middle

const QColor kOrange(255, 146, 36);
const QColor kPaleOrange(255, 196, 120);

const TextLine kLines[] = {
    {"Lanternfield Media", 12, true, 30, kOrange},
    {"www.example.com", 11, false, 45, kPaleOrange},
    {"Interface design by", 11, false, 132, kPaleOrange},
    {"Corin Aldmere", 12, true, 148, kOrange},
    {"corin@example.com", 11, false, 163, kPaleOrange},
};

// Jagged bolt by midpoint displacement between two points.
void bolt(std::vector<QPointF>& points, QPointF from, QPointF to, qreal roughness, int depth,
          Rng& rng) {
    // At depth 0 only the end point is appended; the caller supplies the start, so a call of depth
    // d adds 2^d points.
    if (depth == 0) {
        points.push_back(to);
        return;
    }
    const QPointF d = to - from;
    // d is turned a quarter turn but not normalised, so the offset scales with the segment: a
    // roughness of 0.24 moves the midpoint up to 24% of the segment's length sideways.
    const QPointF normal(-d.y(), d.x());
    const QPointF mid = (from + to) / 2 + normal * rng.range(-roughness, roughness);
    // The first half is done before the second, so the points come out in order along the bolt and
    // the draws from rng are taken in that same order.
    bolt(points, from, mid, roughness, depth - 1, rng);
    bolt(points, mid, to, roughness, depth - 1, rng);
}

QPainterPath lightning() {
    Rng rng(kBoltSeed);
    QPainterPath path;
    // The start and end lie outside the 129-wide card, so the bolt crosses its edges. Depth 6
    // gives 1 + 64 = 65 points, which the indices 18 and 42 below rely on.
    std::vector<QPointF> main{QPointF(136, 47)};
    bolt(main, main.front(), QPointF(-6, 106), 0.24, 6, rng);
    path.addPolygon(QPolygonF(QList<QPointF>(main.begin(), main.end())));
    // Short forks that stay clear of the lettering.
    for (const auto& [at, reach] : {std::pair{18, QPointF(-15, 17)}, {42, QPointF(-12, 13)}}) {
        std::vector<QPointF> fork{main[at]};
        // Depth 4 adds 16 points after the branch point.
        bolt(fork, fork.front(), main[at] + reach, 0.25, 4, rng);
        path.moveTo(fork.front());
        for (const QPointF& point : fork)
            path.lineTo(point);
    }
    return path;
}

void paintGround(QImage& canvas) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kSupersample, kSupersample);
    QLinearGradient ground(0, 0, 0, kSize.height());
    ground.setColorAt(0, QColor(20, 11, 26));
    ground.setColorAt(0.4, QColor(9, 5, 14));
    ground.setColorAt(1, QColor(18, 9, 14));
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(kSize)), ground);
    // A thin bronze rim; the bottom rows are hidden by the window, so it closes above them.
    p.setPen(QPen(QColor(118, 64, 22), 1));
    p.setBrush(Qt::NoBrush);
    // Edges at 1.5 put the 1-unit pen exactly on pixel row and column 1, from 1 to 2, and the
    // bottom edge at 182.5 ends above row 184.
    p.drawRect(QRectF(1.5, 1.5, kSize.width() - 3, kVisibleHeight - 3));
}

void paintLightning(QImage& canvas) {
    const QPainterPath path = lightning();
    QImage glow = blankLayer(canvas);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kSupersample, kSupersample);
        p.strokePath(path,
                     QPen(QColor(140, 50, 255), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // A radius of 16 device pixels, which is 4 scene units at the 4× scale.
    blurLayer(glow, 4 * kSupersample);
    QPainter p(&canvas);
    // Plus adds the blurred purple onto the ground, brightening it without darkening anything.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.drawImage(0, 0, glow);
    // Back to normal blending for the bolt's core: a wider violet stroke, then a near-white one
    // inside it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kSupersample, kSupersample);
    p.strokePath(path,
                 QPen(QColor(170, 100, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(path,
                 QPen(QColor(240, 224, 255), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

QString creditsText() {
    // The sentence building below assumes exactly five lines in kLines order: the first two make
    // one sentence and the last three another, after a newline.
    QStringList lines;
    for (const TextLine& line : kLines)
        lines << QString::fromLatin1(line.text);
    // Sentences as the card groups them: the publisher, then the designer.
    return lines[0] + QStringLiteral(", ") + lines[1] + QStringLiteral(".\n") + lines[2] +
           QLatin1Char(' ') + lines[3] + QStringLiteral(", ") + lines[4] + QLatin1Char('.');
}

QImage paintCredits() {
    QImage canvas(kSize * kSupersample, QImage::Format_ARGB32_Premultiplied);
    paintGround(canvas);
    paintLightning(canvas);
    // The card is reduced before the words are drawn, so paintCentredLines works on the final 129
    // × 187 pixels.
    QImage card = canvas.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    paintCentredLines(card, kLines);
    return card;
}
