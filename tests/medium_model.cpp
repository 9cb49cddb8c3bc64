// SPDX-License-Identifier: MIT
// What a start costs on a drive: replays the read requests a counting medium logged against the
// places the files lie on the image, and models the time a drive of the given speed and seek
// time needs for them. A request that does not follow the one before on the image (within a
// drive's own read-ahead of 64 KiB) is a seek.
//
// usage: medium_model LAYOUT LOG [--from PREFIX] [--before PREFIX] [--rate BYTES_PER_SECOND]
//                     [--seek SECONDS] [--request SECONDS]
//   --from, --before: only the requests from the first for a path starting with PREFIX, or
//   before it; --seek is what each seek costs, --request what every request costs (a stick);
//   LAYOUT: "block<TAB>size<TAB>path" per file (2048-byte blocks, as xorriso reports them);
//   LOG: the counting medium's log. Prints "requests N seeks N bytes N seconds S".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Place {
    long long start;
    long long size;
};

std::string field(std::istringstream& line) {
    std::string value;
    std::getline(line, value, '\t');
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s LAYOUT LOG [--from PREFIX] [--before PREFIX] [--rate B/s] "
                     "[--seek S] [--request S]\n",
                     argv[0]);
        return 2;
    }
    double rate = 15e6, seek = 0.1, request = 0;
    std::string from, before;
    for (int i = 3; i + 1 < argc; i += 2) {
        const double value = std::strtod(argv[i + 1], nullptr);
        if (std::strcmp(argv[i], "--before") == 0)
            before = argv[i + 1];
        else if (std::strcmp(argv[i], "--from") == 0)
            from = argv[i + 1];
        else if (std::strcmp(argv[i], "--request") == 0)
            request = value;
        else if (std::strcmp(argv[i], "--rate") == 0)
            rate = value;
        else if (std::strcmp(argv[i], "--seek") == 0)
            seek = value;
    }
    std::map<std::string, Place> places;
    std::ifstream layout(argv[1]);
    for (std::string text; std::getline(layout, text);) {
        std::istringstream line(text);
        const long long block = std::atoll(field(line).c_str());
        const long long size = std::atoll(field(line).c_str());
        places[field(line)] = {block * 2048, size};
    }
    std::ifstream log(argv[2]);
    long long requests = 0, seeks = 0, bytes = 0, end = 0, unknown = 0;
    for (std::string text; std::getline(log, text);) {
        std::istringstream line(text);
        field(line); // the time
        long long offset = std::atoll(field(line).c_str());
        long long size = std::atoll(field(line).c_str());
        const std::string path = field(line);
        if (!before.empty() && path.starts_with(before))
            break;
        if (!from.empty() && !path.starts_with(from))
            continue;
        from.clear();
        const auto place = places.find(path);
        if (place == places.end()) {
            ++unknown;
            continue;
        }
        if (offset >= place->second.size)
            continue; // the kernel asks past the end; a drive reads nothing there
        size = std::min(size, place->second.size - offset);
        const long long at = place->second.start + offset;
        if (requests == 0 || at < end || at - end >= 65536)
            ++seeks;
        else
            bytes += at - end;
        bytes += size;
        end = at + size;
        ++requests;
    }
    std::printf("requests %lld seeks %lld bytes %lld seconds %.2f\n", requests, seeks, bytes,
                static_cast<double>(bytes) / rate + static_cast<double>(seeks) * seek +
                    static_cast<double>(requests) * request);
    if (unknown > 0)
        std::fprintf(stderr, "medium_model: %lld requests for files not in the layout\n", unknown);
    return 0;
}
