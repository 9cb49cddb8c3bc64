// SPDX-License-Identifier: MIT
#include "core/elf_interpreter.hpp"

#include "core/file_bytes.hpp"

#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace core {

namespace {

template <typename Header, typename ProgramHeader>
std::optional<std::filesystem::path> interpreterOf(int fd) {
    Header header{};
    if (!readExactlyAt(fd, &header, sizeof header, 0) ||
        header.e_phentsize != sizeof(ProgramHeader))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader entry{};
        if (!readExactlyAt(fd, &entry, sizeof entry,
                           header.e_phoff + std::uint64_t{i} * sizeof entry))
            return std::nullopt;
        if (entry.p_type != PT_INTERP)
            continue;
        // The name with its NUL, no longer than a path can be.
        if (entry.p_filesz < 2 || entry.p_filesz > PATH_MAX)
            return std::nullopt;
        std::string name(entry.p_filesz, '\0');
        if (!readExactlyAt(fd, name.data(), name.size(), entry.p_offset) || name.back() != '\0')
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
    if (!readExactlyAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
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
