// SPDX-License-Identifier: MIT
#include "platform/timer.hpp"

TTimer::TTimer(QObject* owner) : QObject(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    // OnTimer is read at each tick, so a handler set or cleared after construction takes effect at
    // the next tick.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            dispatchEvent(this, [this] { OnTimer(this); });
    });
}

void TTimer::SetInterval(int milliseconds) {
    timer_.setInterval(milliseconds);
}

void TTimer::SetEnabled(bool enabled) {
    // Starting an active QTimer restarts it, so enabling again moves the next tick a full interval
    // away.
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}
