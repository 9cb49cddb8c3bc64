// SPDX-License-Identifier: MIT
#include "maker/window/library_making.hpp"

#include "maker/tool_run.hpp"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Progress comes far more often than a bar can show it.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

// Goes through QFile::encodeName, so the maker receives the path as local file-system bytes rather
// than converted from the QString's own encoding.
fs::path pathOf(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// An empty path becomes no path at all, so an input left blank is absent to the maker rather than
// an empty path.
std::optional<fs::path> optionalPath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return pathOf(path);
}

// Works the same way for texts: a blank title or credits text counts as not given.
std::optional<std::string> optionalText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

// Turns the maker's input into the window's row. Iso goes to Image. Out, Setup and any value not
// listed fall to Folder, whose row shows them.
Input windowInput(maker::Input input) {
    switch (input) {
    case maker::Input::Videos:
        return Input::Videos;
    case maker::Input::Logo:
        return Input::Logo;
    case maker::Input::Background:
        return Input::Background;
    case maker::Input::Credits:
        return Input::Credits;
    case maker::Input::CreditsText:
        return Input::CreditsText;
    case maker::Input::Title:
        return Input::Title;
    case maker::Input::Player:
        return Input::Player;
    case maker::Input::Iso:
        return Input::Image;
    case maker::Input::Out:
    case maker::Input::Setup:
        break;
    }
    return Input::Folder;
}

} // namespace

// Video folders keep the form's order. The logo is always passed as a path, even an empty one. The
// other optional inputs are absent when blank.
maker::Inputs makerInputs(const PublisherInputs& in, const QString& out) {
    maker::Inputs inputs;
    for (const QString& folder : in.videoFolders)
        inputs.videos.push_back(pathOf(folder));
    inputs.logo = pathOf(in.logo);
    inputs.background = optionalPath(in.background);
    inputs.credits = optionalPath(in.credits);
    inputs.title = optionalText(in.title);
    inputs.creditsText = optionalText(in.creditsText);
    inputs.player = optionalPath(in.player);
    inputs.iso = optionalPath(in.image);
    inputs.out = pathOf(out);
    return inputs;
}

// For "--logo a.gif: too small", the text after the option, trimmed, is "a.gif: too small" and
// goes to Logo. For "--title: too long", the leading colon is dropped as well, leaving "too long".
// A message that starts with no listed option goes whole to Folder.
Problem problemFromMessage(const QString& message) {
    static const struct {
        const char* option;
        Input input;
    } options[] = {{"--videos", Input::Videos},         {"--logo", Input::Logo},
                   {"--background", Input::Background}, {"--credits-text", Input::CreditsText},
                   {"--credits", Input::Credits},       {"--title", Input::Title},
                   {"--player", Input::Player},         {"--iso", Input::Image}};
    for (const auto& o : options) {
        const QString option = QString::fromLatin1(o.option);
        // The option must be followed by a space or a colon, so "--credits" never matches a
        // message starting "--credits-text".
        if (message.startsWith(option + u' ') || message.startsWith(option + u':')) {
            QString text = message.mid(option.size()).trimmed();
            if (text.startsWith(u':'))
                text = text.mid(1).trimmed();
            return {o.input, text};
        }
    }
    return {Input::Folder, message};
}

// The input comes from the maker's own tag. Only the text is taken from the message, with any
// leading option removed.
Problem windowProblem(const maker::Problem& problem) {
    return {windowInput(problem.input),
            problemFromMessage(QString::fromStdString(problem.message)).text};
}

LibraryMaking::LibraryMaking(maker::Installation installation, QObject* parent)
    : DiscMaking(parent), installation_(std::move(installation)) {}

// The installation's player is offered only if it is an existing file. Otherwise the result is
// empty, and the preview then plays with no player of its own.
QString LibraryMaking::carriedPlayer() const {
    const QString player = QFile::decodeName(installation_.defaultPlayer.c_str());
    return QFileInfo(player).isFile() ? player : QString();
}

// Both threads are joined here, in the body, while every member is still whole. A thread's last
// use of this object therefore comes before anything is destroyed.
LibraryMaking::~LibraryMaking() {
    // Each asked to stop and waited for; what they post after goes with this object.
    checker_ = {};
    worker_ = {};
}

