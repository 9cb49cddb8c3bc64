// SPDX-License-Identifier: MIT
#include "card_text.hpp"

#include "fonts.hpp"

#include <QFontMetrics>
#include <QPainter>

void paintCentredLines(QImage& card, std::span<const TextLine> lines) {
    QPainter p(&card);
    for (const TextLine& line : lines) {
        const QFont font =
            requireFont(QStringLiteral("Liberation Sans"), line.pixelSize,
                        line.bold ? QFont::Bold : QFont::Normal, QFont::PreferFullHinting);
        const QString text = QString::fromLatin1(line.text);
        // Integer halving rounds to the left: a 60-pixel line on a 129-pixel card starts at x =
        // 34.
        const int x = (card.width() - QFontMetrics(font).horizontalAdvance(text)) / 2;
        p.setFont(font);
        // The shadow goes first, so the coloured text covers all of it but its lower-right edge.
        p.setPen(QColor(0, 0, 0, 220));
        p.drawText(x + 1, line.baseline + 1, text);
        p.setPen(line.colour);
        p.drawText(x, line.baseline, text);
    }
}
