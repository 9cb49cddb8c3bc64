// SPDX-License-Identifier: MIT
#include "core/disc_layout.hpp"

#include "core/script_start.hpp"
#include "core/utf8.hpp"

namespace core::layout {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::optional<std::string> textProblem(std::string_view text, std::size_t limit, bool lineBreaks) {
    if (text.empty())
        return "is empty";
    const auto decoded = decodeUtf8(text);
    if (!decoded)
        return "is not UTF-8 text";
    for (const char32_t c : *decoded)
        if (isControl(c) && !(lineBreaks && c == U'\n'))
            return lineBreaks ? "holds a control character"
                              : "holds a line break or another control character";
    if (decoded->size() > limit)
        return "is " + std::to_string(decoded->size()) + " characters long; at most " +
               std::to_string(limit) + " fit";
    return std::nullopt;
}

} // namespace

std::string underRoot(std::string_view rootRelative) {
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
    return textProblem(title, TitleLimit, false);
}

std::optional<std::string> creditsTextProblem(std::string_view text) {
    return textProblem(text, CreditsTextLimit, true);
}

bool isElf(std::string_view head) {
    return head.starts_with("\x7f"
                            "ELF");
}

bool isProgram(std::string_view head) {
    return isElf(head) || parseInterpreterLine(head.substr(0, InterpreterLineLimit)).has_value();
}

} // namespace core::layout
