// SPDX-License-Identifier: MIT
#include "maker/input_file.hpp"

#include "maker/disc_plan.hpp"

#include "core/io_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

// Picks the reason for a file type other than a regular file. Folder, FIFO, device (character or
// block) and socket are tested in that order, and anything else gets the general wording.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Both seconds and nanoseconds must match. A write within the same second is then still caught
// wherever the file system keeps nanoseconds.
bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

InputFile InputFile::open(const fs::path& file) {
    // An inode of 0 marks the file as unchecked. reopen then follows links and skips every
    // comparison with what was seen, keeping only the path.
    return reopen({file, 0, 0, 0, {}, {}, {}});
}

InputFile InputFile::reopen(const SeenFile& seen) {
    const bool checked = seen.inode != 0;
    // Only what the check saw is followed: a file it saw is opened at its real path, where a
    // link put in its place since is refused, and a FIFO or device never blocks the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (checked ? O_NOFOLLOW : 0);
    // O_NONBLOCK lets the open of a FIFO with no writer return at once. The fstat type test below
    // then refuses it, so nothing blocks.
    core::FileDescriptor fd(::open(seen.real.c_str(), flags));
    if (!fd) {
        // errno is saved first, because the lstat below may overwrite it.
        const int error = errno;
        struct stat link {};
        if (error == ELOOP && checked)
            throw std::runtime_error("it changed after it was checked: it is now a link");
        // ENOENT while the name itself still exists means the name leads to nothing that exists.
        if (error == ENOENT && ::lstat(seen.real.c_str(), &link) == 0)
            throw std::runtime_error("cannot be read: it is a link to nothing");
        if (error == ENOENT && checked)
            throw std::runtime_error("it changed after it was checked: it is gone");
        throw std::runtime_error("cannot be read: " + core::errnoText(error));
    }
    struct stat s {};
    if (::fstat(fd.get(), &s) != 0)
        throw std::runtime_error("cannot be read: " + core::errnoText(errno));
    // The type is judged on the open descriptor. It is therefore the type of the file actually
    // being read, not of whatever the name points to later.
    if (!S_ISREG(s.st_mode))
        throw std::runtime_error(checked ? std::string("it changed after it was checked: ") +
                                               kindOf(s.st_mode)
                                         : std::string("cannot be read: ") + kindOf(s.st_mode));
    // format, codec and real are carried over from seen. Identity, size and time come from the
    // descriptor.
    SeenFile now = seen;
    now.device = s.st_dev;
    now.inode = s.st_ino;
    now.bytes = static_cast<std::uintmax_t>(s.st_size);
    now.modified = s.st_mtim;
    // A different device or inode means something was put at the path, for example by a rename
    // over it.
    if (checked && (now.device != seen.device || now.inode != seen.inode))
        throw std::runtime_error("it changed after it was checked: another file is in its place");
    // Same identity but a new size or modification time means the file was written in place.
    if (checked && (now.bytes != seen.bytes || !sameTime(now.modified, seen.modified)))
        throw std::runtime_error("it changed after it was checked: it was written to since");
    // O_NONBLOCK stays: it changes nothing for a regular file.
    return InputFile(std::move(fd), std::move(now));
}

SeenFile InputFile::record() const {
    // The file itself, whatever link or folder led to it.
    SeenFile recorded = seen_;
    std::error_code error;
    // The /proc/self/fd link names the file the descriptor holds. If reading it fails or gives no
    // absolute path, the given path made absolute is used instead.
    const fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd_.get()), error);
    recorded.real = !error && real.is_absolute() ? real : fs::absolute(seen_.real);
    return recorded;
}

void InputFile::unchanged(const fs::path& path) const {
    struct stat s {};
    // The size and time are compared through the descriptor, so a name swapped meanwhile cannot
    // hide a write to this file.
    if (::fstat(fd_.get(), &s) != 0 || static_cast<std::uintmax_t>(s.st_size) != seen_.bytes ||
        !sameTime(s.st_mtim, seen_.modified))
        throw std::runtime_error("it changed while it was read: it was written to meanwhile");
    // With no path, only the descriptor is checked. runFfmpeg calls it this way.
    if (path.empty())
        return;
    struct stat named {};
    // stat follows links, so the name passes as long as whatever it leads to is still the same
    // device and inode.
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != seen_.device ||
        named.st_ino != seen_.inode)
        throw std::runtime_error("it changed while it was read: another file is in its place");
}

std::string InputFile::head(std::size_t bytes) const {
    std::string head(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        // pread reads at an explicit offset, so the descriptor's shared offset is left untouched
        // for other readers.
        const ssize_t n =
            ::pread(fd_.get(), head.data() + got, bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("cannot be read: " + core::errnoText(errno));
        got += static_cast<std::size_t>(n);
        // Example: with bytes 512 and a 100-byte file, the first pread gives 100. got is then less
        // than 512, so the loop ends and head is cut to 100.
        if (n == 0 || got < bytes) // short: the end of a regular file
            break;
    }
    head.resize(got);
    return head;
}

InputFile openAsSeen(const Plan& plan, const fs::path& file, std::string_view option) {
    try {
        const auto seen = plan.seen.find(file);
        // A file the check recorded in plan.seen is reopened strictly; any other file is opened
        // plainly. A failure gets the option and path put in front, as in "--logo /a/x.png: it is
        // a socket, not a regular file".
        return seen == plan.seen.end() ? InputFile::open(file) : InputFile::reopen(seen->second);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(option) + " " + file.native() + ": " + e.what());
    }
}

std::vector<std::string> toolInput(const InputFile& file, int slot) {
    std::vector<std::string> args;
    const std::string& format = file.seen().format;
    if (!format.empty()) {
        // A demuxer list such as "mov,mp4" is cut at its first comma, giving "-f mov".
        args = {"-f", format.substr(0, format.find(','))};
        // image2 knows a picture's codec by its file name, which a descriptor lacks.
        if (format == "image2" && !file.seen().codec.empty())
            args.insert(args.end(), {"-c:v", file.seen().codec});
    }
    // Slot 1 reads /proc/self/fd/4 when FirstToolFd is 3. The slot must match the descriptor's
    // place in the tool's inherit list.
    args.insert(args.end(), {"-i", "file:/proc/self/fd/" + std::to_string(FirstToolFd + slot)});
    return args;
}

} // namespace maker
