// SPDX-License-Identifier: MIT
// Opening a large folder in the browser: the directory list entering a folder of N subfolders,
// and the video list a folder of N videos, each up to its rows painted, against a plain
// std::filesystem listing of the same folder sorted by name without regard to case.
// Usage: bench_list_fill [N...] (default 1000 10000 100000); makes its folders under $TMPDIR.
#include "scratch_folder.hpp"
#include "show_exposed.hpp"
#include "stats.hpp"

#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The baseline: what any program must do to show a folder's entries in order.
std::vector<std::string> plainListing(const fs::path& folder, bool folders) {
    // Each entry's type is read through `is_directory`, so a symbolic link counts as whatever it
    // points to.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory() == folders)
            names.push_back(entry.path().filename().string());
    // Names compare byte by byte after `tolower`; for example "Clip 10" and "clip 2" match through
    // "clip ", then '1' < '2' puts "Clip 10" first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    return names;
}

// N entries named as a publisher would: mixed case, numbered, in no particular order.
void populate(const fs::path& folder, int n, bool folders) {
    fs::create_directories(folder);
    for (int i = 0; i < n; ++i) {
        // Because 7919 is prime, `k` visits every number below `n` once whenever `n` is not a
        // multiple of 7919; for n = 1000, i = 1 gives 919 and i = 2 gives 838, so creation order
        // is scrambled. `i * 7919` stays within int for the default sizes.
        const int k = (i * 7919) % n;
        // Odd `k` gets the capitalised prefix, for example "Clip 919" beside "clip 838", or
        // "VIDEO-919.mpg" beside "video-838.mpg".
        const std::string name = (folders ? std::string(k % 2 ? "Clip " : "clip ")
                                          : std::string(k % 2 ? "VIDEO-" : "video-")) +
                                 std::to_string(k) + (folders ? "" : ".mpg");
        const fs::path path = folder / name;
        // Errors from mkdir and open are ignored, so an entry that cannot be made just leaves the
        // folder short, and the row check after the runs then fails.
        if (folders) {
            ::mkdir(path.c_str(), 0755);
        } else {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    std::vector<int> sizes;
    // `atoi` turns an argument that is not a number into 0.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    const std::string platform = QGuiApplication::platformName().toStdString();

    const auto scratch = makeScratchFolder("list");
    if (!scratch)
        return 1;
    const fs::path root = *scratch;
    // The root gets a frames folder "a" and mpeg/li, the same layout bench_case_tick gives each
    // disc it makes, before TApplication is built on it.
    fs::create_directories(root / "a");
    fs::create_directories(root / "mpeg/li");

    TApplication Application(root);
    // Any error box ends the bench with status 1 instead of waiting on a dialog.
    Application.SetErrorBox([](const QString& message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(1);
    });
    startUp(Application);
    // The timer is stopped so that its ticks never land inside a timed step.
    Form1->Timer1->SetEnabled(false);
    showExposed(*Form1);
    Form1->Label3Click(Form1->Label3); // the browser, as a user opens it
    // Pending events are drained so that the browser is fully shown before the first measurement.
    QCoreApplication::processEvents();
    TDirectoryListBox& dirs = *Form1->DLB;
    TFileListBox& videos = *Form1->flb2;

    for (const int n : sizes) {
        const fs::path folders = root / ("folders" + std::to_string(n));
        const fs::path files = root / ("videos" + std::to_string(n));
        populate(folders, n, true);
        populate(files, n, false);
        // Larger folders get fewer runs, for example n = 10000 gives 15 runs and n = 100000 gives
        // 7.
        const int runs = n >= 100000 ? 7 : n >= 10000 ? 15 : 41;

        std::vector<double> plainFolders, openFolders, plainFiles, openFiles;
        for (int r = 0; r < runs; ++r) {
            // Each measured from the root, in alternating order, so neither always goes first.
            const auto enterFolders = [&] {
                // Going back to the root and draining events happens outside the timed part, so
                // every timed entry starts from the same list and leaves no queued work behind.
                dirs.SetDirectory(root);
                QCoreApplication::processEvents();
                openFolders.push_back(elapsed<std::milli>([&] {
                    dirs.SetDirectory(folders);
                    // `repaint` paints synchronously, so the timed span includes drawing the
                    // visible rows and not just filling the model.
                    dirs.viewport()->repaint();
                }));
            };
            const auto enterFiles = [&] {
                videos.SetDirectory(root.string());
                QCoreApplication::processEvents();
                openFiles.push_back(elapsed<std::milli>([&] {
                    videos.SetDirectory(files.string());
                    videos.viewport()->repaint();
                }));
            };
            const auto plainOfFolders = [&] {
                plainFolders.push_back(elapsed<std::milli>([&] { plainListing(folders, true); }));
            };
            const auto plainOfFiles = [&] {
                plainFiles.push_back(elapsed<std::milli>([&] { plainListing(files, false); }));
            };
            // Odd runs put the widget first and even runs the plain listing, so any cache warmed
            // by one step favours each side equally often.
            if (r % 2) {
                enterFolders();
                plainOfFolders();
                enterFiles();
                plainOfFiles();
            } else {
                plainOfFolders();
                enterFolders();
                plainOfFiles();
                enterFiles();
            }
        }
        // This is checked once, after the last run: the directory list must hold the n subfolders
        // plus two more rows, and the video list exactly n files.
        if (dirs.model()->rowCount() != n + 2 || videos.Count() != n) {
            std::fprintf(stderr, "the lists hold %d and %d rows, not %d\n",
                         dirs.model()->rowCount(), videos.Count(), n);
            return 1;
        }
        const double pf = median(plainFolders), of = median(openFolders);
        const double pv = median(plainFiles), ov = median(openFiles);
        std::printf("  %-9s %6d subfolders: directory list %.2f ms, plain listing %.2f ms\n",
                    platform.c_str(), n, of, pf);
        std::printf("  %-9s %6d videos:     video list %.2f ms, plain listing %.2f ms\n",
                    platform.c_str(), n, ov, pv);
        // Each row passes the widget's median first and the plain listing's second, with the goal
        // "<= 1.5".
        printRow(("open " + std::to_string(n) + " subfolders, " + platform).c_str(), "ms", of, pf,
                 "<= 1.5");
        printRow(("open " + std::to_string(n) + " videos, " + platform).c_str(), "ms", ov, pv,
                 "<= 1.5");
        std::fflush(stdout);
    }
    // The directory list is moved out of the scratch folders before they are removed.
    dirs.SetDirectory(root);
    fs::remove_all(root);
    return 0;
}
