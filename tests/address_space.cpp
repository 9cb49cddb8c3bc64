// SPDX-License-Identifier: MIT
#include "address_space.hpp"

#include <fstream>
#include <malloc.h>
#include <stdexcept>
#include <string>

AddressSpaceCap::AddressSpaceCap(std::size_t headroom) {
    // malloc raises its threshold for new mappings after large blocks are freed, and then
    // serves blocks of megabytes from free heap space the cap does not see; a fixed threshold
    // keeps every block of 128 KiB or more a mapping of its own.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::ifstream status("/proc/self/status");
    std::size_t mappedKiB = 0;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            mappedKiB = std::stoull(line.substr(7));
    if (mappedKiB == 0)
        throw std::runtime_error("cannot read VmSize from /proc/self/status");
    getrlimit(RLIMIT_AS, &previous_);
    const rlim_t cap = mappedKiB * 1024 + headroom;
    if (previous_.rlim_cur != RLIM_INFINITY && previous_.rlim_cur <= cap)
        return;
    rlimit limit = previous_;
    limit.rlim_cur = cap;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("cannot cap the address space");
}

AddressSpaceCap::~AddressSpaceCap() {
    setrlimit(RLIMIT_AS, &previous_);
}
