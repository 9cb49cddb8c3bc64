// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

// The built-in credits card, 129 x 187, in true colour: no publisher's, only a disc and what
// the window offers, for discs made without a card of their own.
QImage paintNeutralCard();
// What that card says, for a screen reader.
QString neutralCardText();
