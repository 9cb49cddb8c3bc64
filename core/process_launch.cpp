// SPDX-License-Identifier: MIT
#include "core/process_launch.hpp"

#include "core/io_error.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace core {

namespace {

// What the child reports when it cannot start the program.
struct Failure {
    int inFolder; // the working directory, not the program, was the trouble
    int error;
};

[[noreturn]] void failChild(int pipeOut, bool inFolder, int error) {
    const Failure failure{inFolder, error};
    [[maybe_unused]] const ssize_t ignored = ::write(pipeOut, &failure, sizeof failure);
    ::_exit(127);
}

std::filesystem::path locate(const std::filesystem::path& program) {
    if (program.has_parent_path())
        return program;
    const char* path = std::getenv("PATH");
    if (auto found = findProgram(program.native(), path ? path : ""))
        return *found;
    throw IoError("Cannot start", program, errnoText(ENOENT));
}

template <typename T> bool writeWhole(int fd, const T& value) {
    ssize_t put;
    while ((put = ::write(fd, &value, sizeof value)) < 0 && errno == EINTR) {
    }
    return put == sizeof value;
}

// Starts the program, with a watcher process when `watch` (see startWatched). The program's
// output goes to /dev/null: a player's status line or a file manager's warnings would otherwise
// land in this program's own output.
FileDescriptor launch(const LaunchCommand& command, bool watch) {
    const std::filesystem::path program = locate(command.program);

    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    std::string argv0 = program.native();
    argv.push_back(argv0.data());
    std::vector<std::string> arguments = command.arguments;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* folder = command.workingDirectory.c_str();
    const FileDescriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throwIoError("Cannot start", program, errno);
    FileDescriptor reportIn(ends[0]), reportOut(ends[1]);
    FileDescriptor watchIn, watchOut;
    if (watch) {
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throwIoError("Cannot start", program, errno);
        watchIn.reset(ends[0]);
        watchOut.reset(ends[1]);
    }

    // Fork twice: the middle process ends at once and is reaped here, so the program (and its
    // watcher) is adopted by init (or the session's subreaper) and never becomes our zombie.
    const pid_t middle = ::fork();
    if (middle < 0)
        throwIoError("Cannot start", program, errno);
    if (middle == 0) {
        reportIn.reset();
        watchIn.reset();
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0)
            failChild(reportOut.get(), false, errno);
        if (child > 0)
            ::_exit(0);
        if (watch) {
            const pid_t started = ::fork();
            if (started < 0)
                failChild(reportOut.get(), false, errno);
            if (started > 0) {
                // The watcher: its copy of the report pipe closes, so the launcher hears of
                // the exec alone; a launcher that has gone makes the write fail, not kill it.
                reportOut.reset();
                ::signal(SIGPIPE, SIG_IGN);
                int status = 0;
                while (::waitpid(started, &status, 0) < 0 && errno == EINTR) {
                }
                writeWhole(watchOut.get(), status);
                ::_exit(0);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (devNull) {
            ::dup2(devNull.get(), STDOUT_FILENO);
            ::dup2(devNull.get(), STDERR_FILENO);
        }
        if (::chdir(folder) != 0)
            failChild(reportOut.get(), true, errno);
        ::execv(argv[0], argv.data());
        failChild(reportOut.get(), false, errno);
    }

    reportOut.reset();
    watchOut.reset();
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without data once exec succeeded; otherwise it carries the failure.
    Failure failure{};
    ssize_t got;
    while ((got = ::read(reportIn.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got != sizeof failure)
        return watchIn;
    if (failure.inFolder)
        throw IoError("Cannot start \"" + program.native() + "\" in folder",
                      command.workingDirectory, errnoText(failure.error));
    throwIoError("Cannot start", program, failure.error);
}

} // namespace

void startDetached(const LaunchCommand& command) {
    launch(command, false);
}

FileDescriptor startWatched(const LaunchCommand& command) {
    return launch(command, true);
}

std::optional<int> readWatchedStatus(int watch) {
    int status = 0;
    ssize_t got;
    while ((got = ::read(watch, &status, sizeof status)) < 0 && errno == EINTR) {
    }
    if (got != sizeof status)
        return std::nullopt;
    return status;
}

} // namespace core
