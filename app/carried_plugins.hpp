// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The disc's program loads the Qt plugins it carries, and only those: the host's plugins would
// need the host's Qt. They are loaded here from plugins/ in the folder held open as `codeFolder`
// and handed to Qt as built-in plugins, and Qt searches no folder for more. Qt would otherwise
// find them by a path of its own making, which loses the folder when its real path is not UTF-8.
// `platforms` names the platforms to load plugins for ("xcb", "wayland"), which Qt then tries
// in that order; the others stay unread. Call before the QApplication is made. Problems go to
// stderr: Qt then says which platform it lacks.
void useCarriedPlugins(int codeFolder, const std::vector<std::string>& platforms);
