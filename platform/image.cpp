#include "platform/image.hpp"

#include "platform/picture.hpp"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Moves arrive with no button held, as the menu highlighting needs.
    setMouseTracking(true);
}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void TImage::LoadPictureFromFile(const std::filesystem::path& file) {
    SetPicture(loadPictureFile(file));
}

void TImage::SetCenter(bool center) {
    center_ = center;
    update();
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

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    QPoint origin(0, 0);
    if (center_) // integer division truncates toward zero, as the layout expects
        origin = QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    painter.drawPixmap(origin, picture_);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    raiseMouseMove(this, OnMouseMove, event);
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
