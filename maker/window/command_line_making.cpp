// SPDX-License-Identifier: MIT
#include "maker/window/command_line_making.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Looked for beside this application first, then on PATH.
constexpr const char* MakerProgram = "discfront-make-disc";

} // namespace

// Stdout is read line by line as steps. Stderr is only collected, and is parsed once the run ends.
// A start failure is reported through finished directly, since QProcess emits no finished signal
// for a process that never started.
CommandLineMaking::CommandLineMaking(QString program, QObject* parent)
    : DiscMaking(parent), program_(std::move(program)) {
    connect(&process_, &QProcess::readyReadStandardOutput, this, &CommandLineMaking::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { errors_ += process_.readAllStandardError(); });
    connect(&process_, &QProcess::finished, this, &CommandLineMaking::ended);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit finished(false, {},
                          {{Input::Folder, QStringLiteral("The disc maker %1 cannot be started: %2")
                                               .arg(program_, process_.errorString())}});
    });
}

// Falls back to the bare name when neither place has it, so a missing maker shows up as
// FailedToStart when a run begins.
QString CommandLineMaking::defaultProgram() {
    const QString beside =
        QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(MakerProgram);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(MakerProgram));
    return found.isEmpty() ? QString::fromLatin1(MakerProgram) : found;
}

bool CommandLineMaking::running() const {
    return process_.state() != QProcess::NotRunning;
}

// A call while a run is going is ignored. The per-run state is reset so an earlier run's errors or
// cancellation do not carry over.
void CommandLineMaking::start(const PublisherInputs& inputs) {
    if (running())
        return;
    inputs_ = inputs;
    cancelled_ = false;
    errors_.clear();
    QStringList arguments;
    // Each video folder gets its own --videos.
    for (const QString& folder : inputs.videoFolders)
        arguments << QStringLiteral("--videos") << folder;
    // Inputs left empty are not passed at all.
    const auto option = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            arguments << QString::fromLatin1(name) << value;
    };
    option("--logo", inputs.logo);
    option("--background", inputs.background);
    option("--credits", inputs.credits);
    option("--title", inputs.title);
    option("--player", inputs.player);
    option("--iso", inputs.image);
    QString out = inputs.folder;
    if (out.isEmpty()) { // an image alone: its folder is made aside and goes afterwards
        scratch_ = std::make_unique<QTemporaryDir>();
        out = scratch_->filePath(QStringLiteral("disc"));
    }
    // "--" ends the options, so an OUT beginning with '-' is not taken for one.
    arguments << QStringLiteral("--") << out;
    process_.start(program_, arguments);
}

// SIGTERM: the maker removes what it began and leaves the old disc in place.
void CommandLineMaking::cancel() {
    if (!running())
        return;
    // Makes ended report a cancellation whatever exit status the maker gives.
    cancelled_ = true;
    process_.terminate();
}

// Only whole lines are taken; a partial line stays buffered until its end arrives.
void CommandLineMaking::readOutput() {
    while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (!line.isEmpty())
            emit stepStarted(line);
    }
}

// Reads the last whole lines first. Resetting scratch_ deletes the temporary folder of an
// image-only run.
void CommandLineMaking::ended(int exitCode, QProcess::ExitStatus status) {
    readOutput();
    scratch_.reset();
    if (cancelled_) {
        emit finished(false, QStringLiteral("Cancelled. Nothing was made."), {});
        return;
    }
    // Only a normal exit with code 0 counts as made. For example, folder "/d" and image "/d.iso"
    // give "Made /d and /d.iso.".
    if (status == QProcess::NormalExit && exitCode == 0) {
        QStringList made;
        if (!inputs_.folder.isEmpty())
            made << inputs_.folder;
        if (!inputs_.image.isEmpty())
            made << inputs_.image;
        emit finished(true, QStringLiteral("Made ") + made.join(QStringLiteral(" and ")) + u'.',
                      {});
        return;
    }
    Problems problems;
    // Each stderr line except those starting with "Try " becomes a problem tied to the input it
    // names.
    for (const QString& line : QString::fromUtf8(errors_).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("Try ")))
            problems.push_back(problemFromMessage(line));
    if (problems.empty())
        problems.push_back({Input::Folder, QStringLiteral("The disc maker stopped without saying "
                                                          "why.")});
    emit finished(false, QStringLiteral("Nothing was made."), problems);
}

// First strips a leading "name: " up to the first colon. "maker: --title: too long" becomes
// "--title: too long"; that matches --title, and after the option and its colon leaves {Title,
// "too long"}. The option must be followed by a space or colon, so a longer option sharing its
// start does not match.
Problem problemFromMessage(const QString& message) {
    static const QRegularExpression prefix(QStringLiteral("^[^:]*: "));
    QString text = message;
    text.remove(prefix);
    static const struct {
        const char* option;
        Input input;
    } options[] = {{"--videos", Input::Videos},
                   {"--logo", Input::Logo},
                   {"--background", Input::Background},
                   {"--credits", Input::Credits},
                   {"--title", Input::Title},
                   {"--player", Input::Player},
                   {"--iso", Input::Image}};
    for (const auto& o : options) {
        const QString option = QString::fromLatin1(o.option);
        if (text.startsWith(option + u' ') || text.startsWith(option + u':')) {
            text = text.mid(option.size()).trimmed();
            if (text.startsWith(u':'))
                text = text.mid(1).trimmed();
            return {o.input, text};
        }
    }
    // A message naming no option is put on the output folder.
    return {Input::Folder, text};
}
