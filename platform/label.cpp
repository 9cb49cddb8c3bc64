// SPDX-License-Identifier: MIT
#include "platform/label.hpp"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TLabel::TLabel(QWidget* parent)
    : TGraphicControl(parent), color_(palette().color(QPalette::WindowText)) {}

void TLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    autoSize();
    update();
}

void TLabel::SetFont(const QFont& font) {
    setFont(font);
    autoSize();
}

void TLabel::SetFontColor(const TColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TLabel::autoSize() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(caption_), metrics.height());
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    painter.drawText(QPoint(0, QFontMetrics(font()).ascent()), caption_);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

// The second press of a double click raises no click, so a double click runs a command once.
void TLabel::mouseDoubleClickEvent(QMouseEvent*) {
    pressed_ = false;
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()) && OnClick)
        dispatchEvent(this, [this] { OnClick(this); });
}
