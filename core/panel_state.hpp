// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace core {

// The left panel shows the credits card or the video browser. Which one is told by the third
// menu word alone: the card exactly while it reads "VIEW".
inline constexpr std::string_view CardCaption = "VIEW";
inline constexpr std::string_view BrowserCaption = "HIDE";

enum class PanelState { Card, Browser };

constexpr PanelState panelStateFor(std::string_view caption) {
    return caption == CardCaption ? PanelState::Card : PanelState::Browser;
}

} // namespace core
