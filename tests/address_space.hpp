// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Caps this process's address space at what it maps now plus `headroom` bytes, so a case that
// would read or allocate without bound fails with bad_alloc instead of taking the machine.
// ctest runs each test in a process of its own, so the cap ends with the test.
void capAddressSpace(std::size_t headroom);
