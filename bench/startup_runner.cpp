// SPDX-License-Identifier: MIT
// Spawns start-up programs in turn, each RUNS times, and compares the first one's time from spawn
// to first paint and peak memory with the second's (the baseline) and any further ones'. Each
// child's own peak comes from wait4, so runs never mix.
#include "first_paint.hpp"
#include "stats.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A `paintMs` of -1 marks a run without a usable first-paint figure; `Series::add` counts such a
// run as failed.
struct Run {
    double paintMs = -1;
    double exitMs = 0;
    double maxRssMiB = 0;
};

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

Run spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int out[2];
    // Both ends are close-on-exec, and `dup2` onto stdout gives the child a copy without that
    // flag, so the child keeps the pipe only as fd 1.
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::exit(1);
    }
    const long long start = monotonicNs();
    // The start time is set before `fork` so the child inherits it, and its
    // `millisecondsSinceSpawn` then counts from this moment.
    setenv(SpawnClockVariable, std::to_string(start).c_str(), 1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // `execv` does no PATH search, so each command's first word must be a path; a failed exec
        // exits with 127, which yields no figure.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end so that `read` sees end of file once the child and any
    // inheritors of its stdout are gone.
    close(out[1]);

    std::string text;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    for (;;) {
        // A child that writes nothing for 30 s is killed; its wait status is then not a normal
        // exit, so it counts as failed.
        const int ready = poll(&wait, 1, 30000);
        if (ready == 0) { // hung before painting: count it as failed, not as a figure
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);

    int status = 0;
    rusage usage{};
    // `wait4` reports the peak of this child alone; `ru_maxrss` is in KiB on Linux, so 51200
    // becomes 50 MiB.
    wait4(pid, &status, 0, &usage);
    Run run;
    run.exitMs = static_cast<double>(monotonicNs() - start) / 1e6;
    run.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto at = text.find("first_paint_ms ");
    // 15 is the length of "first_paint_ms "; the figure counts only when the child exited normally
    // with status 0.
    if (at != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.paintMs = std::strtod(text.c_str() + at + 15, nullptr);
    return run;
}

struct Series {
    std::vector<double> paint, exit, rss;
    int failed = 0;

    void add(const Run& run) {
        if (run.paintMs < 0) {
            ++failed;
            return;
        }
        paint.push_back(run.paintMs);
        exit.push_back(run.exitMs);
        rss.push_back(run.maxRssMiB);
    }
    void describe(const char* tag, const std::vector<std::string>& command) const {
        // The name is the program's last path component followed by its arguments, so
        // "/x/bench_bare --text" gives "bench_bare --text"; with no slash, `rfind` gives npos and
        // npos + 1 is 0.
        std::string name = command[0].substr(command[0].rfind('/') + 1);
        for (std::size_t i = 1; i < command.size(); ++i)
            name += " " + command[i];
        // On an empty series both iterators are `end()`, which is why the print uses 0 instead of
        // dereferencing them.
        const auto [lo, hi] = std::minmax_element(paint.begin(), paint.end());
        std::printf("  %-8s %-36s first paint %7.1f ms (min %.1f, max %.1f), to exit %7.1f ms, "
                    "peak RSS %6.1f MiB, %zu runs%s\n",
                    tag, name.c_str(), median(paint), paint.empty() ? 0 : *lo,
                    paint.empty() ? 0 : *hi, median(exit), median(rss), paint.size(),
                    failed ? ", SOME FAILED" : "");
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // At least a tag, a run count and two commands are needed, since the comparisons use the
    // second command as the baseline.
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s TAG RUNS 'PROGRAM [ARG...]' 'BASELINE [ARG...]' ...\n",
                     argv[0]);
        return 2;
    }
    const char* tag = argv[1];
    const int runs = std::atoi(argv[2]);
    std::vector<std::vector<std::string>> commands;
    for (int i = 3; i < argc; ++i) {
        // Each command is split on whitespace only, with no quoting, so an argument cannot contain
        // a space.
        std::istringstream words(argv[i]);
        commands.emplace_back(std::istream_iterator<std::string>(words),
                              std::istream_iterator<std::string>());
    }
    const std::size_t count = commands.size();

    // These warm-up runs are thrown away.
    for (const auto& command : commands) // once each first, so all find the libraries cached
        spawn(command);
    std::vector<Series> series(count);
    for (int i = 0; i < runs; ++i)
        // Rotating which goes first evens out any drift across the run.
        for (std::size_t k = 0; k < count; ++k) {
            // With three commands, run i = 1 spawns them in the order 1, 2, 0.
            const std::size_t which = (k + std::size_t(i)) % count;
            series[which].add(spawn(commands[which]));
        }
    int failed = 0;
    for (std::size_t k = 0; k < count; ++k) {
        series[k].describe(tag, commands[k]);
        failed += series[k].failed;
        // Commands from the third on get the first command's median paint time and median RSS
        // divided by theirs.
        if (k >= 2)
            std::printf("  %-8s discfront / that: time %.2f, memory %.2f\n", tag,
                        median(series[0].paint) / median(series[k].paint),
                        median(series[0].rss) / median(series[k].rss));
    }

    const std::string time = std::string("start-up to first paint, ") + tag;
    const std::string memory = std::string("start-up peak RSS, ") + tag;
    // The goals fit the usual comparison with a bare window; another comparison names its own.
    const char* timeGoal = std::getenv("BENCH_TIME_GOAL");
    const char* memoryGoal = std::getenv("BENCH_MEMORY_GOAL");
    // The rows always compare the first command with the second.
    printRow(time.c_str(), "ms", median(series[0].paint), median(series[1].paint),
             timeGoal ? timeGoal : "<= 1.10");
    printRow(memory.c_str(), "MiB", median(series[0].rss), median(series[1].rss),
             memoryGoal ? memoryGoal : "<= 1.2");
    // A single failed run anywhere makes the runner exit with status 1.
    return failed ? 1 : 0;
}
