// SPDX-License-Identifier: MIT
#include "platform/exit_watch.hpp"

#include "core/process_launch.hpp"
#include "platform/events.hpp"

#include <QSocketNotifier>

ExitWatch::ExitWatch(QObject* control, core::FileDescriptor watch, std::function<void(int)> ended)
    : QObject(control), watch_(std::move(watch)),
      notifier_(new QSocketNotifier(watch_.get(), QSocketNotifier::Read, this)),
      ended_(std::move(ended)) {
    connect(notifier_, &QSocketNotifier::activated, this, &ExitWatch::finish);
}

// A watcher that ended without a status (killed) reports nothing: there is nothing to say.
void ExitWatch::finish() {
    notifier_->setEnabled(false);
    const auto status = core::readWatchedStatus(watch_.get());
    deleteLater();
    if (status && ended_)
        dispatchEvent(parent(), [&] { ended_(*status); });
}
