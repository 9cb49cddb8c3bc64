// SPDX-License-Identifier: MIT
#include "core/file_bytes.hpp"

#include "core/io_error.hpp"
#include "core/posix_handles.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

std::string sizeText(std::size_t bytes) {
    // MiB is used only for exact multiples of 1 MiB: 4194304 shows as "4 MiB", 1500000 as "1500000
    // bytes".
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void throwTooLarge(const std::filesystem::path& file, std::size_t maxBytes) {
    throw IoError("Cannot read file", file, "it is larger than " + sizeText(maxBytes));
}

} // namespace

FileDescriptor openRegularFile(const std::filesystem::path& opened, std::size_t maxBytes,
                               const std::filesystem::path& shownAs) {
    // `file` only names the file in messages; the open always uses `opened`.
    const std::filesystem::path& file = shownAs.empty() ? opened : shownAs;
    // Non-blocking: opening a FIFO would otherwise wait for a writer, forever.
    FileDescriptor fd(::open(opened.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        throwIoError("Cannot open file", file, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwIoError("Cannot read file", file, errno);
    if (S_ISDIR(st.st_mode))
        throwIoError("Cannot read file", file, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw IoError("Cannot read file", file, "it is not a regular file");
    // A claimed size of 0 passes here, since /proc files report 0; readOpenFile enforces the bound
    // while it reads.
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        throwTooLarge(file, maxBytes);
    return fd;
}

std::string readFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    return readOpenFile(openRegularFile(file, maxBytes), file, maxBytes);
}

std::string readOpenFile(const FileDescriptor& fd, const std::filesystem::path& file,
                         std::size_t maxBytes) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwIoError("Cannot read file", file, errno);

    std::string bytes;
    // Reserving the claimed size avoids regrowing; a negative size reserves nothing.
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    char buffer[65536];
    for (;;) {
        // Whole buffers, even near the bound: some /proc files refuse reads of odd sizes.
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwIoError("Cannot read file", file, errno);
        }
        // A file that grew, or that claimed no size, is caught here before it is kept.
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size())
            throwTooLarge(file, maxBytes);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool readExactlyAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < size) {
        // pread leaves the file offset alone, so the position advances only through `got`.
        const ssize_t n = ::pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero read means the file ended before `size` bytes; a failed read leaves errno set.
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace core
