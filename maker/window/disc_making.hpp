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

    // Looks at every input as making would, pictures and videos too, without writing; told by
    // checked(). A newer call stops an older one. Nothing is told where it cannot be done.
    virtual void check(const PublisherInputs& inputs) { (void)inputs; }
    virtual void start(const PublisherInputs& inputs) = 0;
    virtual void cancel() = 0;
    virtual bool running() const = 0;
    // The player a disc carries, which the preview's PLAY starts when no other is chosen; empty
    // where there is none (the preview then hands the video to the desktop).
    virtual QString carriedPlayer() const { return {}; }

signals:
    // `videos`: the files of the video folders that the maker found to be videos.
    void checked(const Problems& problems, const QStringList& videos);
    void told(const QString& line); // what the run is doing, for the publisher
    // A long step's share done (0 to 1), and its seconds left (negative: not known yet). Steps
    // may run side by side.
    void progressed(const QString& step, double fraction, double secondsLeft);
    // Made, or not, with the problems that stopped it tied to their inputs (none when
    // cancelled).
    void finished(bool made, const QString& summary, const Problems& problems);
};
