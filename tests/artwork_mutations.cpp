// SPDX-License-Identifier: MIT
// Starts the window (artwork_start) on random mutations of a real artwork set, each in a process
// of its own under an address-space limit: none may crash, hang, end badly or show more than
// one box. usage: artwork_mutations ARTWORK_START COUNT [SEED]
// A failing set is kept and its folder named, to run again by hand.
#include "artwork_set.hpp"
#include "core/disc_layout.hpp"

#include <QImage>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace {

// As a viewer's machine might be short of memory; Qt and the window fit well inside.
constexpr rlim_t AddressSpace = rlim_t{1} << 30;
constexpr auto StartLimit = std::chrono::seconds(20);

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One random change of the kinds that damage files: flipped bits, bytes set to values that
// make lengths and sizes extreme, cuts, insertions and repeated ranges. Pictures often get their
// checksums made right again, so the change reaches the decoder; their header is hit often.
void mutate(std::string& bytes, bool picture, std::mt19937& rng) {
    auto below = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(rng() % n); };
    auto position = [&] {
        if (picture && bytes.size() > 33 && rng() % 4 == 0)
            return 8 + below(25); // the header chunk
        return below(bytes.size());
    };
    const int changes = 1 + int(rng() % 4);
    for (int k = 0; k < changes; ++k) {
        switch (rng() % 6) {
        case 0: // bits
            if (!bytes.empty())
                bytes[position()] ^= char(1u << (rng() % 8));
            break;
        case 1: { // an extreme 32-bit value
            static const std::uint32_t values[] = {0,          1,          0x7fffffff, 0x80000000,
                                                   0xffffffff, 0x0000ffff, 0x00010000, 60000};
            const std::uint32_t v = values[rng() % std::size(values)];
            const std::size_t at = position();
            for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                bytes[at + i] = char(v >> (24 - 8 * i));
            break;
        }
        case 2: // cut short
            bytes.resize(below(bytes.size() + 1));
            break;
        case 3: { // random bytes in
            std::string noise(1 + below(16), '\0');
            for (char& c : noise)
                c = char(rng());
            bytes.insert(position(), noise);
            break;
        }
        case 4: { // a range repeated
            const std::size_t from = position();
            const std::size_t length = below(std::min<std::size_t>(bytes.size() - from, 4096));
            bytes.insert(position(), bytes.substr(from, length));
            break;
        }
        case 5: { // a range gone
            const std::size_t from = position();
            bytes.erase(from, below(std::min<std::size_t>(bytes.size() - from, 256)));
            break;
        }
        }
    }
    if (picture && rng() % 2 == 0)
        fixPngChecksums(bytes);
}

struct Outcome {
    bool ok;
    int boxes;
    std::string what;
};

Outcome start(const fs::path& probe, const fs::path& disc) {
    int out[2];
    if (::pipe(out) != 0)
        return {false, 0, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2); // Qt's warnings too: shown only with a failure
        ::close(out[0]);
        ::close(out[1]);
#ifndef __SANITIZE_ADDRESS__ // its shadow memory needs terabytes of address space
        const rlimit limit{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        if (::chdir(disc.c_str()) == 0)
            ::execl(probe.c_str(), probe.c_str(), (disc / ".discfront/artwork").c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string printed;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    for (;;) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, std::size_t(got));
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(out[0]);
            return {false, 0, "hung"};
        }
        ::usleep(5000);
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, std::size_t(got));
    ::close(out[0]);
    int boxes = 0;
    for (std::size_t at = 0; (at = printed.find("error box: ", at)) != std::string::npos; ++at)
        ++boxes;
    if (WIFSIGNALED(status))
        return {false, boxes,
                std::string("killed by ") + strsignal(WTERMSIG(status)) + ":\n" + printed};
    if (WEXITSTATUS(status) != 0)
        return {false, boxes,
                "ended with status " + std::to_string(WEXITSTATUS(status)) + ":\n" + printed};
    if (boxes > 1)
        return {false, boxes, std::to_string(boxes) + " boxes:\n" + printed};
    return {true, boxes, printed};
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: artwork_mutations ARTWORK_START COUNT [SEED]\n");
        return 2;
    }
    const fs::path probe = fs::absolute(argv[1]);
    const int count = std::atoi(argv[2]);
    const unsigned seed = argc == 4 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1u;

    std::string pattern = (fs::temp_directory_path() / "artwork-mutations-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path scratch = pattern;
    const fs::path pristine = scratch / "pristine";
    writeArtworkSet(pristine);
    // A logo frame, so that a tick that comes before the run ends shows it and says nothing.
    const fs::path frame = scratch / "frame.bmp";
    QImage square(layout::FrameSize, layout::FrameSize, QImage::Format_RGB32);
    square.fill(Qt::darkBlue);
    square.save(QString::fromStdString(frame.native()), "BMP");
    const char* files[] = {layout::BackgroundFile.data(), layout::CreditsFile.data(),
                           layout::TitleFile.data(), layout::CreditsTextFile.data()};

    std::mt19937 rng(seed);
    int failures = 0, withBox = 0;
    for (int i = 0; i < count; ++i) {
        const fs::path disc = scratch / ("disc" + std::to_string(i));
        fs::create_directories(disc / "a");
        fs::copy_file(frame, disc / "a/frame000.bmp");
        fs::create_directories(disc / "mpeg/li");
        const fs::path artwork = disc / ".discfront/artwork";
        fs::create_directories(artwork.parent_path());
        fs::copy(pristine, artwork);
        // Mostly one file, sometimes all of them.
        const bool all = rng() % 8 == 0;
        const std::size_t one = rng() % 8 < 6 ? rng() % 2 : 2 + rng() % 2; // pictures more often
        for (std::size_t f = 0; f < std::size(files); ++f) {
            if (!all && f != one)
                continue;
            std::string bytes = readAll(artwork / files[f]);
            mutate(bytes, f < 2, rng);
            writeAll(artwork / files[f], bytes);
        }
        const Outcome outcome = start(probe, disc);
        withBox += outcome.boxes > 0;
        if (!outcome.ok) {
            ++failures;
            std::printf("FAILED %s (seed %u, run %d): %s\n", disc.c_str(), seed, i,
                        outcome.what.c_str());
        } else {
            fs::remove_all(disc);
        }
    }
    std::printf("artwork mutations: %d started, %d with one box, %d failed (seed %u)\n", count,
                withBox, failures, seed);
    if (failures == 0)
        fs::remove_all(scratch);
    return failures == 0 ? 0 : 1;
}
