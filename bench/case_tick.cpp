// SPDX-License-Identifier: MIT
// The logo's tick on a disc that writes its frames folder "A" against the same disc writing it
// "a", both with a root of many entries, ticking in turn in one process. A name matched without
// regard to case is remembered, so neither tick lists the root. Run in a disc's root: its
// frames are copied. Usage: bench_case_tick [TICKS] [ROOT_ENTRIES] (2000, 100000).
#include "scratch_folder.hpp"
#include "show_exposed.hpp"
#include "stats.hpp"

#include "core/disc.hpp"
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A disc whose frames folder is named `frames`, beside `entries` empty files in its root.
fs::path makeDisc(const fs::path& under, const char* frames, const fs::path& source, int entries) {
    const fs::path root = under / (std::string("disc-") + frames);
    fs::create_directories(root / "mpeg/li");
    fs::copy(source, root / frames);
    for (int i = 0; i < entries; ++i) {
        const std::string name = (root / ("entry" + std::to_string(i))).native();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return root;
}

struct Window {
    std::unique_ptr<TApplication> application;
    TForm1* form = nullptr;
};

Window open(const fs::path& root) {
    Window w{std::make_unique<TApplication>(root)};
    w.application->SetErrorBox([](const QString& message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(1);
    });
    startUp(*w.application);
    w.form = Form1;
    w.form->Timer1->SetEnabled(false); // only the bench ticks
    showExposed(*w.form);
    return w;
}

void tick(TForm1& form) {
    form.Timer1Timer(nullptr);
    form.Image1->repaint();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int entries = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string platform = QGuiApplication::platformName().toStdString();

    const core::Disc here(fs::current_path());
    const fs::path source = here.resolve("\\a", core::Entry::Folder);
    const auto scratch = makeScratchFolder("case");
    if (!scratch)
        return 1;
    const fs::path work = *scratch;
    const fs::path lower = makeDisc(work, "a", source, entries);
    const fs::path upper = makeDisc(work, "A", source, entries);

    Window a = open(lower);
    Window A = open(upper);
    // Both walk the frames one by one; they share the unit's frame index, so each tick shows
    // the next frame, on one disc or the other.
    FrameStep = 1;
    FrameIndex = -FrameStep;
    for (int i = 0; i < 2 * a.form->flb1->Count(); ++i) // one untimed cycle each
        tick(i % 2 ? *A.form : *a.form);

    std::vector<double> ticksLower, ticksUpper, resolveLower, resolveUpper;
    for (int i = 0; i < n; ++i) {
        const auto one = [&](Window& w, std::vector<double>& out) {
            out.push_back(elapsed<std::micro>([&] { tick(*w.form); }));
            QCoreApplication::processEvents();
        };
        if (i % 2) {
            one(A, ticksUpper);
            one(a, ticksLower);
        } else {
            one(a, ticksLower);
            one(A, ticksUpper);
        }
        resolveLower.push_back(elapsed<std::micro>(
            [&] { a.application->Disc().resolve("\\a", core::Entry::Folder); }));
        resolveUpper.push_back(elapsed<std::micro>(
            [&] { A.application->Disc().resolve("\\a", core::Entry::Folder); }));
    }
    // What each tick cost when the name was matched by listing the root every time.
    std::vector<double> scans;
    for (int i = 0; i < 20; ++i)
        scans.push_back(elapsed<std::micro>([&] {
            DIR* dir = ::opendir(upper.c_str());
            while (::readdir(dir)) {
            }
            ::closedir(dir);
        }));

    const double tl = median(ticksLower), tu = median(ticksUpper);
    std::printf("  %-9s tick on \"A\" %.1f us, on \"a\" %.1f us (medians of %d, root of %d "
                "entries)\n",
                platform.c_str(), tu, tl, n, entries);
    std::printf("  %-9s   Disc::resolve(\"\\a\"): %.2f us on \"A\", %.2f us on \"a\"; listing the "
                "root once takes %.0f us\n",
                platform.c_str(), median(resolveUpper), median(resolveLower), median(scans));
    printRow(("tick, frames folder \"A\" vs \"a\", " + platform).c_str(), "us", tu, tl, "<= 1.1");

    A.form->close();
    a.form->close();
    fs::remove_all(work);
    return 0;
}
