// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The menu words are set in bold Arial. Where the system has no bold face with Arial's metrics,
// fontconfig falls back to a wider or narrower one and the words no longer fit their places, so
// the disc carries Liberation Sans Bold beside the program.

// Registers `fontFile` as the face for Arial when the system lacks one; true when it did. A
// missing or unreadable file leaves the system's fallback in place.
bool registerCarriedFont(const QString& fontFile);

// The family to set the menu words in: Arial, or the installed face with its metrics and a true
// bold (the carried one once registered). Named at once, it spares the fallback search that Qt
// has fontconfig make for a family it lacks, a good part of start-up; with none, "Arial" and
// fontconfig's fallback.
QString arialMetricFamily();

// Where the program looks for the carried face: fonts/ in the folder of its pieces.
QString carriedFontFile(const QString& piecesFolder);
