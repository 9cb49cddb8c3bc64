// SPDX-License-Identifier: MIT
#include "platform/label.hpp"

#include "platform/focus_frame.hpp"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

TLabel::TLabel(QWidget* parent)
    : TGraphicControl(parent), color_(palette().color(QPalette::WindowText)) {}

void TLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    autoSize();
    update();
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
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

void TLabel::SetTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

// The shortcut is switched off rather than deleted: a click by Escape may switch it off itself.
// Escape is a key, so the label takes the focus as a key press on it would.
void TLabel::SetCancel(bool cancel) {
    if (cancel && !cancel_) {
        cancel_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(cancel_, &QShortcut::activated, this, [this] {
            setFocus(Qt::ShortcutFocusReason);
            Click();
        });
    }
    if (cancel_)
        cancel_->setEnabled(cancel);
}

void TLabel::Click() {
    if (OnClick)
        dispatchEvent(this, [this] { OnClick(this); });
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

// Held keys do not repeat a command: a held Enter on VIEW would flicker the panel.
void TLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// White, never the colour of a lit word, so focus and hover read apart.
void TLabel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (!frame_)
        frame_ = new FocusFrame(this, Qt::white);
    frame_->track(true);
}

void TLabel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (frame_)
        frame_->track(false);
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
    if (rect().contains(event->position().toPoint()))
        Click();
}
