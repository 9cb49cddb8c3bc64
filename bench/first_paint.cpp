// SPDX-License-Identifier: MIT
#include "first_paint.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double nowMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Field 22 of /proc/self/stat, after the parenthesised command name that may hold spaces.
double processStartMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = stat.rfind(')') + 2;
    for (int field = 3; field < 22; ++field)
        at = stat.find(' ', at) + 1;
    return std::stod(stat.substr(at)) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Watches every widget: a window covered by opaque children never gets a paint event itself.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !seen_ && widget && widget->window() == &window_) {
            seen_ = true;
            // Queued: runs once this paint, the children's and the flush have all returned.
            QTimer::singleShot(0, [] {
                std::printf("first_paint_ms %.3f\n", millisecondsSinceSpawn());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool seen_ = false;
};

} // namespace

double millisecondsSinceSpawn() {
    if (const char* spawned = std::getenv(SpawnClockVariable))
        return nowMs(CLOCK_MONOTONIC) - std::strtod(spawned, nullptr) / 1e6;
    return nowMs(CLOCK_BOOTTIME) - processStartMs();
}

void quitAfterFirstPaint(QWidget& window) {
    QCoreApplication::instance()->installEventFilter(new FirstPaint(window));
}
