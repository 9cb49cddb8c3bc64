// SPDX-License-Identifier: MIT
// make(): the disc built in a hidden folder beside OUT, put in place only when whole.
#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "maker/artwork_files.hpp"
#include "maker/disc_image.hpp"
#include "maker/disc_manifest.hpp"
#include "maker/disc_plan.hpp"
#include "maker/disc_videos.hpp"
#include "maker/file_copy.hpp"
#include "maker/free_space.hpp"
#include "maker/leftovers.hpp"
#include "maker/logo_frames.hpp"
#include "maker/parallel.hpp"
#include "maker/sizes.hpp"
#include "maker/start_files.hpp"
#include "maker/tool_run.hpp"
#include "maker/volume_label.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

// Serialises the events of the steps that run side by side, and tells the time left of each.
class Reporter {
public:
    explicit Reporter(const Events& events) : events_(events) {}

    void line(std::string_view text) {
        std::lock_guard lock(guard_);
        if (events_.onStep)
            events_.onStep(text);
    }

    std::function<void(double)> step(std::string name) {
        const auto start = std::chrono::steady_clock::now();
        return [this, name = std::move(name), start](double fraction) {
            Progress p{name, std::clamp(fraction, 0.0, 1.0), std::nullopt};
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (p.fraction > 0.02 && elapsed > 0.5)
                p.secondsLeft = elapsed * (1 - p.fraction) / p.fraction;
            std::lock_guard lock(guard_);
            if (events_.onProgress)
                events_.onProgress(p);
        };
    }

private:
    const Events& events_;
    std::mutex guard_;
};

// Removes what this run made unless it is kept: nothing half-made is ever left behind.
class Scratch {
public:
    void add(fs::path path) { paths_.push_back(std::move(path)); }
    void keep() { paths_.clear(); }
    ~Scratch() {
        for (const auto& path : paths_) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }

private:
    std::vector<fs::path> paths_;
};

void makeFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        core::throwIoError("Cannot make folder", folder, errno);
}

std::uintmax_t treeBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            bytes += entry.file_size();
    return bytes;
}

void putVideos(const Plan& plan, const fs::path& disc, Reporter& report, std::stop_token stop) {
    writeVideos(plan, disc, toolJobs(), report.step("Copying videos"),
                report.step("Converting videos"), stop);
    std::size_t written = 0;
    for (const auto& video : plan.videos)
        if (!video.copied)
            ++written;
    report.line("Copied " + std::to_string(plan.videos.size() - written) + " videos" +
                (written ? ", wrote " + std::to_string(written) + " as MPEG" : ""));
}

// Puts the new disc in OUT in one step: swapped with the old disc, or renamed where none was.
void putInPlace(const Plan& plan, const fs::path& made, Scratch& scratch) {
    const std::string out = plan.inputs.out.native();
    if (plan.outExists) {
        // Checked again: the publisher may have put something there since the checks.
        std::error_code error;
        if (!fs::is_empty(plan.out, error)) {
            if (!fs::exists(plan.out / MarkerFile))
                throw std::runtime_error(out + ": is no longer empty; not replacing it");
            if (const auto foreign = foreignEntry(plan.out))
                throw std::runtime_error(foreignMessage(plan.inputs.out, *foreign));
        }
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, plan.out.c_str(), RENAME_EXCHANGE) != 0)
            throw std::runtime_error(out + ": cannot be replaced: " + core::errnoText(errno));
        // `made` now holds the old disc, which scratch removes.
        return;
    }
    if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, plan.out.c_str(), RENAME_NOREPLACE) != 0)
        throw std::runtime_error(out + ": cannot be made: " + core::errnoText(errno));
    scratch.keep();
}

} // namespace

Installation Installation::beside(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    const fs::path starter = fs::path(layout::ProgramFolder) / "start-player";
    if (fs::exists(folder / "disc-bundle")) // a build tree
        return {folder / "disc-bundle", folder / "disc-bundle" / starter,
                folder / "maker" / "DMPEG"};
    const fs::path data = folder / DISCFRONT_MAKER_DATA;
    return {data / "disc-bundle", data / "disc-bundle" / starter, data / "DMPEG"};
}

