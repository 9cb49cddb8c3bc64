// SPDX-License-Identifier: MIT
#include "player/position_bar.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace player {

PositionBar::PositionBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("position"));
    setAccessibleName(QStringLiteral("Position"));
    setAccessibleDescription(QStringLiteral("How far the video has played; click to go there"));
    setFocusPolicy(Qt::NoFocus); // the window's keys seek
    setFixedHeight(6);
    // The range stays empty until show supplies a duration.
    setRange(0, 0);
    setCursor(Qt::PointingHandCursor);
}

void PositionBar::show(double seconds, double duration) {
    seconds_ = seconds;
    duration_ = duration;
    // The slider holds whole seconds for screen readers. For example, 95.6 s gives a range of 0 to
    // 96, and a position of 95.4 gives a value of 95. Painting uses the exact doubles.
    setRange(0, static_cast<int>(std::lround(std::max(duration, 0.0))));
    setValue(static_cast<int>(std::lround(std::clamp(seconds, 0.0, std::max(duration, 0.0)))));
    update();
}

void PositionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    if (duration_ > 0) {
        const double part = std::clamp(seconds_ / duration_, 0.0, 1.0);
        // For example, 30 s of 120 on a 400-pixel bar fills 100 pixels.
        const int done = static_cast<int>(std::lround(width() * part));
        painter.fillRect(QRect(0, 0, done, height()), QColor(200, 200, 200));
    }
}

void PositionBar::mousePressEvent(QMouseEvent* event) {
    // With no known length there is nowhere to seek, and the width check keeps the division below
    // from being by zero.
    if (event->button() != Qt::LeftButton || duration_ <= 0 || width() <= 0)
        return;
    // For example, a click at x 100 of 400 with 120 s requests 30 s.
    emit seekRequested(duration_ * std::clamp(event->position().x() / width(), 0.0, 1.0));
}

void PositionBar::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the left button held sends a seek for each move.
    if ((event->buttons() & Qt::LeftButton) && duration_ > 0 && width() > 0)
        emit seekRequested(duration_ * std::clamp(event->position().x() / width(), 0.0, 1.0));
}

} // namespace player
