// SPDX-License-Identifier: MIT
// check(): every input looked at before anything is written, every problem listed at once.
#include "maker/disc_manifest.hpp"
#include "maker/disc_plan.hpp"
#include "maker/disc_videos.hpp"
#include "maker/file_checks.hpp"
#include "maker/free_space.hpp"
#include "maker/input_file.hpp"
#include "maker/media_probe.hpp"
#include "maker/parallel.hpp"
#include "maker/picture_check.hpp"
#include "maker/plain_files.hpp"
#include "maker/ready_frames.hpp"
#include "maker/tool_run.hpp"

#include "core/disc_layout.hpp"
#include "core/file_mask.hpp"
#include "core/name_order.hpp"
#include "core/player_route.hpp"
#include "core/posix_handles.hpp"
#include "core/video_names.hpp"

#include <algorithm>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

// A folder of photos need not fill the screen: this many names, then how many more.
constexpr std::size_t LeftOutNamed = 10;

// What ffprobe and a decode make of a picture given as the logo or as artwork.
struct PictureLook {
    // The ffprobe result for the picture. It stays default when the file could not be opened,
    // because the probe runs only inside the look.
    MediaInfo info;
    std::optional<std::string> damaged; // checked when ffprobe reads it as one picture
    // The reason from lookAtFile: the file could not be opened, or it no longer matches what was
    // opened. When this is set, `info` and `damaged` may still hold what the tools said, so
    // callers test it first.
    std::optional<std::string> unreadable;
    // The record of the opened file, with format and codec added from the probe. Callers copy it
    // into plan_.seen only when none of the three fields above reports a problem.
    SeenFile seen;
};
using PictureLooks = std::map<fs::path, PictureLook>;

