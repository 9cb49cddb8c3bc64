// SPDX-License-Identifier: MIT
#pragma once

#include "core/posix_handles.hpp"

#include <QObject>
#include <functional>

class QSocketNotifier;

// Waits, without blocking the event loop, for a program started with core::startWatched to
// end, then raises `ended` with its wait status through the controls layer's dispatch (so a
// failure it throws goes to the error box) and deletes itself. It belongs to `control` and goes
// with it; the program is not affected either way.
class ExitWatch : public QObject {
    Q_OBJECT
public:
    ExitWatch(QObject* control, core::FileDescriptor watch, std::function<void(int)> ended);

private:
    void finish();

    core::FileDescriptor watch_;
    QSocketNotifier* notifier_;
    std::function<void(int)> ended_;
};
