// SPDX-License-Identifier: MIT
#include "core/process_launch.hpp"

#include "core/io_error.hpp"
#include "core/posix_handles.hpp"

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

} // namespace

void startDetached(const LaunchCommand& command) {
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

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throwIoError("Cannot start", program, errno);
    FileDescriptor reportIn(ends[0]), reportOut(ends[1]);

    // Fork twice: the middle process ends at once and is reaped here, so the program is
    // adopted by init (or the session's subreaper) and never becomes our zombie.
    const pid_t middle = ::fork();
    if (middle < 0)
        throwIoError("Cannot start", program, errno);
    if (middle == 0) {
        reportIn.reset();
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0)
            failChild(reportOut.get(), false, errno);
        if (child > 0)
            ::_exit(0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(folder) != 0)
            failChild(reportOut.get(), true, errno);
        ::execv(argv[0], argv.data());
        failChild(reportOut.get(), false, errno);
    }

    reportOut.reset();
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without data once exec succeeded; otherwise it carries the failure.
    Failure failure{};
    ssize_t got;
    while ((got = ::read(reportIn.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got != sizeof failure)
        return;
    if (failure.inFolder)
        throw IoError("Cannot start \"" + program.native() + "\" in folder",
                      command.workingDirectory, errnoText(failure.error));
    throwIoError("Cannot start", program, failure.error);
}

} // namespace core
