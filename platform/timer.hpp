// SPDX-License-Identifier: MIT
#pragma once

#include "platform/events.hpp"

#include <QObject>
#include <QTimer>

// A timer that ticks while enabled. Precise: the default coarse timer may move a tick by 5%.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner);

    void SetInterval(int milliseconds);
    void SetEnabled(bool enabled);
    bool Enabled() const { return timer_.isActive(); }

    TNotifyEvent OnTimer;

private:
    QTimer timer_;
};
