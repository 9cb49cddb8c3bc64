// SPDX-License-Identifier: MIT
#include "app/start_failure.hpp"

#include "core/process_launch.hpp"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>

void failToStart(const std::string& why, int status) {
    std::fprintf(stderr, "discfront: cannot start: %s\n", why.c_str());
    // The line is flushed now because `_Exit` below ends the process without flushing any stream.
    std::fflush(stderr);
    try {
        // The notifier is started detached with "/" as its folder, and "--" keeps a reason that
        // begins with '-' from being taken as an option.
        core::startDetached(
            {"notify-send", {"--app-name=discfront", "--", "The disc cannot start", why}, "/"});
    } catch (const std::exception&) {
        // No notification service here: stderr and the status are all there is.
    }
    std::_Exit(status);
}

namespace {

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only the first line of Qt's fatal message goes into the reason.
    if (type == QtFatalMsg)
        failToStart("no window can be opened: " + message.section(u'\n', 0, 0).toStdString(),
                    DisplayFailedStatus);
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void reportFatalFailures() {
    qInstallMessageHandler(onQtMessage);
}
