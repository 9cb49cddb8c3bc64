// SPDX-License-Identifier: MIT
#include "core/disc_layout.hpp"

#include "core/script_start.hpp"
#include "core/utf8.hpp"

#include <cstdio>

namespace core::layout {

namespace {

bool isControl(char32_t c) {
    // Tab and newline are below 0x20 and count as control characters, as do DEL and the C1 range
    // 0x80–0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Characters that are not shown as themselves but change how the text around them reads:
// direction controls (a title could then show its words in another order), line and paragraph
// separators, and characters of no width.
bool isHiddenFormat(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029 ||
           (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Code points that Unicode keeps out of interchanged text.
bool isNoncharacter(char32_t c) {
    // The mask test catches the last two code points of every plane, such as U+FFFE, U+1FFFF and
    // U+10FFFF.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

std::string codePoint(char32_t c) {
    char text[16];
    // %04X pads to at least four digits, so U+200B prints four and U+1FFFE prints five.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Checks run in order: empty, UTF-8, each character, then length. The first failing character
// decides the message. Length counts code points, not bytes, so 100 accented letters of two bytes
// each still fit TitleLimit.
std::optional<std::string> textProblem(std::string_view text, std::size_t limit, bool lineBreaks,
                                       bool onlyVisible = false) {
    if (text.empty())
        return "is empty";
    const auto decoded = decodeUtf8(text);
    if (!decoded)
        return "is not UTF-8 text";
    for (const char32_t c : *decoded)
        if (isControl(c) && !(lineBreaks && c == U'\n'))
            return lineBreaks ? "holds a control character"
                              : "holds a line break or another control character";
        else if (onlyVisible && isHiddenFormat(c))
            return "holds the invisible formatting character " + codePoint(c);
        else if (onlyVisible && isNoncharacter(c))
            return "holds the noncharacter " + codePoint(c);
    if (decoded->size() > limit)
        return "is " + std::to_string(decoded->size()) + " characters long; at most " +
               std::to_string(limit) + " fit";
    return std::nullopt;
}

} // namespace

std::string underRoot(std::string_view rootRelative) {
    // Only one leading '\' is dropped: "\\mpeg\\li" becomes "mpeg/li". A path without the leading
    // '\' is converted as it stands.
    std::string path(rootRelative.substr(rootRelative.starts_with('\\') ? 1 : 0));
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool isHidden(std::string_view name) {
    return name.starts_with('.');
}

std::optional<std::string> titleProblem(std::string_view title) {
    return textProblem(title, TitleLimit, false, true);
}

std::optional<std::string> creditsTextProblem(std::string_view text) {
    return textProblem(text, CreditsTextLimit, true);
}

bool isElf(std::string_view head) {
    // The literal is split because "\x7fELF" would read the hex digit E into the escape.
    return head.starts_with("\x7f"
                            "ELF");
}

bool isProgram(std::string_view head) {
    // Only the first InterpreterLineLimit bytes are offered to the interpreter-line parser.
    return isElf(head) || parseInterpreterLine(head.substr(0, InterpreterLineLimit)).has_value();
}

} // namespace core::layout
