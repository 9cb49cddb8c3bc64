// SPDX-License-Identifier: MIT
#include "core/launch_command.hpp"

#include "core/disc.hpp"
#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "core/posix_handles.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace core {

namespace {

// A word stays bare only when it is nonempty and free of characters a shell treats specially. Any
// other word is wrapped in single quotes, and each quote inside it is written as '\'' (close,
// escaped quote, reopen). So it's becomes 'it'\''s', and an empty word becomes ''.
std::string quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\n'\"\\$`;&|<>()*?[]#~!{}") == std::string::npos)
        return word;
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

std::string LaunchCommand::text() const {
    // The program is quoted like any argument, so a path with a space stays one word in the line.
    std::string line = quoted(program.native());
    for (const std::string& argument : arguments)
        line += " " + quoted(argument);
    return line;
}

LaunchCommand playerCommand(const Disc& disc, const std::filesystem::path& folder,
                            const std::string& file) {
    // The folder and the file name are joined byte for byte and handed over as a single argument
    // after the option.
    return {disc.resolve(layout::Player, Entry::File),
            {std::string(layout::PlayerOption), (folder / file).native()},
            disc.currentDirectory()};
}

void checkVideo(const Disc& disc, const std::filesystem::path& video) {
    // stat follows links, so a link is judged by the file it points to. A missing file throws with
    // the errno text.
    struct stat st {};
    if (::stat(video.c_str(), &st) != 0)
        throwIoError("Cannot play", video, errno);
    if (!S_ISREG(st.st_mode))
        throw IoError("Cannot play", video, "it is no longer a video file");
    // The on-disc check comes only after the path is known to exist as a regular file.
    disc.requireOnDisc("Cannot play", video);
}

LaunchCommand openCommand(const std::filesystem::path& target,
                          const std::filesystem::path& workingDirectory) {
    return {"xdg-open", {target.native()}, workingDirectory};
}

// Only a normal exit with status 1 to 4 gives a failure; a signal, 0 or any other status gives
// nothing. For example, status 3 gives noProgram true and the reason ending "no program is set up
// for this kind of file (exit status 3)".
std::optional<OpenerFailure> openerFailure(const std::filesystem::path& target, int waitStatus) {
    if (!WIFEXITED(waitStatus))
        return std::nullopt;
    const char* why = nullptr;
    switch (WEXITSTATUS(waitStatus)) {
    case 1:
        why = "it did not understand its arguments";
        break;
    case 2:
        why = "the file does not exist";
        break;
    case 3:
        why = "no program is set up for this kind of file";
        break;
    case 4:
        why = "the program set up for it failed";
        break;
    default:
        return std::nullopt;
    }
    return OpenerFailure{WEXITSTATUS(waitStatus) == 3,
                         "Cannot open \"" + target.native() + "\" with xdg-open: " + why +
                             " (exit status " + std::to_string(WEXITSTATUS(waitStatus)) + ")"};
}

std::optional<PlayerFailure> playerFailure(const std::filesystem::path& player,
                                           const std::filesystem::path& video, int waitStatus) {
    std::string how;
    // Exit 0 and PlayerToldViewerStatus (65) give nothing; any other status is reported with its
    // number.
    if (WIFEXITED(waitStatus)) {
        if (WEXITSTATUS(waitStatus) == 0 || WEXITSTATUS(waitStatus) == PlayerToldViewerStatus)
            return std::nullopt;
        how = "it ended with exit status " + std::to_string(WEXITSTATUS(waitStatus));
    } else if (WIFSIGNALED(waitStatus)) {
        // Only signals raised by the program's own fault (segmentation fault, bus error, illegal
        // instruction, arithmetic fault, abort, bad system call, trap) count as a crash. Others,
        // such as SIGTERM or SIGHUP, give nothing.
        const int signal = WTERMSIG(waitStatus);
        if (signal != SIGSEGV && signal != SIGBUS && signal != SIGILL && signal != SIGFPE &&
            signal != SIGABRT && signal != SIGSYS && signal != SIGTRAP)
            return std::nullopt;
        how = "it crashed (" + std::string(::strsignal(signal)) + ")";
    } else {
        return std::nullopt;
    }
    // Status 127 replaces the plain exit-status reason with one saying no program was found, and
    // sets noProgram.
    const bool noProgram = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 127;
    return PlayerFailure{
        noProgram, "\"" + player.native() + "\" could not play \"" + video.native() + "\": " +
                       (noProgram ? "it found no program to play it with (exit status 127)" : how)};
}

// The checks run cheapest first: stat, then access for execute permission, then opening the file
// to read its first four bytes.
std::optional<std::string> whyCannotRun(const std::filesystem::path& program) {
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0)
        return errnoText(errno);
    if (!S_ISREG(st.st_mode))
        return "it is not a program file";
    if (::access(program.c_str(), X_OK) != 0)
        return errnoText(errno);
    // Non-blocking and checked again once open: the file may have been swapped for a FIFO.
    const FileDescriptor fd(::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return errnoText(errno);
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return "it is not a program file";
    // Only the leading bytes are checked, for an ELF header or a #! line. A failed or empty read
    // leaves head empty, which gives "not a program for this system".
    char magic[4] = {};
    const ssize_t got = ::read(fd.get(), magic, sizeof magic);
    const std::string_view head(magic, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (head.starts_with("\x7f"
                         "ELF") ||
        head.starts_with("#!"))
        return std::nullopt;
    return "it is not a program for this system";
}

std::optional<std::filesystem::path> findProgram(const std::string& name,
                                                 const std::string& searchPath) {
    // The loop splits on ':' and runs while start <= size(), so a trailing empty entry is visited
    // (and skipped). For example, "/bin:/usr/bin" tries /bin/name, then /usr/bin/name, and the
    // first that whyCannotRun accepts is returned.
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        // When no ':' is left, end is size(), so start becomes size() + 1 and the loop ends.
        start = end + 1;
        if (folder.empty())
            continue; // an empty entry would mean the current directory: not searched
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!whyCannotRun(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace core
