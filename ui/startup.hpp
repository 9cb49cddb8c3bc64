// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.hpp"

// The program's start-up, the one way it happens: sets up the application (its name, desktop
// entry and window icon) and creates the main form, Form1, whose OnCreate reads the disc.
// Needs a QApplication. Replace the error box before calling to catch what start-up reports.
void startUp(TApplication& Application);
