#include "platform/process_launch.hpp"

#include "core/io_error.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (auto found = core::findProgram(program.native(), path ? path : ""))
        return *found;
    throw core::IoError("Cannot start", program, core::errnoText(ENOENT));
}

} // namespace

void startDetached(const core::LaunchCommand& command) {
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

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        core::throwIoError("Cannot start", program, errno);

    // Fork twice: the middle process ends at once and is reaped here, so the program is
    // adopted by init (or the session's subreaper) and never becomes our zombie.
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        core::throwIoError("Cannot start", program, error);
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0)
            failChild(report[1], false, errno);
        if (child > 0)
            ::_exit(0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(folder) != 0)
            failChild(report[1], true, errno);
        ::execv(argv[0], argv.data());
        failChild(report[1], false, errno);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without data once exec succeeded; otherwise it carries the failure.
    Failure failure{};
    ssize_t got;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got != sizeof failure)
        return;
    if (failure.inFolder)
        throw core::IoError("Cannot start \"" + program.native() + "\" in folder",
                            command.workingDirectory, core::errnoText(failure.error));
    core::throwIoError("Cannot start", program, failure.error);
}
