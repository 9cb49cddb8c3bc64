// SPDX-License-Identifier: MIT
#include "platform/application.hpp"
#include "platform/events.hpp"
#include "platform/form.hpp"

#include <QtGlobal>

void dispatchEvent(const QObject* control, const std::function<void()>& handler) noexcept {
    TApplication* application = nullptr;
    // Walks up the parent chain to the nearest TForm and takes its owner; a control outside any
    // form leaves it null.
    for (const QObject* o = control; o && !application; o = o->parent())
        if (auto* form = qobject_cast<const TForm*>(o))
            application = form->Owner();
    try {
        handler();
    } catch (...) {
        // HandleException rethrows the current exception, so it must be called from inside this
        // catch.
        if (application)
            application->HandleException();
        else
            qWarning("discfront: a failure was raised by a control outside any form");
    }
}
