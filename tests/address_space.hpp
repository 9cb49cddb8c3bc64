// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <sys/resource.h>

// Caps this process's address space at what it maps now plus `headroom` bytes, so a case that
// would read or allocate without bound fails with bad_alloc instead of taking the machine.
// The cap ends with the scope: the tests also run as one process, where a cap left behind
// starves the tests that follow. From then on the process's large allocations always take new
// mappings, so the headroom counts them even where earlier tests left free space in the heap.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(std::size_t headroom);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit previous_{};
};
