// SPDX-License-Identifier: MIT
#include "core/file_bytes.hpp"

#include "core/io_error.hpp"
#include "core/posix_handles.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace core {

std::string readFileBytes(const std::filesystem::path& file) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throwIoError("Cannot open file", file, errno);

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwIoError("Cannot read file", file, errno);
    if (S_ISDIR(st.st_mode))
        throwIoError("Cannot read file", file, EISDIR);

    std::string bytes;
    bytes.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwIoError("Cannot read file", file, errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace core