void LibraryMaking::check(const PublisherInputs& in) {
    // Each check is numbered on the window's thread. Assigning an empty jthread asks the running
    // check to stop and joins it, so at most one check runs at a time. The inputs are copied into
    // the thread, so the form may keep changing while it reads.
    const int generation = ++checks_;
    checker_ = {}; // the older check stops
    checker_ = std::jthread([this, in, generation](std::stop_token stop) {
        Problems problems;
        QStringList videos;
        try {
            // Where the folder goes is the window's own problem until one is given.
            const maker::Checked checked =
                maker::check(makerInputs(in, in.folder), installation_, stop);
            for (const auto& video : checked.videos)
                videos << QFile::decodeName(video.c_str());
            for (const maker::Problem& p : checked.problems)
                if (!(p.input == maker::Input::Out && in.folder.isEmpty()))
                    problems.push_back(windowProblem(p));
            // Warnings travel with the problems but are marked, so they show as notes and do not
            // block Make.
            for (const maker::Problem& p : checked.warnings) {
                problems.push_back(windowProblem(p));
                problems.back().warning = true;
            }
        } catch (const maker::Cancelled&) {
            return;
        } catch (const std::exception& e) {
            // Any other failure becomes a problem on whichever input its message names.
            problems.push_back(problemFromMessage(QString::fromUtf8(e.what())));
        }
        // checks_ is read inside the posted call, on the window's thread where it is written. A
        // queued result from check 3 arriving after check 4 has begun compares 3 with 4 and is
        // dropped.
        post([this, generation, problems, videos] {
            if (generation == checks_)
                emit checked(problems, videos);
        });
    });
}

// Queued, so toldHere runs later in this object's thread, never on the worker. Qt skips the call
// if this object is gone by then.
void LibraryMaking::post(std::function<void()> toldHere) {
    QMetaObject::invokeMethod(this, std::move(toldHere), Qt::QueuedConnection);
}

// Only one run at a time: a second start while running returns at once. running_ is cleared only
// inside the posted done call.
void LibraryMaking::start(const PublisherInputs& in) {
    if (running_)
        return;
    running_ = true;
    worker_ = std::jthread([this, in](std::stop_token stop) {
        // An image alone: its folder is made aside and goes with the run.
        std::unique_ptr<QTemporaryDir> aside;
        QString out = in.folder;
        // With no folder given, the folder is made inside a temporary directory. It is removed
        // when `aside` goes out of scope, after the image has been made from it.
        if (out.isEmpty()) {
            aside = std::make_unique<QTemporaryDir>();
            out = aside->filePath(QStringLiteral("disc"));
        }
        // Each way the run ends goes through done, which resets running_ and emits finished on the
        // window's thread.
        const auto done = [this](bool made, QString summary, Problems problems) {
            post([this, made, summary, problems] {
                running_ = false;
                emit finished(made, summary, problems);
            });
        };
        try {
            // The run checks again, this time with the real output path. Any problem stops it
            // before anything is made.
            const maker::Checked checked = maker::check(makerInputs(in, out), installation_, stop);
            if (!checked.problems.empty()) {
                Problems problems;
                for (const maker::Problem& p : checked.problems)
                    problems.push_back(windowProblem(p));
                return done(false, QStringLiteral("Nothing was made."), problems);
            }
            // Each step's last word is told; between, one in ProgressInterval.
            std::map<std::string, std::chrono::steady_clock::time_point> told;
            maker::Events events;
            // onStep and onProgress run on the worker. Each copies its data into the posted call,
            // because the string_view need not outlive the callback.
            events.onStep = [&](std::string_view line) {
                post([this, text = QString::fromUtf8(line.data(), qsizetype(line.size()))] {
                    emit this->told(text);
                });
            };
            events.onProgress = [&](const maker::Progress& progress) {
                const auto now = std::chrono::steady_clock::now();
                // told keeps the time each step was last passed on. A step's first report, and any
                // report at fraction 1, always passes; the others pass only once ProgressInterval
                // has gone by. Reports at 0, 30 and 120 ms give 0 and 120.
                auto [at, first] = told.try_emplace(progress.step, now);
                if (!first && progress.fraction < 1 && now - at->second < ProgressInterval)
                    return;
                at->second = now;
                post([this, step = QString::fromStdString(progress.step),
                      fraction = progress.fraction, left = progress.secondsLeft.value_or(-1)] {
                    emit progressed(step, fraction, left);
                });
            };
            const maker::Made made = maker::make(*checked.plan, events, stop);
            QStringList summary;
            for (const std::string& line : made.summary)
                summary << QString::fromStdString(line);
            // For an image made alone, the summary names only the image, since the folder goes
            // with the temporary directory.
            if (in.folder.isEmpty() && !in.image.isEmpty())
                summary = QStringList{QStringLiteral("Made ") + in.image + u'.'};
            done(true, summary.join(u'\n'), {});
        } catch (const maker::Cancelled&) {
            done(false, QStringLiteral("Cancelled. Nothing was made."), {});
        } catch (const std::exception& e) {
            const Problem problem = problemFromMessage(QString::fromUtf8(e.what()));
            done(false, QStringLiteral("Nothing was made."), {problem});
        }
    });
}

void LibraryMaking::cancel() {
    // The stop reaches maker::check or maker::make through the token, which ends in the Cancelled
    // branch.
    worker_.request_stop();
}
