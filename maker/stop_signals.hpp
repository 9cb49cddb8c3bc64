// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <stop_token>
#include <thread>

// Ctrl+C (SIGINT), SIGTERM and SIGHUP stop the command-line maker. The first asks the run to
// stop, so that it removes what it made and OUT stays as it was; a second one, or a run that has
// not ended `grace` after the first, ends the process by that signal at once. The signals are
// never blocked: whatever call a thread waits in, the process answers them.
class StopSignals {
public:
    StopSignals(std::stop_source stop, std::chrono::seconds grace);
    ~StopSignals(); // the run is over: no signal is taken for it any more
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that stopped the run, or 0.
    int caught() const;
    // Whether a signal sent while the process was stopped (SIGSTOP) is yet to stop the run:
    // for the tests that pause a run and signal it.
    bool coming() const;

private:
    std::jthread watcher_;
};
