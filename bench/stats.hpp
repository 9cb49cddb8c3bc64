// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// How long `op` took on the steady clock, in `Unit`s of a second (std::micro, std::milli).
template <typename Unit> double elapsed(const std::function<void()>& op) {
    const auto start = std::chrono::steady_clock::now();
    op();
    return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// One line of run.sh's closing table: what, its value, the baseline's, their ratio, the goal.
inline void printRow(const char* what, const char* unit, double value, double baseline,
                     const char* goal) {
    std::printf("row|%s|%.3f %s|%.3f %s|%.2f|%s\n", what, value, unit, baseline, unit,
                value / baseline, goal);
}
