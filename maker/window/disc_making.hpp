// SPDX-License-Identifier: MIT
#pragma once

#include "maker/window/publisher_inputs.hpp"

#include <QObject>

// Making the disc from the window: one run at a time, in the background, told step by step.
// A run that fails or is cancelled leaves nothing behind, and the old disc where it was.
class DiscMaking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(const PublisherInputs& inputs) = 0;
    virtual void cancel() = 0;
    virtual bool running() const = 0;

signals:
    void stepStarted(const QString& step);
    // The running step's share done (0 to 1), and the run's seconds left (negative: unknown).
    void progressed(double fraction, double secondsLeft);
    // Made, or not, with the problems that stopped it tied to their inputs (none when
    // cancelled).
    void finished(bool made, const QString& summary, const Problems& problems);
};
