// SPDX-License-Identifier: MIT
#include "core/disc_layout.hpp"

#include "core/script_start.hpp"

namespace core::layout {

namespace {

// The code points of `text` when it is well-formed UTF-8 (no overlongs, no surrogates).
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return std::nullopt; // cut off
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return std::nullopt;
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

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
