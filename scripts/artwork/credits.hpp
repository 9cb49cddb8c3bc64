// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <QString>

// The demo disc's credits card, 129 x 187, in true colour: a fictitious publisher's name and
// web address and the interface's designer, over a lightning stroke.
QImage paintCredits();
// What that card says, for a screen reader.
QString creditsText();
