// SPDX-License-Identifier: MIT
#include "maker/window/input_checks.hpp"

#include "core/disc_layout.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Why `path` cannot be read as a `folder` (or a file), or nothing.
QString unreadable(const QString& path, bool folder) {
    // QFileInfo::exists follows links, so a dangling link is "not there" yet still a symlink. The
    // checks go from existence to kind to permission, and the first one that fails is the answer.
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("It is a link to something that is not there.")
                                : QStringLiteral("It is not there: moved, renamed or deleted?");
    if (folder && !info.isDir())
        return QStringLiteral("It is a file; choose the folder that holds it.");
    if (!folder && info.isDir())
        return QStringLiteral("It is a folder; choose a file in it.");
    if (!folder && !info.isFile())
        return QStringLiteral("It is not a plain file.");
    // A folder also needs execute permission to be entered and listed.
    if (!info.isReadable() || (folder && !info.isExecutable()))
        return QStringLiteral("You are not allowed to read it.");
    return {};
}

// An empty path means the input was not chosen, which is no problem here.
void checkFile(Problems& problems, Input input, const QString& path) {
    if (path.isEmpty())
        return;
    if (const QString why = unreadable(path, false); !why.isEmpty())
        problems.push_back({input, why});
}

void checkText(Problems& problems, Input input, const QString& what, const QString& text,
               std::optional<std::string> (*rule)(std::string_view)) {
    if (text.isEmpty())
        return;
    // The rule gets the text as UTF-8. Its reason is framed as, for example, "The title " + reason
    // + ".".
    if (const auto why = rule(text.toStdString()))
        problems.push_back(
            {input, what + QLatin1Char(' ') + QString::fromStdString(*why) + QLatin1Char('.')});
}

// Where something will be made: its folder must be there.
void checkTarget(Problems& problems, Input input, const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // Only the folder that will hold the target must exist; the target itself may not exist yet.
    if (!info.dir().exists())
        problems.push_back({input, QStringLiteral("Its folder %1 is not there.")
                                       .arg(QDir::toNativeSeparators(info.absolutePath()))});
}

} // namespace

// Looks only at the form, apart from resolving paths. Duplicates are compared by canonical path,
// so two spellings of one folder, or a link to it, count as the same, and each extra copy is
// reported.
Problems formProblems(const PublisherInputs& inputs) {
    Problems problems;
    if (inputs.videoFolders.isEmpty())
        problems.push_back({Input::Videos, QStringLiteral("Add at least one folder of videos.")});
    QSet<QString> seen;
    for (const QString& folder : inputs.videoFolders) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        // A folder that does not exist has no canonical path and is left to quickProblems' checks.
        if (real.isEmpty())
            continue;
        if (seen.contains(real))
            problems.push_back({Input::Videos, QDir::toNativeSeparators(folder) +
                                                   QStringLiteral(": this folder is given twice; "
                                                                  "remove one.")});
        seen.insert(real);
    }

    if (inputs.logo.isEmpty())
        problems.push_back({Input::Logo, QStringLiteral("Choose a logo: a picture, an animation, "
                                                        "a short clip or a folder of pictures.")});
    if (inputs.folder.isEmpty() && inputs.image.isEmpty())
        problems.push_back({Input::Folder, QStringLiteral("Choose where to make the disc: a "
                                                          "folder, an image, or both.")});
    return problems;
}

// Adds checks against the file system to the form's problems: readability, titles and where the
// disc will be made.
Problems quickProblems(const PublisherInputs& inputs) {
    Problems problems = formProblems(inputs);
    for (const QString& folder : inputs.videoFolders)
        if (const QString why = unreadable(folder, true); !why.isEmpty())
            problems.push_back(
                {Input::Videos, QDir::toNativeSeparators(folder) + QStringLiteral(": ") + why});
    // The logo may be a file or a folder, so it is checked as whatever is there. A missing logo is
    // checked as a file and reported as not there.
    if (!inputs.logo.isEmpty())
        if (const QString why = unreadable(inputs.logo, QFileInfo(inputs.logo).isDir());
            !why.isEmpty())
            problems.push_back({Input::Logo, why});
    checkFile(problems, Input::Background, inputs.background);
    checkFile(problems, Input::Credits, inputs.credits);
    checkFile(problems, Input::Player, inputs.player);
    checkText(problems, Input::Title, QStringLiteral("The title"), inputs.title,
              core::layout::titleProblem);
    checkText(problems, Input::CreditsText, QStringLiteral("The text"), inputs.creditsText,
              core::layout::creditsTextProblem);

    checkTarget(problems, Input::Folder, inputs.folder);
    checkTarget(problems, Input::Image, inputs.image);
    return problems;
}
