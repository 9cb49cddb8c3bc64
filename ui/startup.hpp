// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.hpp"

#include <filesystem>

// The program's start-up, the one way it happens: sets up the application (its name, desktop
// entry and window icon) and creates the main form, Form1, whose OnCreate reads the disc, and
// shows the publisher's artwork from `artworkFolder` in place of the built-in one.
// Needs a QApplication. Replace the error box before calling to catch what start-up reports.
void startUp(TApplication& Application, const std::filesystem::path& artworkFolder);
// The same with the artwork folder the disc carries beside the program.
void startUp(TApplication& Application);
