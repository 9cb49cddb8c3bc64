// Spawns two start-up programs in turn, each RUNS times, and compares their time from spawn to
// first paint and their peak memory. Each child's own peak comes from wait4, so runs never mix.
#include "first_paint.hpp"
#include "stats.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

Run spawn(const char* program) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::exit(1);
    }
    const long long start = monotonicNs();
    setenv(SpawnClockVariable, std::to_string(start).c_str(), 1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);

    std::string text;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    for (;;) {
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
    wait4(pid, &status, 0, &usage);
    Run run;
    run.exitMs = static_cast<double>(monotonicNs() - start) / 1e6;
    run.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto at = text.find("first_paint_ms ");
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
    void describe(const char* tag, const char* name) const {
        const auto [lo, hi] = std::minmax_element(paint.begin(), paint.end());
        std::printf("  %-8s %-10s first paint %7.1f ms (min %.1f, max %.1f), to exit %7.1f ms, "
                    "peak RSS %6.1f MiB, %zu runs%s\n",
                    tag, name, median(paint), paint.empty() ? 0 : *lo, paint.empty() ? 0 : *hi,
                    median(exit), median(rss), paint.size(), failed ? ", SOME FAILED" : "");
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s TAG RUNS PROGRAM BASELINE_PROGRAM\n", argv[0]);
        return 2;
    }
    const char* tag = argv[1];
    const int runs = std::atoi(argv[2]);
    const char* program = argv[3];
    const char* baseline = argv[4];

    spawn(program); // once each first, so both start with the libraries in the page cache
    spawn(baseline);
    Series measured, base;
    for (int i = 0; i < runs; ++i) {
        // Alternating which goes first evens out any drift across the run.
        if (i % 2) {
            base.add(spawn(baseline));
            measured.add(spawn(program));
        } else {
            measured.add(spawn(program));
            base.add(spawn(baseline));
        }
    }
    measured.describe(tag, "discfront");
    base.describe(tag, "bare");

    const std::string time = std::string("start-up to first paint, ") + tag;
    const std::string memory = std::string("start-up peak RSS, ") + tag;
    printRow(time.c_str(), "ms", median(measured.paint), median(base.paint), "<= 1.15");
    printRow(memory.c_str(), "MiB", median(measured.rss), median(base.rss), "<= 1.2");
    return measured.failed || base.failed ? 1 : 0;
}
