// SPDX-License-Identifier: MIT
#include "core/script_start.hpp"

#include "core/elf_interpreter.hpp"
#include "core/io_error.hpp"
#include "core/posix_handles.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace core {

namespace {

// Only space and tab count as blanks around the interpreter and its argument; a NUL is handled on
// its own by the parser.
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The first bytes of a regular file, without blocking on anything that is not one.
std::string readHead(const std::filesystem::path& file) {
    // O_NONBLOCK keeps a FIFO or device from hanging the open before fstat rejects it, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throwIoError("Cannot start", file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw IoError("Cannot start", file, "it is not a program file");
    }
    // The head holds at most InterpreterLineLimit bytes. Short reads and EINTR repeat the read,
    // while end of file or an error stops it. The string then shrinks to what was read, so a
    // 10-byte script yields 10 bytes.
    std::string head(InterpreterLineLimit, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    return head;
}

// A native program without execute bits, run by the dynamic loader its header names; that maps
// it as the kernel would, which a medium mounted without exec forbids all the same. Only the
// system's own loader runs it: a header may name any program of the host.
LaunchCommand throughLoader(const LaunchCommand& command, const std::string& why) {
    // Every later check reads this one descriptor, so they all see the same file.
    const FileDescriptor fd(::open(command.program.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        throwIoError("Cannot start", command.program, errno);
    const FileDescriptor self(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    // The machine check runs only when /proc/self/exe opens. A foreign file that names a loader
    // gets its own message instead of the loader check's.
    if (self && !sameMachine(fd.get(), self.get()) && elfInterpreter(fd.get()))
        throw IoError("Cannot start", command.program,
                      "it is a program for another kind of computer");
    const auto loader = elfInterpreter(fd.get());
    // A header that names no loader fails with the reason whyCannotRun gave for the program.
    if (!loader)
        throw IoError("Cannot start", command.program, why);
    if (!isSystemLoader(*loader))
        throw IoError("Cannot start", command.program,
                      "its header names \"" + loader->native() +
                          "\" as its loader, which is not this system's dynamic loader");
    struct statvfs medium {};
    // When fstatvfs fails, the mount check is skipped and the start goes ahead.
    if (::fstatvfs(fd.get(), &medium) == 0 && (medium.f_flag & ST_NOEXEC))
        throw IoError("Cannot start", command.program,
                      "its medium is mounted without permission to run programs");
    if (const auto loaderWhy = whyCannotRun(*loader))
        throw IoError("Cannot start", command.program,
                      "its loader \"" + loader->native() + "\" cannot run: " + *loaderWhy);
    // The loader gets the program's path first, then the original arguments: /d/app with {"-x"}
    // becomes loader {"/d/app", "-x"}, in the same working directory.
    LaunchCommand viaLoader{*loader, {command.program.native()}, command.workingDirectory};
    viaLoader.arguments.insert(viaLoader.arguments.end(), command.arguments.begin(),
                               command.arguments.end());
    return viaLoader;
}

} // namespace

std::optional<InterpreterLine> parseInterpreterLine(std::string_view head) {
    head = head.substr(0, InterpreterLineLimit);
    if (!head.starts_with("#!"))
        return std::nullopt;
    // The line is what follows "#!" up to the first newline.
    std::string_view line = head.substr(2);
    if (const auto newline = line.find('\n'); newline != std::string_view::npos) {
        line = line.substr(0, newline);
    } else {
        // No line end within the limit: only an interpreter name followed by a blank or NUL
        // is known whole; the argument is cut before the last byte, as the kernel cuts it.
        line = line.substr(0, InterpreterLineLimit - 3);
        // The line must hold a non-blank byte followed later by a blank or NUL, so a name running
        // to the cut is rejected.
        const auto name = line.find_first_not_of(" \t");
        if (name == std::string_view::npos ||
            line.find_first_of(std::string_view(" \t\0", 3), name) == std::string_view::npos)
            return std::nullopt;
    }
    // Trailing blanks are dropped first. A line of only blanks, such as "#!   \n", then has no
    // name and yields nothing.
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    const auto name = line.find_first_not_of(" \t");
    if (name == std::string_view::npos)
        return std::nullopt;
    line.remove_prefix(name);
    // The name ends at the first space, tab or NUL.
    const auto end = line.find_first_of(std::string_view(" \t\0", 3));
    InterpreterLine parsed{std::string(line.substr(0, end)), std::nullopt};
    // A NUL right after the name ends the line, so there is no argument. Otherwise the rest is one
    // argument, inner blanks included: "#! /bin/sh -e -x" gives "/bin/sh" and "-e -x".
    if (end != std::string_view::npos && line[end] != '\0') {
        std::string_view argument = line.substr(end);
        argument.remove_prefix(std::min(argument.find_first_not_of(" \t"), argument.size()));
        // Anything after a NUL inside the argument is dropped.
        argument = argument.substr(0, argument.find('\0'));
        if (!argument.empty())
            parsed.argument = std::string(argument);
    }
    return parsed;
}

LaunchCommand runnableCommand(const LaunchCommand& command) {
    // When whyCannotRun gives no reason, the command comes back unchanged.
    const auto why = whyCannotRun(command.program);
    if (!why)
        return command;
    struct stat st {};
    // stat follows links. A missing or non-regular program fails with the reason whyCannotRun
    // gave.
    if (::stat(command.program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw IoError("Cannot start", command.program, *why);
    const std::string head = readHead(command.program);
    // The magic bytes choose the route: ELF goes through the loader, "#!" through the interpreter,
    // and anything else fails.
    if (head.starts_with("\x7f"
                         "ELF"))
        return throughLoader(command, *why);
    if (!head.starts_with("#!"))
        throw IoError("Cannot start", command.program, *why);

    const auto line = parseInterpreterLine(head);
    if (!line)
        throw IoError("Cannot start", command.program,
                      "its first line names no interpreter the system can use");
    // A relative name would be looked up in the working directory, wherever that is.
    const std::filesystem::path interpreter = line->interpreter;
    if (!interpreter.is_absolute())
        throw IoError("Cannot start", command.program,
                      "its interpreter \"" + line->interpreter + "\" is not a full path");
    // The interpreter is only checked, not resolved again, so it must be runnable itself.
    if (const auto interpreterWhy = whyCannotRun(interpreter))
        throw IoError("Cannot start", command.program,
                      "its interpreter \"" + line->interpreter +
                          "\" cannot run: " + *interpreterWhy);

    // The arguments are the line's argument, then the script, then the original arguments:
    // "#!/bin/sh -e" in /d/run.sh with {"a"} becomes /bin/sh {"-e", "/d/run.sh", "a"}.
    LaunchCommand viaInterpreter{interpreter, {}, command.workingDirectory};
    if (line->argument)
        viaInterpreter.arguments.push_back(*line->argument);
    viaInterpreter.arguments.push_back(command.program.native());
    viaInterpreter.arguments.insert(viaInterpreter.arguments.end(), command.arguments.begin(),
                                    command.arguments.end());
    return viaInterpreter;
}

} // namespace core
