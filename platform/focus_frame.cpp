// SPDX-License-Identifier: MIT
#include "platform/focus_frame.hpp"

#include <QEvent>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

void drawFocusFrame(QPainter& painter, const QRect& box, const QColor& colour) {
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(QRectF(box));
    // Rounded inwards, so no side falls outside the box and is clipped away.
    const int left = static_cast<int>(std::ceil(device.left() - 0.01));
    const int top = static_cast<int>(std::ceil(device.top() - 0.01));
    const int right = static_cast<int>(std::floor(device.right() + 0.01)) - 1;
    const int bottom = static_cast<int>(std::floor(device.bottom() + 0.01)) - 1;
    const int dot = std::max(1, static_cast<int>(std::lround(toDevice.m11())));
    if (right - left < dot || bottom - top < dot)
        return;
    painter.save();
    painter.setWorldTransform(toDevice.inverted(), true);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Dots as long as the line is thick, with gaps as long; each side ends on a dot.
    for (int x = left; x <= right; x += 2 * dot) {
        const int w = std::min(dot, right - x + 1);
        painter.fillRect(QRect(x, top, w, dot), colour);
        painter.fillRect(QRect(x, bottom - dot + 1, w, dot), colour);
    }
    for (int y = top; y <= bottom; y += 2 * dot) {
        const int h = std::min(dot, bottom - y + 1);
        painter.fillRect(QRect(left, y, dot, h), colour);
        painter.fillRect(QRect(right - dot + 1, y, dot, h), colour);
    }
    painter.fillRect(QRect(right - dot + 1, bottom - dot + 1, dot, dot), colour);
    painter.restore();
}

FocusFrame::FocusFrame(QWidget* control, const QColor& colour)
    : QWidget(control->parentWidget()), control_(control), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control_->installEventFilter(this);
}

void FocusFrame::track(bool shown) {
    if (shown) {
        follow();
        raise();
    }
    setVisible(shown);
}

void FocusFrame::follow() {
    setGeometry(control_->geometry().adjusted(-Margin, -Margin, Margin, Margin));
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    return QWidget::eventFilter(watched, event);
}

// One logical pixel inside its own edge: at a fractional scale the edge pixels are shared with
// the neighbours and may be rounded away.
void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), colour_);
}
