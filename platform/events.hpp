// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

// The event types that window handlers are bound to. Handlers run through dispatchEvent, so a
// failure they throw is shown in the application's error box instead of crossing Qt's loop.

using TObject = QObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key is Qt's key code; a handler that takes the key sets it to 0.
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// A method of `object` as an event handler, for binding: Label2->OnClick = handler(this,
// &TForm1::Label2Click).
template <typename Object, typename... Args>
std::function<void(Args...)> handler(Object* object, void (Object::*method)(Args...)) {
    return [object, method](Args... args) { (object->*method)(args...); };
}

// Runs `handler` for an event raised by `control`; a failure it throws goes to the error box of
// the application that owns the control's form.
void dispatchEvent(const QObject* control, const std::function<void()>& handler) noexcept;
