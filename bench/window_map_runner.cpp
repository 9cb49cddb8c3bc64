// SPDX-License-Identifier: MIT
// Spawns real programs in turn, each RUNS times, and times each from its spawn to the moment it
// maps its first window, as the X server reports it to anyone watching the screen (no changes to
// the program, so the program measured is the one users run). Each program is then ended and
// waited for before the next starts. Prints the medians and the median of the pairwise ratios
// of the first program against the second.
// usage: window_map_runner RUNS 'PROGRAM [ARG...]' 'BASELINE [ARG...]'
#include "stats.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Milliseconds from spawn to the first top-level window mapped, or -1 when none came in 30 s.
double spawnToMap(xcb_connection_t* x, const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    double mapped = -1;
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    while (mapped < 0 && nowMs() - start < 30000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0 &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                mapped = nowMs() - start;
            std::free(event);
        }
        if (mapped < 0)
            poll(&wait, 1, 100);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Whatever the ending unmaps and destroys is not the next run's.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(x))
        std::free(event);
    return mapped;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS 'PROGRAM [ARG...]' 'BASELINE [ARG...]'\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<std::string>> commands;
    for (int i = 2; i < 4; ++i) {
        std::istringstream words(argv[i]);
        commands.emplace_back(std::istream_iterator<std::string>(words),
                              std::istream_iterator<std::string>());
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    for (const auto& command : commands) // once each first, so both find the libraries cached
        spawnToMap(x, command);
    std::vector<double> program, baseline, ratio;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternating which goes first evens out any drift across the run.
        const double first = spawnToMap(x, commands[i % 2]);
        const double second = spawnToMap(x, commands[1 - i % 2]);
        const double ours = i % 2 ? second : first, bare = i % 2 ? first : second;
        if (ours < 0 || bare < 0) {
            ++failed;
            continue;
        }
        program.push_back(ours);
        baseline.push_back(bare);
        ratio.push_back(ours / bare);
    }
    std::printf("  spawn to first window mapped: %s %.1f ms, %s %.1f ms (medians of %zu), "
                "pairwise ratio %.2f%s\n",
                commands[0][0].substr(commands[0][0].rfind('/') + 1).c_str(), median(program),
                commands[1][0].substr(commands[1][0].rfind('/') + 1).c_str(), median(baseline),
                program.size(), median(ratio), failed ? ", SOME FAILED" : "");
    printRow("spawn to first window, the program", "ms", median(program), median(baseline),
             "<= 1.10");
    xcb_disconnect(x);
    return failed ? 1 : 0;
}
