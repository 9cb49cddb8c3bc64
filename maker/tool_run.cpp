// SPDX-License-Identifier: MIT
#include "maker/tool_run.hpp"

#include "core/io_error.hpp"
#include "core/launch_command.hpp"
#include "core/posix_handles.hpp"
#include "maker/input_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace maker {

namespace {

// Enough of a tool's output for its last messages; the rest is dropped as it comes.
constexpr std::size_t KeptBytes = 64 * 1024;

// One pipe from the tool. `fd` is reset once the pipe reaches end of file or fails, which is how
// runTool's loop knows the stream is done. `error` tells onLine which stream a line came from, and
// `kept` points into the ToolResult string that holds this stream's tail.
struct Stream {
    core::FileDescriptor fd;
    bool error;
    std::string pending; // a line not yet ended
    std::string* kept;
};

// Appends, then cuts from the front so only the last KeptBytes remain. For example, 60 KiB kept
// plus 10 KiB read gives 70 KiB, and the first 6 KiB are erased.
void keep(std::string& into, std::string_view data) {
    into.append(data);
    if (into.size() > KeptBytes)
        into.erase(0, into.size() - KeptBytes);
}

// Every chunk is kept whether or not there is an onLine. Lines end at either '\n' or '\r', so
// "a\r\nb\n" is delivered as "a" and "b".
void deliver(Stream& s, std::string_view data, const ToolOptions& options) {
    keep(*s.kept, data);
    if (!options.onLine)
        return;
    s.pending.append(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.pending.size(); ++i)
        if (s.pending[i] == '\n' || s.pending[i] == '\r') {
            // The empty piece between the '\r' and '\n' of "\r\n", or between blank lines, is not
            // delivered.
            if (i > start)
                options.onLine(std::string_view(s.pending).substr(start, i - start), s.error);
            start = i + 1;
        }
    // What is left is the start of a line whose end has not been read yet; the next chunk
    // continues it.
    s.pending.erase(0, start);
    // A line that has run past KeptBytes without ending is dropped whole rather than grown
    // further.
    if (s.pending.size() > KeptBytes)
        s.pending.clear();
}

// Blocks until the tool is reaped, retrying when a signal interrupts the wait. A tool ended by
// signal 9 gives 128 + 9 = 137.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for the tool, which has closed its output, to end; stopping ends it first.
int waitFor(pid_t pid, const std::stop_token& stop) {
    // A pidfd becomes readable when the process ends, so poll wakes at once. If pidfd_open fails,
    // the handle is empty and poll with no descriptors just sleeps the 100 ms.
    const core::FileDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Any waitpid error other than an interruption is reported as a tool ended by SIGKILL,
        // 137.
        if (ended < 0 && errno != EINTR)
            return 128 + SIGKILL;
        // -1 tells runTool the stop came while the tool was still running, so runTool must end it
        // itself.
        if (stop.stop_requested())
            return -1;
        pollfd fd{handle.get(), POLLIN, 0}; // no handle: a plain wait of a moment
        ::poll(&fd, handle ? 1 : 0, 100);
    }
}

// SIGTERM first, then 50 checks 20 ms apart (about a second). Only then SIGKILL and a blocking
// wait, so the tool is reaped on both paths.
void endTool(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) { // a tool given SIGTERM ends within moments; else SIGKILL
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(20'000);
    }
    ::kill(pid, SIGKILL);
    waitFor(pid);
}

} // namespace

// Trailing newlines and spaces are trimmed, the last line is taken, and only what follows its last
// ": " is kept. For example, "tool: in.mkv: Invalid data\n" gives "Invalid data". A timeout wins
// over any message.
std::string ToolResult::reason(std::string_view fallback) const {
    std::string_view text = errors;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    const auto lineStart = text.find_last_of("\r\n");
    std::string_view line = lineStart == std::string_view::npos ? text : text.substr(lineStart + 1);
    if (const auto colon = line.rfind(": "); colon != std::string_view::npos)
        line = line.substr(colon + 2);
    if (timedOut)
        return "it took too long";
    return line.empty() ? std::string(fallback) : std::string(line);
}

bool haveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    return core::findProgram(name, path ? path : "").has_value();
}

