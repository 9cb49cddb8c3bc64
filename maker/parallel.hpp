// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace maker {

// Calls work(i) for every i below `count` on up to `jobs` threads. The first exception thrown is
// rethrown once all have stopped; the others are left to finish the item they are on.
template <typename Work> void forEachParallel(std::size_t count, unsigned jobs, Work work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex guard;
    auto run = [&] {
        for (std::size_t i; !failed && (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(guard);
                if (!first)
                    first = std::current_exception();
                failed = true;
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        const unsigned extra = std::min<std::size_t>(std::max(jobs, 1u), count) - (count ? 1 : 0);
        for (unsigned t = 0; t < extra; ++t)
            threads.emplace_back(run);
        run();
    }
    if (first)
        std::rethrow_exception(first);
}

// Both cores of a small machine, or as many as there are.
inline unsigned toolJobs() {
    return std::max(2u, std::thread::hardware_concurrency());
}

} // namespace maker
