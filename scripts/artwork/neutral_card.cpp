// SPDX-License-Identifier: MIT
#include "neutral_card.hpp"

#include "card_text.hpp"
#include "effects.hpp"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// The frame below is drawn only over the top kVisibleHeight rows, so the last three rows of the
// 187-row card lie outside it.
constexpr QSize kSize(129, 187);
// Everything but the text is painted at four times the size (516 x 748) and scaled down smoothly,
// so each final pixel averages sixteen samples.
constexpr int kSupersample = 4;
constexpr int kVisibleHeight = 184;
// An x of 64.5 is half of 129, which centres the disc across the card.
constexpr QPointF kDisc(64.5, 60);
constexpr qreal kDiscRadius = 33;

const QColor kSilver(226, 228, 240);
const QColor kPale(170, 176, 204);

// neutralCardText reads the first two entries' text, so reordering or rewording them changes the
// spoken text as well.
const TextLine kLines[] = {
    {"Videos on this disc", 12, true, 122, kSilver},
    {"VIEW lists them", 11, false, 150, kPale},
    {"PLAY plays one", 11, false, 166, kPale},
};

void paintGround(QPainter& p) {
    QLinearGradient ground(0, 0, 0, kSize.height());
    ground.setColorAt(0, QColor(22, 24, 40));
    ground.setColorAt(0.5, QColor(10, 11, 20));
    ground.setColorAt(1, QColor(16, 17, 30));
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(kSize)), ground);
    p.setPen(QPen(QColor(92, 96, 124), 1));
    p.setBrush(Qt::NoBrush);
    // Offsetting by 1.5 puts the one-pixel pen on whole device rows and columns: the rectangle
    // runs from 1.5 to 127.5 across and from 1.5 to 182.5 down.
    p.drawRect(QRectF(1.5, 1.5, kSize.width() - 3, kVisibleHeight - 3));
}

// A silver disc catching a rainbow sheen, with its hole.
void paintDisc(QPainter& p) {
    paintGlow(p, kDisc, 58, 50, QColor(90, 100, 200, 120));
    // The first and last stops are the same colour, so there is no seam where the sweep wraps
    // round; i / 4.0 places the five stops at 0, 0.25, 0.5, 0.75 and 1.
    QConicalGradient sheen(kDisc, 30);
    const QColor stops[] = {QColor(200, 204, 220), QColor(168, 220, 236), QColor(214, 190, 236),
                            QColor(236, 226, 180), QColor(200, 204, 220)};
    for (int i = 0; i < 5; ++i)
        sheen.setColorAt(i / 4.0, stops[i]);
    p.setPen(QPen(QColor(120, 124, 150), 0.8));
    p.setBrush(sheen);
    p.drawEllipse(kDisc, kDiscRadius, kDiscRadius);
    // Drawn over the sheen in the same ellipse, this shade is clear at the centre and darkens
    // towards the rim; NoPen keeps the outline already drawn.
    QRadialGradient shade(kDisc, kDiscRadius);
    shade.setColorAt(0, QColor(255, 255, 255, 0));
    shade.setColorAt(0.8, QColor(20, 20, 40, 30));
    shade.setColorAt(1, QColor(20, 20, 40, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(kDisc, kDiscRadius, kDiscRadius);
    // The hub is drawn before the hole, so the dark five-unit hole sits on top of the nine-unit
    // hub.
    p.setBrush(QColor(150, 154, 176));
    p.drawEllipse(kDisc, 9, 9);
    p.setBrush(QColor(12, 13, 24));
    p.drawEllipse(kDisc, 5, 5);
}

} // namespace

// Only the first two lines are read from kLines; the third line's meaning is given by the literal,
// giving "Videos on this disc. VIEW lists them; PLAY plays the one you choose."
QString neutralCardText() {
    // The card's words, joined into what a listener expects to hear.
    return QString::fromLatin1(kLines[0].text) + QStringLiteral(". ") +
           QString::fromLatin1(kLines[1].text) + QStringLiteral("; PLAY plays the one you choose.");
}

QImage paintNeutralCard() {
    // The canvas is not cleared first; paintGround fills the whole scaled rectangle with an opaque
    // gradient, so every pixel is painted.
    QImage canvas(kSize * kSupersample, QImage::Format_ARGB32_Premultiplied);
    {
        // The painter lives only inside this block, so painting has ended before the canvas is
        // scaled.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kSupersample, kSupersample);
        paintGround(p);
        paintDisc(p);
    }
    // Converting to RGB32 drops the alpha channel, leaving a true-colour card.
    QImage card = canvas.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    // The text is added after the downscale, at the card's final resolution.
    paintCentredLines(card, kLines);
    return card;
}