ToolResult runTool(const std::vector<std::string>& argv, const ToolOptions& options) {
    const char* searchPath = std::getenv("PATH");
    // argv.at(0) throws std::out_of_range on an empty argv before anything is opened.
    const auto program = core::findProgram(argv.at(0), searchPath ? searchPath : "");
    if (!program)
        throw core::IoError("Cannot start", argv.at(0), core::errnoText(ENOENT));

    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> copies = argv;
    // args points into `copies`, which must stay alive until execv; execv needs the trailing null.
    std::vector<char*> args;
    for (std::string& a : copies)
        args.push_back(a.data());
    args.push_back(nullptr);
    const std::string file = program->native();
    const core::FileDescriptor devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    int ends[2];
    // All pipe ends are close-on-exec, so the tool gets only the copies dup2 puts at 0, 1 and 2,
    // since dup2 clears that flag on its target.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        core::throwIoError("Cannot start", file, errno);
    core::FileDescriptor outIn(ends[0]), outOut(ends[1]);
    if (::pipe2(ends, O_CLOEXEC) != 0)
        core::throwIoError("Cannot start", file, errno);
    core::FileDescriptor errIn(ends[0]), errOut(ends[1]);
    if (::pipe2(ends, O_CLOEXEC) != 0)
        core::throwIoError("Cannot start", file, errno);
    // Above the numbers the files given to the tool take, which must not overwrite it.
    core::FileDescriptor reportIn(ends[0]),
        reportOut(::fcntl(ends[1], F_DUPFD_CLOEXEC, FirstToolFd + 64));
    ::close(ends[1]);
    if (!reportOut)
        core::throwIoError("Cannot start", file, errno);
    // Taken before fork so the child can tell whether its parent is still the one that started it.
    const pid_t parent = ::getpid();
    // Copies above the numbers the tool gets them at, so that no dup2 below overwrites another.
    std::vector<core::FileDescriptor> given;
    for (const int fd : options.inherit) {
        given.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, FirstToolFd + 64));
        if (!given.back())
            core::throwIoError("Cannot start", file, errno);
    }
    // Filled in before fork, so the child only has to call setrlimit.
    rlimit space{};
    if (options.addressSpace)
        space.rlim_cur = space.rlim_max = *options.addressSpace;

    const pid_t pid = ::fork();
    if (pid < 0)
        core::throwIoError("Cannot start", file, errno);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the parent died before prctl took hold
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr); // a caller may block signals in its threads
        ::dup2(devNull.get(), 0);
        ::dup2(outOut.get(), 1);
        ::dup2(errOut.get(), 2);
        for (std::size_t i = 0; i < given.size(); ++i)
            ::dup2(given[i].get(), FirstToolFd + static_cast<int>(i)); // without FD_CLOEXEC
        if (options.addressSpace)
            ::setrlimit(RLIMIT_AS, &space);
        ::execv(file.c_str(), args.data());
        // errno is saved before write can change it.
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(reportOut.get(), &error, sizeof error);
        ::_exit(127);
    }
    // The parent closes its own write ends. Otherwise the pipes would never report end of file,
    // and the loop below would never end.
    outOut.reset();
    errOut.reset();
    reportOut.reset();
    given.clear();
    int error = 0;
    // The report pipe's write end is close-on-exec, so a successful exec closes it and this read
    // returns 0. A failed exec writes its errno here. The read blocks until one of the two
    // happens.
    if (::read(reportIn.get(), &error, sizeof error) == sizeof error) {
        waitFor(pid);
        core::throwIoError("Cannot start", file, error);
    }

    ToolResult result;
    Stream streams[2] = {{std::move(outIn), false, {}, &result.output},
                         {std::move(errIn), true, {}, &result.errors}};
    // With no time limit the deadline is the latest time point, which is never passed.
    const auto deadline = options.timeLimit ? std::chrono::steady_clock::now() + *options.timeLimit
                                            : std::chrono::steady_clock::time_point::max();
    char buffer[16384];
    while (streams[0].fd || streams[1].fd) {
        // Stop and deadline are looked at once per round, so at most about 100 ms after poll plus
        // the reads.
        if (options.stop.stop_requested()) {
            endTool(pid);
            throw Cancelled{};
        }
        if (std::chrono::steady_clock::now() > deadline) {
            endTool(pid);
            result.timedOut = true;
            // The status is set to 137 rather than taken from the tool, which endTool has already
            // reaped.
            result.exitStatus = 128 + SIGKILL;
            return result;
        }
        // `order` maps each poll slot back to its stream, since closed streams are left out and
        // the slots shift.
        pollfd fds[2];
        nfds_t count = 0;
        Stream* order[2];
        for (Stream& s : streams)
            if (s.fd) {
                fds[count] = {s.fd.get(), POLLIN, 0};
                order[count++] = &s;
            }
        // A poll failure other than an interruption leaves the loop, and the tool is then waited
        // for.
        if (::poll(fds, count, 100) < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; i < count; ++i) {
            // POLLHUP still gets a read: data may remain, and a read of 0 marks the end.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                deliver(*order[i], std::string_view(buffer, static_cast<std::size_t>(got)),
                        options);
            else if (got == 0 || errno != EINTR)
                order[i]->fd.reset();
        }
    }
    // Both pipes are closed here, but the tool may still be running; the wait can still be
    // stopped.
    result.exitStatus = waitFor(pid, options.stop);
    // Stopped: a Ctrl+C in a terminal also ends the tool, which is no failure of its own.
    if (result.exitStatus < 0 || options.stop.stop_requested()) {
        if (result.exitStatus < 0)
            endTool(pid);
        throw Cancelled{};
    }
    return result;
}

} // namespace maker