namespace {

// make(), with the hidden folder it builds in named in `building` as soon as it is claimed.
Made makeBeside(const Plan& plan, const Events& events, std::stop_token stop, fs::path& building) {
    Reporter report(events);
    auto atStep = [&](std::string_view step) {
        if (events.atStep)
            events.atStep(step);
    };
    removeLeftovers(plan.out);
    if (plan.iso)
        removeLeftovers(*plan.iso);
    removeOldScratch();
    // Checked again: the disks may have filled up since the inputs were checked.
    if (const auto lacking = spaceProblems(plan); !lacking.empty())
        throw std::runtime_error(lacking.front().message);

    Scratch scratch;
    const Claimed claimed = claimFolderBeside(plan.out, plan.inputs.out.native());
    const fs::path& disc = claimed.path;
    scratch.add(disc);
    building = disc;

    // The logo is made on its own core while the files are copied.
    const fs::path frames = disc / layout::underRoot(layout::LogoFolder);
    makeFolder(frames);
    std::stop_source logoStop;
    std::stop_callback forward(stop, [&] { logoStop.request_stop(); });
    auto logo = std::async(std::launch::async, [&] {
        return makeLogoFrames(plan, frames, report.step("Logo"), logoStop.get_token());
    });
    struct StopLogo { // a failure of the copies must not wait for the whole logo
        std::stop_source& source;
        std::future<std::string>& future;
        ~StopLogo() {
            if (future.valid()) {
                source.request_stop();
                future.wait();
            }
        }
    } stopLogo{logoStop, logo};

    report.line("Copying the program");
    copyTree(plan.installation.bundle, disc, stop);
    atStep("program");
    const fs::path program = disc / layout::ProgramFolder;
    if (hasArtwork(plan.inputs)) {
        report.line("Converting the artwork");
        const fs::path artwork = program / layout::ArtworkFolder;
        makeFolder(artwork);
        writeArtwork(plan, artwork, stop);
    }
    // The player shares the videos' folder: the window finds "\\MPEG\\DMPEG" in "mpeg" whatever
    // the case, and one folder on the disc is plainer than two that differ by case.
    const fs::path player = disc / layout::underRoot(layout::VideosParent) /
                            fs::path(layout::underRoot(layout::Player)).filename();
    makeFolder(player.parent_path());
    const InputFile theirs = openAsSeen(plan, plan.player, "--player");
    try {
        copyFile(theirs, player, 0755, {}, stop);
    } catch (const core::IoError& e) {
        throw std::runtime_error("--player " + plan.player.native() +
                                 ": cannot be copied: " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("--player " + plan.player.native() + ": " + e.what());
    }
    putVideos(plan, disc, report, stop);
    atStep("videos");
    report.line(logo.get());
    atStep("logo");

    const std::vector<std::string> startFiles = writeStartFiles(disc);
    writeManifest(disc);
    ::chmod(disc.c_str(), 0755);

    Made made{plan.inputs.out, plan.inputs.iso, {}};
    Scratch isoScratch;
    fs::path isoMade;
    Claimed isoClaimed;
    if (plan.iso) {
        const std::string label = volumeLabel(plan.inputs.title.value_or("discfront"));
        report.line("Writing the disc image " + plan.inputs.iso->native() + " (volume " + label +
                    ")");
        std::string name =
            (plan.iso->parent_path() / ("." + plan.iso->filename().native() + ".making.XXXXXX"))
                .native();
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            throw std::runtime_error("--iso " + plan.inputs.iso->native() +
                                     ": cannot be made: " + core::errnoText(errno));
        ::close(fd);
        isoMade = name;
        isoScratch.add(isoMade);
        writeDiscImage(disc, isoMade, plan.inputs.title.value_or("discfront"),
                       "--iso " + plan.inputs.iso->native(), startFiles, report.step("Disc image"),
                       stop);
        ::chmod(isoMade.c_str(), 0644);
        atStep("image");
    }
    if (stop.stop_requested())
        throw Cancelled{};

    putInPlace(plan, disc, scratch);
    atStep("exchanged");
    if (plan.iso) {
        if (::rename(isoMade.c_str(), plan.iso->c_str()) != 0)
            throw std::runtime_error("--iso " + plan.inputs.iso->native() +
                                     ": cannot be put in place: " + core::errnoText(errno));
        isoScratch.keep();
    }
    std::string summary =
        "Made " + plan.inputs.out.native() + " (" + humanSize(treeBytes(plan.out)) + ")";
    if (plan.iso)
        summary +=
            " and " + plan.inputs.iso->native() + " (" + humanSize(fs::file_size(*plan.iso)) + ")";
    made.summary.push_back(summary);
    report.line(summary);
    for (const auto& video : plan.videos)
        if (!video.copied) {
            const std::string line = video.source.native() + " is " + video.onDisc.native() + ": " +
                                     videoTreatment(video);
            made.summary.push_back(line);
            report.line(line);
        }
    for (const auto& warning : plan.leftOut) {
        made.summary.push_back(warning);
        report.line(warning);
    }
    return made;
}

// The publisher knows OUT, not the hidden folder beside it: a message about a file of the new
// disc names the file in OUT.
std::string namedInOut(std::string message, const fs::path& building, const fs::path& out) {
    const std::string hidden = building.native(), shown = out.native();
    if (hidden.empty())
        return message;
    for (auto at = message.find(hidden); at != std::string::npos;
         at = message.find(hidden, at + shown.size()))
        message.replace(at, hidden.size(), shown);
    return message;
}

} // namespace

Made make(const Plan& plan, const Events& events, std::stop_token stop) {
    fs::path building;
    try {
        return makeBeside(plan, events, stop, building);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(namedInOut(e.what(), building, plan.inputs.out));
    }
}

} // namespace maker
