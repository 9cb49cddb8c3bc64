// SPDX-License-Identifier: MIT
#include "platform/form.hpp"

#include "platform/accessible.hpp"
#include "platform/application.hpp"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

TForm::TForm(TApplication* owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
    installAccessibility();
    // The form itself takes the focus when the window is activated, so no control shows a
    // focus mark until the user presses Tab; keys no control takes (Escape) reach the form.
    setFocus();
}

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

void TForm::Place() {
    if (placed_ || position_ != TPosition::poScreenCenter)
        return;
    placed_ = true;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setScreen(screen);
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TForm::setVisible(bool visible) {
    // Placed before the first show: moving a mapped window makes it jump.
    if (visible)
        Place();
    QWidget::setVisible(visible);
}

void TForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (owner_ && owner_->MainForm() == this)
        owner_->Terminate();
}
