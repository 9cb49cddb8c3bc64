// SPDX-License-Identifier: MIT
#include "address_space.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

AddressSpaceCap::AddressSpaceCap(std::size_t headroom) {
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
