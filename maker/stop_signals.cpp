// SPDX-License-Identifier: MIT
#include "maker/stop_signals.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int Stopping[] = {SIGINT, SIGTERM, SIGHUP};

// What a handler may touch: a lock-free flag and a pipe end, one of each for the process.
std::atomic<int> received{0};
int wakeWrite = -1;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int signal) {
    int none = 0;
    if (!received.compare_exchange_strong(none, signal)) {
        // The second: the run is not waited for. Delivered once this handler returns.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

void endBy(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

StopSignals::StopSignals(std::stop_source stop, std::chrono::seconds grace) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without it Ctrl+C ends the run as it would any program
    wakeWrite = ends[1];
    const int wakeRead = ends[0];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the run's calls go on; its stop token tells it to stop
    for (const int signal : Stopping)
        ::sigaction(signal, &action, nullptr);
    sigset_t mask;
    sigemptyset(&mask);
    for (const int signal : Stopping)
        sigaddset(&mask, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);

    watcher_ = std::jthread([stop, grace, wakeRead](std::stop_token done) mutable {
        pollfd wake{wakeRead, POLLIN, 0};
        while (!done.stop_requested() && received.load() == 0)
            ::poll(&wake, 1, 100);
        if (done.stop_requested()) {
            ::close(wakeRead);
            return;
        }
        stop.request_stop();
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (!done.stop_requested())
            if (std::chrono::steady_clock::now() > deadline)
                endBy(received.load()); // stuck: what it made is left for the next run
            else
                ::poll(nullptr, 0, 100);
        ::close(wakeRead);
    });
}

StopSignals::~StopSignals() {
    watcher_ = {};
}

int StopSignals::caught() const {
    return received.load();
}

bool StopSignals::coming() const {
    // Sent while the process stood still, a signal waits for a thread to take it: until one has,
    // it shows among the process's pending signals.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("ShdPnd:")) {
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            for (const int signal : Stopping)
                if (pending & (1ull << (signal - 1)))
                    return true;
        }
    return false;
}
