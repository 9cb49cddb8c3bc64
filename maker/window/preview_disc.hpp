// SPDX-License-Identifier: MIT
#pragma once

#include "core/disc_layout.hpp"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>

// A disc folder in a scratch directory, laid out as the made disc is, from the publisher's
// inputs: their artwork converted to the disc's files, an entry for each of their videos under
// the name the disc gives it, and the logo's frames once they are made. Nothing of theirs is
// opened for writing; everything here goes with the object.
class PreviewDisc {
public:
    PreviewDisc();

    const std::filesystem::path& root() const { return root_; }
    // Where the logo's frames go; until some are made it holds black ones.
    std::filesystem::path logoFolder() const;
    void blackLogo();
    // An empty folder for the logo's frames to be made in, and the frames made there taken as
    // the logo's.
    std::filesystem::path newLogoFolder();
    void useLogoFrames(const std::filesystem::path& folder);

    // Each returns why the file cannot be shown, or an empty string; an empty path puts the
    // built-in artwork back.
    QString setBackground(const QString& file);
    QString setCredits(const QString& file);
    void setTitle(const QString& title);
    void setCreditsText(const QString& text);

    // The first folder becomes the browser's first, each further one a folder beside it. Each
    // entry is a small file naming the publisher's own: the preview's player plays that one.
    // Files with a video ending are listed, and those in `found`, which the maker found to be
    // videos whatever their names.
    void setVideos(const QStringList& folders, const QStringList& found);
    // Their player (empty: the desktop's), started as the disc starts its own.
    void setPlayer(const QString& player);

private:
    std::filesystem::path artworkFile(std::string_view name) const;
    // The publisher's `file` fitted to `size` as the artwork picture `name`.
    QString setPicture(const QString& file, std::string_view name, core::layout::Size size);
    void writePlayer() const;

    QTemporaryDir scratch_;
    std::filesystem::path root_;
    QString player_;
    int logoFolders_ = 0;
};

// The name a video gets on the disc, where the browser lists "*.mpg": the same name, with its
// ending made ".mpg" when it has another. Empty for a file that is not a video.
QString discVideoName(const QString& file);
