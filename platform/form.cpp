// SPDX-License-Identifier: MIT
#include "platform/form.hpp"

#include "platform/accessible.hpp"
#include "platform/application.hpp"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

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
    // Centred in the area a task bar leaves free; where the window is larger than that area (a
    // high scale on a small screen) it starts at the area's top left, so its top is never lost.
    const QRect area = screen->availableGeometry();
    move(area.x() + std::max(0, (area.width() - width()) / 2),
         area.y() + std::max(0, (area.height() - height()) / 2));
}

void TForm::setVisible(bool visible) {
    // Placed before the first show: moving a mapped window makes it jump.
    if (visible)
        Place();
    QWidget::setVisible(visible);
    // Exposure is told to the window, not the widget; its window exists once it is shown. A
    // form placed inside another widget is seen through that widget's window.
    // Installing again is harmless: Qt keeps one entry per filter.
    if (QWindow* window = this->window()->windowHandle())
        window->installEventFilter(this);
}

bool TForm::Exposed() const {
    const QWindow* window = this->window()->windowHandle();
    return window && window->isExposed() && (isWindow() || isVisible());
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // Qt has updated isExposed() by the time the event is sent, and the paint comes after it.
    if (event->type() == QEvent::Expose && watched == window()->windowHandle()) {
        const bool was = wasExposed_;
        wasExposed_ = Exposed();
        if (wasExposed_ && !was && OnExpose)
            dispatchEvent(this, [this] { OnExpose(this); });
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (owner_ && owner_->MainForm() == this)
        owner_->Terminate();
}
