// SPDX-License-Identifier: MIT
#include "platform/image.hpp"

#include "platform/focus_frame.hpp"
#include "platform/picture.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : TGraphicControl(parent) {}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // The opaque-paint flag depends on the picture's size and alpha channel, so it is worked out
    // again for every new picture.
    updateOpacity();
    update();
}

void TImage::LoadPictureFromFile(const std::filesystem::path& file) {
    SetPicture(loadPictureFile(file));
}

void TImage::SetCenter(bool center) {
    center_ = center;
    updateOpacity();
    update();
}

// With centring on, a picture 11 pixels wider than a 100-pixel image starts at (100 - 111) / 2 =
// -5. It overhangs 5 pixels on the left and 6 on the right, and both are clipped.
QPoint TImage::origin() const {
    if (!center_)
        return {0, 0};
    // Integer division truncates toward zero, as the layout expects.
    return {(width() - picture_.width()) / 2, (height() - picture_.height()) / 2};
}

QRect TImage::PictureArea() const {
    // A picture with an alpha channel may have see-through pixels, so it counts as covering
    // nothing. The empty rectangle then never equals rect(), and the image stays transparent.
    if (picture_.isNull() || picture_.hasAlphaChannel())
        return {};
    // Clipping to rect() makes a picture larger than the image give exactly rect(), so it counts
    // as covering the image.
    return QRect(origin(), picture_.size()).intersected(rect());
}

// A picture that covers the whole image hides what lies beneath, so a new picture repaints the
// image alone; otherwise the parent shows through where the picture does not reach.
void TImage::updateOpacity() {
    const bool covers = !picture_.isNull() && PictureArea() == rect();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

// A new size changes whether the picture reaches every edge, so the opaque flag follows it.
void TImage::resizeEvent(QResizeEvent*) {
    updateOpacity();
}

void TImage::SetHint(const QString& hint) {
    hint_ = hint;
    updateToolTip();
}

void TImage::SetShowHint(bool show) {
    showHint_ = show;
    updateToolTip();
}

void TImage::updateToolTip() {
    setToolTip(showHint_ ? hint_ : QString());
}

void TImage::SetTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawPixmap(origin(), picture_);
    // The frame is inset by one pixel on each side so that it lies inside the edge rather than on
    // it.
    if (hasFocus())
        drawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), Qt::white);
}

void TImage::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (OnKeyDown) {
        // Key events carry no mouse buttons, so only the modifiers fill the shift state.
        TShiftState shift{event->modifiers(), {}};
        dispatchEvent(this, [&] { OnKeyDown(this, key, shift); });
    }
    // A zero key is not passed on. QWidget's handler ignores the event, which lets the event go on
    // to the parent.
    if (key != 0)
        QWidget::keyPressEvent(event);
}

void TImage::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Focus in and out repaint the image, so paintEvent adds or drops the focus frame.
    update();
}

void TImage::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TImage::mousePressEvent(QMouseEvent* event) {
    TMouseButton button;
    switch (event->button()) {
    case Qt::LeftButton:
        button = TMouseButton::mbLeft;
        break;
    case Qt::RightButton:
        button = TMouseButton::mbRight;
        break;
    case Qt::MiddleButton:
        button = TMouseButton::mbMiddle;
        break;
    // Buttons other than left, right and middle raise nothing.
    default:
        return;
    }
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        dispatchEvent(this, [&] { OnMouseDown(this, button, shiftOf(*event), p.x(), p.y()); });
    }
}

// The second press of a double click is a press like any other.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}
