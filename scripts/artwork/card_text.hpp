// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <span>

// A line of a card's words, in Liberation Sans, its baseline `baseline` pixels from the top.
struct TextLine {
    const char* text;
    int pixelSize;
    bool bold;
    int baseline;
    QColor colour;
};

// Draws `lines` centred across `card`, each over a dark shadow one pixel down and right. Drawn at
// the card's final size with full hinting: at 11 px only hinted glyphs stay sharp.
void paintCentredLines(QImage& card, std::span<const TextLine> lines);
