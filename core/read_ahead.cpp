// SPDX-License-Identifier: MIT
#include "core/read_ahead.hpp"

#include "core/file_bytes.hpp"

#include <exception>
#include <fcntl.h>

namespace core {

void readAhead(const std::vector<std::filesystem::path>& files, std::size_t maxBytes) noexcept {
    for (const std::filesystem::path& file : files) {
        try {
            const FileDescriptor fd = openRegularFile(file, maxBytes);
            ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_WILLNEED);
        } catch (const std::exception&) {
            // Its reader meets the same failure and reports it.
        }
    }
}

} // namespace core
