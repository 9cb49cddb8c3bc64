// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// `raw` in the character set `charset` (as iconv names it), as UTF-8; nothing when it is not
// valid there. With "UTF-8" it tells whether a name is valid UTF-8.
std::optional<std::string> decodeName(std::string_view raw, const std::string& charset);

// The character set of the locale `name` ("de_DE.ISO-8859-1", "de_DE", "C"), as the C library
// knows it; for a locale not installed here, the one its name states, else ASCII.
std::string localeCharset(const std::string& name);

// The locale the viewer chose for characters: LC_ALL, else LC_CTYPE, else LANG, else "C". Read
// from the environment, not from the process: Qt switches a process to UTF-8 at start.
std::string viewerLocale();

} // namespace core
