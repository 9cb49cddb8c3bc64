// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a publisher gives the maker window, as they gave it: paths as picked or dropped, texts as
// typed. An empty path or text means "not given".
struct PublisherInputs {
    QStringList videoFolders; // in the order the disc lists them; the first is the browser's own
    QString logo;             // a picture, an animation, a clip, or a folder of pictures
    QString background;
    QString credits;     // the credits card's picture
    QString creditsText; // what the card says, read aloud by screen readers
    QString title;
    QString player;
    QString folder; // where the disc folder is made
    QString image;  // where the disc image is made
};

// The input a problem is about, so the window shows it there.
enum class Input { Videos, Logo, Background, Credits, CreditsText, Title, Player, Folder, Image };

struct Problem {
    Input input;
    QString text;         // plain words: what is wrong and what to do
    bool warning = false; // the disc can be made all the same; the publisher should know
};

using Problems = std::vector<Problem>;
