// SPDX-License-Identifier: MIT
#include "platform/form.hpp"

#include "platform/application.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

TForm::TForm(TApplication* owner) : QWidget(nullptr, Qt::Window), owner_(owner) {}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    const bool none = style == TFormBorderStyle::bsNone;
    setWindowFlag(Qt::FramelessWindowHint, none);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, !none);
    setWindowFlag(Qt::WindowSystemMenuHint, !none);
}

void TForm::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TForm::DoCreate() {
    if (OnCreate)
        dispatchEvent(this, [this] { OnCreate(this); });
}

void TForm::setVisible(bool visible) {
    // Placed before the first show: moving a mapped window makes it jump.
    if (visible && !placed_ && position_ == TPosition::poScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - width()) / 2,
                 area.y() + (area.height() - height()) / 2);
        }
        placed_ = true;
    }
    QWidget::setVisible(visible);
}

void TForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (owner_ && owner_->MainForm() == this)
        owner_->Terminate();
}