// Opens `file`, lets `look` read it by its name (ffmpeg knows some formats by their ending
// alone), then makes sure the name still leads to the file opened, unchanged: what was looked at
// is the file make() will read, and `seen` records it. `look` returns false for a file it need
// not look at further. Returns why it cannot be read, or nothing.
template <typename Look>
std::optional<std::string> lookAtFile(const fs::path& file, SeenFile& seen, Look look) {
    // Every runtime_error from opening, looking or comparing becomes the returned reason, so one
    // bad file becomes one problem and does not end the check.
    try {
        const InputFile in = InputFile::open(file);
        // On false the unchanged() test and the record are skipped, so `seen` keeps whatever the
        // caller put in it.
        if (!look(in))
            return std::nullopt; // told from what was read that it is not wanted
        // The tools read the file by its name, not through `in`, so this comparison after the look
        // is what ties their answer to the opened file.
        in.unchanged(file);
        seen = in.record();
    } catch (const Cancelled&) {
        // A stop is passed on rather than reported as this file's problem.
        throw;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return std::nullopt;
}

// Probes `file`, and decodes it when ffprobe reads it as one picture, or whenever it reads it at
// all with `decodeAlways`.
PictureLook lookAtPicture(const fs::path& file, bool decodeAlways, std::stop_token stop) {
    PictureLook look;
    // The lambda ignores the opened handle and has ffprobe read by name. It always returns true,
    // so every picture that opens is compared and recorded.
    look.unreadable = lookAtFile(file, look.seen, [&](const InputFile&) {
        look.info = probeMedia(file, stop);
        // A decode only follows a probe that found no problem, so `damaged` and `info.problem` are
        // never both set by this function.
        if (!look.info.problem && (decodeAlways || look.info.still()))
            look.damaged = damagedPicture(file, stop);
        return true;
    });
    // Copied even when the file was unreadable; both stay empty if the probe never ran.
    look.seen.format = look.info.format;
    look.seen.codec = look.info.videoCodec;
    return look;
}

// Runs each check in order, adds to problems_ and warnings_, and fills plan_ as it goes. Later
// checks read what earlier ones set: plan_.out from out() is used by iso() and videos(), and
// probing_ from tools() turns off every check that needs ffprobe. run() moves its state out, so it
// must be called once.
class Checker {
public:
    // inputs_ keeps a reference, so `inputs` must outlive the Checker. check() meets this by
    // running it within one expression.
    Checker(const Inputs& inputs, const Installation& installation, std::stop_token stop)
        : inputs_(inputs), stop_(std::move(stop)) {
        plan_.inputs = inputs;
        plan_.installation = installation;
    }

    // lookAheadAtPictures() must come before videos() so the pictures are probed while the videos
    // are, and before logo() and artwork(), which take its result.
    Checked run() {
        tools();
        out();
        iso();
        lookAheadAtPictures();
        videos();
        logo();
        artwork();
        title();
        player();
        program();
        // spaceProblems() returns nothing while plan_.outParent is empty, so the space check is
        // skipped whenever out() returned early with a problem.
        for (Problem& lacking : spaceProblems(plan_))
            problems_.push_back(std::move(lacking));
        Checked result;
        // The accepted video sources are reported even when there are problems, for the caller to
        // show.
        for (const VideoFile& video : plan_.videos)
            result.videos.push_back(video.source);
        result.problems = std::move(problems_);
        result.warnings = std::move(warnings_);
        // Warnings do not block the plan; any problem leaves result.plan null.
        if (result.problems.empty())
            result.plan = std::make_shared<const Plan>(std::move(plan_));
        return result;
    }

private:
    // `index` says which one of a repeated option, such as the position of a --videos folder;
    // single inputs use 0.
    void problem(Input input, std::string message, std::size_t index = 0) {
        problems_.push_back({input, index, std::move(message)});
    }

    // Each missing tool gets its own problem. Either one missing turns probing off for the rest of
    // the run.
    void tools() {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!haveTool(tool)) {
                problem(Input::Setup, std::string(tool) +
                                          ": not found; it is needed to make the disc (Debian "
                                          "package ffmpeg)");
                probing_ = false;
            }
        // xorriso is looked for only when --iso was given.
        if (inputs_.iso && !haveTool("xorriso"))
            problem(Input::Setup,
                    "xorriso: not found; it is needed for --iso (Debian package xorriso)");
    }

    // Each failing test returns, so this gives at most one OUT problem, and plan_.out and
    // plan_.outParent stay empty unless every test passes.
    void out() {
        const fs::path& out = inputs_.out;
        const std::string name = out.native();
        if (name.empty())
            return problem(Input::Out, "the output folder (OUT) is empty");
        // A bare name such as "disc" has an empty parent, so "." is the folder tested.
        const fs::path given_parent = out.parent_path().empty() ? "." : out.parent_path();
        std::error_code error;
        // symlink_status reports a link as a link rather than as its target. On error the status
        // reads as not found, and OUT is treated as new.
        const auto status = fs::symlink_status(out, error);
        if (!fs::is_directory(given_parent))
            return problem(Input::Out, name + ": cannot be made: its folder " +
                                           out.parent_path().native() + " does not exist");
        if (fs::is_symlink(status))
            return problem(Input::Out, name + ": is a link; give the folder itself");
        if (fs::exists(status) && !fs::is_directory(status))
            return problem(Input::Out, name + ": exists and is not a folder; not replacing it");
        if (fs::is_directory(status)) {
            if (::access(out.c_str(), R_OK | X_OK) != 0)
                return problem(Input::Out, name + ": cannot be read: Permission denied");
            // A non-empty OUT is replaced only when it holds the marker file and foreignEntry()
            // finds nothing else there.
            if (!fs::is_empty(out, error)) {
                if (!fs::exists(out / MarkerFile))
                    return problem(Input::Out,
                                   name + ": exists and was not made by " + std::string(MakerName) +
                                       "; not replacing it (give a new or empty folder)");
                try {
                    if (const auto foreign = foreignEntry(out))
                        return problem(Input::Out, foreignMessage(out, *foreign));
                } catch (const std::exception& e) {
                    return problem(Input::Out, name + ": cannot be read whole: " + e.what());
                }
            }
            // An empty existing folder also counts as existing.
            plan_.outExists = true;
        }
        // Write access to the parent is needed even when OUT exists, since the new disc is built
        // beside it.
        if (::access(given_parent.c_str(), W_OK | X_OK) != 0)
            return problem(Input::Out, name + ": cannot be made in " + given_parent.native() +
                                           ": Permission denied");
        // weakly_canonical resolves the existing part of the path, because OUT itself may not
        // exist yet.
        plan_.out = fs::weakly_canonical(fs::absolute(out));
        plan_.outParent = plan_.out.parent_path();
    }

    // Like out(), this stops at the first failing test.
    void iso() {
        if (!inputs_.iso)
            return;
        const fs::path& iso = *inputs_.iso;
        const std::string what = "--iso " + iso.native();
        const fs::path parent = iso.parent_path().empty() ? "." : iso.parent_path();
        if (!fs::is_directory(parent))
            return problem(Input::Iso, what + ": cannot be made: its folder " +
                                           iso.parent_path().native() + " does not exist");
        if (::access(parent.c_str(), W_OK | X_OK) != 0)
            return problem(Input::Iso,
                           what + ": cannot be made in " + parent.native() + ": Permission denied");
        std::error_code error;
        const auto status = fs::symlink_status(iso, error);
        // An existing entry is replaced only if it is a regular file, not a link, that
        // isDiscImage() accepts.
        if (fs::exists(status) && (!fs::is_regular_file(status) || !isDiscImage(iso)))
            return problem(Input::Iso, what + ": exists and is not a disc image; not replacing it");
        plan_.iso = fs::weakly_canonical(fs::absolute(iso));
        // When out() failed, plan_.out is empty and the inside-OUT test is skipped.
        if (!plan_.out.empty() && within(*plan_.iso, plan_.out))
            return problem(Input::Iso, what + ": lies inside " + inputs_.out.native());
    }

    // First checks each folder in turn and gathers its files, then looks at all files in parallel,
    // then sorts them in order into videos, problems and left-out files.
    void videos() {
        if (inputs_.videos.empty())
            return problem(Input::Videos, "no videos: give at least one --videos DIR");
        // Keys are case-folded, so "Party" and "party" clash.
        std::map<std::string, std::string> names; // folded name on the disc -> the folder given
        std::map<std::pair<dev_t, ino_t>, std::string> folders; // each folder given, once
        const fs::path parent = core::layout::underRoot(core::layout::VideosParent);
        const fs::path player = core::layout::underRoot(core::layout::Player);
        // One file found below a folder. It is written only by the parallel job for its own index.
        struct Pending {
            std::size_t folder;
            fs::path shown;
            fs::path onDisc; // the folder on the disc, then the file's place in it
            std::optional<std::string> unreadable;
            MediaInfo info;
            SeenFile seen;
            bool plainlyNot = false; // not a video, told without ffprobe
        };
        std::vector<Pending> files;
        for (std::size_t i = 0; i < inputs_.videos.size(); ++i) {
            const fs::path& dir = inputs_.videos[i];
            const std::string what = "--videos " + dir.native();
            if (auto why = folderProblem(dir)) {
                problem(Input::Videos, what + ": " + *why, i);
                continue;
            }
            // The same folder by another spelling or through a link is still the same folder.
            struct stat st {};
            // If stat fails, this folder takes no part in the duplicate test.
            if (::stat(dir.c_str(), &st) == 0) {
                const auto [at, added] = folders.emplace(std::pair{st.st_dev, st.st_ino}, dir);
                if (!added) {
                    problem(Input::Videos,
                            what + ": is the same folder as " + at->second + "; give it once", i);
                    continue;
                }
            }
            const fs::path real = fs::canonical(dir);
            // Tested both ways, so OUT inside the folder and the folder inside OUT are both
            // refused.
            if (!plan_.out.empty() && (within(plan_.out, real) || within(real, plan_.out))) {
                problem(Input::Videos,
                        what + ": " + inputs_.out.native() + " lies inside it or it inside " +
                            inputs_.out.native() + "; give folders apart",
                        i);
                continue;
            }
            // The first folder always takes the disc's first-folder name; the others keep their
            // own. With --videos /a/trip --videos /b/party, the second becomes "party".
            const std::string name =
                i == 0 ? fs::path(core::layout::underRoot(core::layout::FirstVideoFolder))
                             .filename()
                             .native()
                       : real.filename().native();
            if (core::layout::isHidden(name)) {
                problem(Input::Videos,
                        what + ": its name starts with a dot, which hides it on the disc", i);
                continue;
            }
            // Compared without case against the last component of the player's path.
            if (core::equalNoCase(name, player.filename().native())) {
                problem(Input::Videos,
                        what + ": its name clashes with the disc's player " + player.native(), i);
                continue;
            }
            if (const auto [at, added] = names.emplace(core::foldCase(name), dir.native());
                !added) {
                problem(Input::Videos,
                        what + ": its name clashes with " + at->second + " (both become " +
                            (parent / name).native() + ")",
                        i);
                continue;
            }
            std::vector<fs::path> found;
            try {
                found = filesBelow(dir);
            } catch (const std::exception& e) {
                problem(Input::Videos, what + ": cannot be read whole: " + e.what(), i);
                continue;
            }
            // onDisc starts as parent/name/relative; discVideoPlaces() later settles the final
            // place.
            for (const fs::path& relative : found)
                files.push_back({i, dir / relative, parent / name / relative, {}, {}, {}, false});
        }
        // With a tool missing, no file is probed or sorted and plan_.videos stays empty; tools()
        // has already recorded the problem.
        if (!probing_)
            return;
        // Each job touches only files[k], so the jobs share no written state.
        forEachParallel(files.size(), toolJobs(), [&](std::size_t k) {
            Pending& file = files[k];
            const std::string fileName = file.shown.filename().native();
            // A file named as a video is always looked at: it is a video or a problem.
            const bool named = core::layout::hasVideoEnding(fileName);
            // A name that rules the file out spares opening it at all.
            if (!named && plainlyNotVideoByName(fileName)) {
                file.plainlyNot = true;
                return;
            }
            // fileProblem's reason is stored and checked in one step.
            if ((file.unreadable = fileProblem(file.shown)))
                return;
            file.unreadable = lookAtFile(file.shown, file.seen, [&](const InputFile& in) {
                // Only files not named as videos are judged by their first bytes, and those judged
                // not videos skip ffprobe.
                file.plainlyNot = !named && plainlyNotVideoByHead(in.head(PlainHeadBytes));
                if (!file.plainlyNot)
                    file.info = probeMedia(file.shown, stop_);
                // Returning false also skips the unchanged test and the record for a file that is
                // left out.
                return !file.plainlyNot;
            });
            file.seen.format = file.info.format;
            file.seen.codec = file.info.videoCodec;
        });

        // Each file is a video, a video that cannot be read, or something else left out.
        std::vector<std::size_t> videos(inputs_.videos.size(), 0);
        std::vector<std::vector<std::string>> leftOut(inputs_.videos.size());
        std::vector<std::size_t> accepted; // the files that are videos
        for (std::size_t k = 0; k < files.size(); ++k) {
            Pending& file = files[k];
            const std::string fileName = file.shown.filename().native();
            const bool named = core::layout::hasVideoEnding(fileName);
            const MediaInfo& info = file.info;
            // A moving video reads cleanly, is not one still picture, and is not a terminal, GIF
            // or APNG stream.
            const bool moving = !file.unreadable && !file.plainlyNot && !info.problem &&
                                !info.still() && info.format != "tty" && info.format != "gif" &&
                                info.format != "apng";
            // A file not named as a video and not moving is only left out with a warning. This
            // includes an unreadable one: it is never a problem.
            if (!moving && !named) {
                leftOut[file.folder].push_back(
                    file.shown.lexically_relative(inputs_.videos[file.folder]).native());
                continue;
            }
            // Reasons in order of precedence: cannot be read, then ffprobe's problem, then a
            // single picture.
            std::optional<std::string> why = file.unreadable;
            if (!why && info.problem)
                why = "not a video ffmpeg can read: " + *info.problem;
            else if (!why && !moving)
                why = "not a video: it is a single picture";
            if (why) {
                problem(Input::Videos, "--videos " + file.shown.native() + ": " + *why,
                        file.folder);
                continue;
            }
            ++videos[file.folder];
            accepted.push_back(k);
        }
        for (std::size_t i = 0; i < inputs_.videos.size(); ++i) {
            const std::string what = "--videos " + inputs_.videos[i].native();
            // Up to LeftOutNamed names are listed. With 13 files left out, ten are named, then
            // "and 3 more".
            if (!leftOut[i].empty()) {
                std::string list;
                for (std::size_t n = 0; n < leftOut[i].size() && n < LeftOutNamed; ++n)
                    list += (n ? ", " : "") + leftOut[i][n];
                if (leftOut[i].size() > LeftOutNamed)
                    list += " and " + std::to_string(leftOut[i].size() - LeftOutNamed) + " more";
                const std::string text = what + ": left out, not videos: " + list;
                warnings_.push_back({Input::Videos, i, text});
                plan_.leftOut.push_back(text);
            }
            // A folder that already has a problem gets no second message saying it holds no
            // videos.
            if (videos[i] == 0 && !problemFor(i))
                problem(Input::Videos, what + ": holds no videos", i);
        }
        // Named as the disc names them, folder by folder.
        std::vector<fs::path> given;
        for (const std::size_t k : accepted)
            given.push_back(files[k].onDisc);
        // places[n] is read as the place for given[n], in the order the videos were accepted.
        const std::vector<fs::path> places = core::layout::discVideoPlaces(given);
        for (std::size_t n = 0; n < accepted.size(); ++n) {
            const Pending& file = files[accepted[n]];
            VideoFile video;
            video.source = file.shown;
            video.onDisc = places[n];
            // The source size is set first because bytesOnDisc() receives this video; its answer
            // then replaces it.
            video.bytes = file.seen.bytes;
            plan_.seen[file.shown] = file.seen;
            video.pictureCodec = file.info.videoCodec;
            video.soundCodecs = file.info.audioCodecs;
            video.duration = file.info.duration;
            // A video is copied as it is only when its disc place was left unchanged and
            // copiedAsItIs() accepts its format and codecs.
            video.copied =
                places[n] == given[n] &&
                copiedAsItIs(file.info.format, file.info.videoCodec, file.info.audioCodecs);
            video.bytes = bytesOnDisc(video, file.info);
            plan_.videos.push_back(std::move(video));
        }
    }

    // A linear scan over the problems so far, matching --videos problems by folder index.
    bool problemFor(std::size_t folder) const {
        return std::any_of(problems_.begin(), problems_.end(), [&](const Problem& p) {
            return p.input == Input::Videos && p.index == folder;
        });
    }

    // The logo file and the artwork are looked at on a thread of their own while the videos are
    // probed, so that every core runs a tool and the checks take the time of the longer part.
    void lookAheadAtPictures() {
        // Without the tools nothing is started, and lookingAhead_ stays empty.
        if (!probing_)
            return;
        std::map<fs::path, bool> files; // -> decoded even when ffprobe sees more than one picture
        // A logo folder is not looked at ahead; logo() handles it.
        if (!inputs_.logo.empty() && !fs::is_directory(inputs_.logo))
            files[inputs_.logo];
        for (const auto& file : {inputs_.background, inputs_.credits})
            if (file)
                files[*file] = true;
        // Files with a plain file problem are dropped here. logo() and artwork() report those
        // themselves.
        std::erase_if(files, [](const auto& file) { return fileProblem(file.first).has_value(); });
        // The task captures copies of the list and the stop token, not this, so it touches no
        // Checker state.
        lookingAhead_ = std::async(std::launch::async, [files = std::move(files), stop = stop_] {
            PictureLooks looks;
            for (const auto& [file, decodeAlways] : files)
                looks[file] = lookAtPicture(file, decodeAlways, stop);
            return looks;
        });
    }

    // What was found of `file` ahead, or found now (when it changed to a readable file since).
    PictureLook lookAt(const fs::path& file) {
        // The first call waits for the task and keeps its map. get() empties the future, so later
        // calls read looks_.
        if (lookingAhead_.valid())
            looks_ = lookingAhead_.get();
        if (const auto found = looks_.find(file); found != looks_.end())
            return found->second;
        // A file that was not looked at ahead is looked at now, always with a decode.
        return lookAtPicture(file, true, stop_);
    }

    // A folder gives a picture sequence; a single file gives a still or a clip.
    void logo() {
        const fs::path& logo = inputs_.logo;
        if (logo.empty())
            return problem(Input::Logo, "no logo: give --logo FILE or --logo DIR");
        const std::string what = "--logo " + logo.native();
        if (fs::is_directory(logo)) {
            if (auto why = folderProblem(logo))
                return problem(Input::Logo, what + ": " + *why);
            std::vector<fs::path> pictures;
            // Subfolders are skipped, and a file with a problem is reported without stopping the
            // others.
            for (const std::string& name : entriesInOrder(logo)) {
                const fs::path file = logo / name;
                if (fs::is_directory(file))
                    continue;
                if (auto why = fileProblem(file))
                    problem(Input::Logo, "--logo " + file.native() + ": " + *why);
                else
                    pictures.push_back(file);
            }
            if (pictures.empty())
                return problem(Input::Logo, what + ": holds no pictures");
            // Set even when some pictures turn out to have problems; a problem withholds the plan
            // anyway.
            plan_.logoPictures = pictures;
            std::vector<std::optional<std::string>> why(pictures.size());
            std::vector<SeenFile> seen(pictures.size());
            // Ready frames are only opened and recorded, with no ffprobe. That is why this branch
            // runs even while probing is off.
            if (areReadyFrames(pictures)) {
                plan_.logoKind = LogoKind::ReadyFrames;
                for (std::size_t k = 0; k < pictures.size(); ++k)
                    why[k] =
                        lookAtFile(pictures[k], seen[k], [](const InputFile&) { return true; });
            } else {
                plan_.logoKind = LogoKind::Pictures;
                // Without the tools the kind is set and the pictures are left unchecked.
                if (!probing_)
                    return;
                forEachParallel(pictures.size(), toolJobs(), [&](std::size_t k) {
                    MediaInfo info;
                    std::optional<std::string> bad;
                    why[k] = lookAtFile(pictures[k], seen[k], [&](const InputFile&) {
                        info = probeMedia(pictures[k], stop_);
                        // A probe problem takes the place of a decode, so a picture ffprobe cannot
                        // read is never decoded.
                        bad = info.problem ? "not a picture ffmpeg can read: " + *info.problem
                                           : damagedPicture(pictures[k], stop_);
                        return true;
                    });
                    // A reason from opening or a change comes before what the tools found.
                    if (!why[k])
                        why[k] = bad;
                    seen[k].format = info.format;
                    seen[k].codec = info.videoCodec;
                });
            }
            // Problems are reported here, not in the jobs, so they keep the folder's order.
            for (std::size_t k = 0; k < pictures.size(); ++k)
                if (why[k])
                    problem(Input::Logo, "--logo " + pictures[k].native() + ": " + *why[k]);
                else
                    plan_.seen[pictures[k]] = seen[k];
            return;
        }
        if (auto why = fileProblem(logo))
            return problem(Input::Logo, what + ": " + *why);
        if (!probing_)
            return;
        const PictureLook look = lookAt(logo);
        const MediaInfo& info = look.info;
        if (look.unreadable)
            return problem(Input::Logo, what + ": " + *look.unreadable);
        if (info.problem)
            return problem(Input::Logo,
                           what + ": not a picture or video ffmpeg can read: " + *info.problem);
        // Damage counts only for a still logo; a clip is accepted whatever its decode said.
        if (info.still() && look.damaged)
            return problem(Input::Logo, what + ": " + *look.damaged);
        plan_.logoKind = info.still() ? LogoKind::Still : LogoKind::Clip;
        plan_.logoDuration = info.duration;
        plan_.seen[logo] = look.seen;
    }

    // Both artwork files get the same tests. Each one was decoded, since the look-ahead and
    // lookAt() decode artwork always.
    void artwork() {
        for (const auto& [input, option, file] :
             {std::tuple{Input::Background, "--background", inputs_.background},
              std::tuple{Input::Credits, "--credits", inputs_.credits}}) {
            if (!file)
                continue;
            const std::string what = std::string(option) + " " + file->native();
            if (auto why = fileProblem(*file)) {
                problem(input, what + ": " + *why);
                continue;
            }
            if (!probing_)
                continue;
            const PictureLook look = lookAt(*file);
            if (look.unreadable)
                problem(input, what + ": " + *look.unreadable);
            else if (look.info.problem)
                problem(input, what + ": not a picture ffmpeg can read: " + *look.info.problem);
            else if (look.damaged)
                problem(input, what + ": " + *look.damaged);
            else
                plan_.seen[*file] = look.seen;
        }
    }

    void title() {
        if (inputs_.title)
            if (auto why = core::layout::titleProblem(*inputs_.title))
                problem(Input::Title, "--title: " + *why);
        if (inputs_.creditsText)
            if (auto why = core::layout::creditsTextProblem(*inputs_.creditsText))
                problem(Input::CreditsText, "--credits-text: " + *why);
    }

    // With no --player the installed default is used. The HandOffPlayer value picks the
    // installation's hand-off player; any other value is taken as a path.
    void player() {
        const fs::path player = !inputs_.player ? plan_.installation.defaultPlayer
                                : *inputs_.player == HandOffPlayer
                                    ? plan_.installation.handOffPlayer
                                    : *inputs_.player;
        const std::string what = "--player " + player.native();
        std::optional<InputFile> in;
        try {
            // Any exception from opening or reading becomes the player's only problem.
            in.emplace(InputFile::open(player));
        } catch (const std::exception& e) {
            return problem(Input::Player, what + ": " + e.what());
        }
        std::string head;
        try {
            head = in->head(512);
        } catch (const std::exception& e) {
            return problem(Input::Player, what + ": " + e.what());
        }
        // isProgram() judges from at most the first 512 bytes.
        if (!core::layout::isProgram(head))
            return problem(Input::Player, what + ": is not a program (neither an ELF executable "
                                                 "nor a script starting with #!)");
        plan_.player = player;
        plan_.seen[player] = in->record();
        const fs::path discProgram =
            plan_.installation.bundle / core::layout::ProgramFolder / core::layout::ProgramName;
        // If the disc's program cannot be opened, the route check gets nothing for it; its result
        // is only ever a warning.
        const core::FileDescriptor disc(::open(discProgram.c_str(), O_RDONLY | O_CLOEXEC));
        if (auto why =
                core::playerRouteProblem(in->fd(), disc ? std::optional(disc.get()) : std::nullopt))
            warnings_.push_back(
                {Input::Player, 0, what + ": may not start on viewers' computers: " + *why});
    }

    void program() {
        const fs::path& bundle = plan_.installation.bundle;
        const fs::path program = bundle / core::layout::ProgramFolder / core::layout::ProgramName;
        // The program must be executable and the start script a regular file; either failing gives
        // one setup problem.
        if (::access(program.c_str(), X_OK) != 0 ||
            !fs::is_regular_file(bundle / core::layout::StartScript))
            problem(Input::Setup, bundle.native() +
                                      ": the disc's program is not there; build it (cmake --build "
                                      "BUILD --target disc-bundle) or install discfront");
    }

    const Inputs& inputs_;
    std::stop_token stop_;
    Plan plan_;
    // Cleared by tools() when ffmpeg or ffprobe is missing.
    bool probing_ = true;
    // Holds the look-ahead task until lookAt() first takes its result.
    std::future<PictureLooks> lookingAhead_;
    // Filled from lookingAhead_ on the first lookAt() call.
    PictureLooks looks_;
    std::vector<Problem> problems_;
    std::vector<Problem> warnings_;
};

} // namespace

// `foreign` is joined to `out` to show the full path of the entry found.
std::string foreignMessage(const fs::path& out, const fs::path& foreign) {
    return out.native() + ": holds " + (out / foreign).native() + ", which " +
           std::string(MakerName) +
           " did not make; not replacing it (move it away, or give another folder)";
}

// A new Checker per call, so run() is called only once on it.
Checked check(const Inputs& inputs, const Installation& installation, std::stop_token stop) {
    return Checker(inputs, installation, std::move(stop)).run();
}

} // namespace maker
