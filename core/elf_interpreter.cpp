// SPDX-License-Identifier: MIT
#include "core/elf_interpreter.hpp"

#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace core {

namespace {

bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

template <typename Header, typename ProgramHeader>
std::optional<std::filesystem::path> interpreterOf(int fd) {
    Header header{};
    if (!readAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(ProgramHeader))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader entry{};
        if (!readAt(fd, &entry, sizeof entry, header.e_phoff + std::uint64_t{i} * sizeof entry))
            return std::nullopt;
        if (entry.p_type != PT_INTERP)
            continue;
        // The name with its NUL, no longer than a path can be.
        if (entry.p_filesz < 2 || entry.p_filesz > PATH_MAX)
            return std::nullopt;
        std::string name(entry.p_filesz, '\0');
        if (!readAt(fd, name.data(), name.size(), entry.p_offset) || name.back() != '\0')
            return std::nullopt;
        name.pop_back();
        if (name.find('\0') != std::string::npos || !name.starts_with('/'))
            return std::nullopt;
        return std::filesystem::path(name);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> elfInterpreter(int fd) {
    unsigned char ident[EI_NIDENT] = {};
    if (!readAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const unsigned char nativeOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeOrder)
        return std::nullopt;
    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        return interpreterOf<Elf64_Ehdr, Elf64_Phdr>(fd);
    case ELFCLASS32:
        return interpreterOf<Elf32_Ehdr, Elf32_Phdr>(fd);
    default:
        return std::nullopt;
    }
}

} // namespace core
