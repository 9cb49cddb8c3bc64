// SPDX-License-Identifier: MIT
#include "maker/disc_image.hpp"

#include "core/utf8.hpp"
#include "maker/tool_run.hpp"

#include <array>
#include <charconv>
#include <stdexcept>

namespace maker {

namespace {

// Readable Latin letters for the letters of Latin-1, Latin Extended-A, Greek and Cyrillic, in
// code point order from the first of each range; a capital's is capitalised where it is used.
constexpr std::string_view Latin1 = // U+00C0 to U+00FF
    "a a a a a a ae c e e e e i i i i d n o o o o o x o u u u u y th ss "
    "a a a a a a ae c e e e e i i i i d n o o o o o - o u u u u y th y";
constexpr std::string_view LatinA = // U+0100 to U+017F
    "a a a a a a c c c c c c c c d d d d e e e e e e e e e e g g g g "
    "g g g g h h h h i i i i i i i i i i ij ij j j k k k l l l l l l l "
    "l l l n n n n n n n n n o o o o o o oe oe r r r r r r s s s s s s "
    "s s t t t t t t u u u u u u u u u u u u w w y y y z z z z z z s";
constexpr std::string_view Greek = // U+0391 to U+03C9 (U+03A2 unused)
    "a v g d e z i th i k l m n x o p r - s t y f ch ps o i y a e i i y "
    "a v g d e z i th i k l m n x o p r s s t y f ch ps o";
constexpr std::string_view Cyrillic = // U+0400 to U+045F
    "e e dj g ye dz i yi j lj nj c k i u dz a b v g d e zh z i y k l m n o p "
    "r s t u f kh ts ch sh shch - y - e yu ya a b v g d e zh z i y k l m n o p "
    "r s t u f kh ts ch sh shch - y - e yu ya e e dj g ye dz i yi j lj nj c k i u dz";

// The `index`th word of a table; "-" stands for no letter at all.
std::string_view word(std::string_view table, std::size_t index) {
    std::size_t start = 0;
    for (; index > 0; --index) {
        start = table.find(' ', start);
        if (start == std::string_view::npos)
            return {};
        ++start;
    }
    const std::string_view w = table.substr(start, table.find(' ', start) - start);
    return w == "-" ? std::string_view() : w;
}

// Latin Extended-A pairs a capital with its small letter, even first, but for two runs that
// start one later and three letters that have no capital.
bool latinACapital(char32_t c) {
    if (c == 0x138 || c == 0x149 || c == 0x17F)
        return false;
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return c % 2 == (shifted ? 1u : 0u);
}

// Letters for `c`, and whether it is a capital.
std::pair<std::string_view, bool> letters(char32_t c) {
    if (c >= 0xC0 && c <= 0xFF)
        return {word(Latin1, c - 0xC0), c < 0xE0 && c != 0xDF};
    if (c >= 0x100 && c <= 0x17F)
        return {word(LatinA, c - 0x100), latinACapital(c)};
    if (c >= 0x391 && c <= 0x3C9)
        return {word(Greek, c - 0x391), c <= 0x3AB};
    if (c >= 0x400 && c <= 0x45F)
        return {word(Cyrillic, c - 0x400), c < 0x430};
    if (c == 0x490 || c == 0x491)
        return {"g", c == 0x490};
    return {};
}

} // namespace

std::string volumeLabel(std::string_view title) {
    const auto decoded = core::decodeUtf8(title);
    std::string label;
    bool space = false;
    auto put = [&](char c) {
        if (c == ' ') {
            space = !label.empty();
            return;
        }
        if (space && label.size() < 31)
            label += ' ';
        space = false;
        if (label.size() < 32)
            label += c;
    };
    if (decoded)
        for (const char32_t c : *decoded) {
            if (c < 0x80) {
                const char a = static_cast<char>(c);
                const bool kept = (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') ||
                                  (a >= '0' && a <= '9') || a == '_' || a == '.' || a == '-';
                if (kept || a == ' ')
                    put(a);
                continue;
            }
            const auto [text, capital] = letters(c);
            if (text.empty()) {
                put(' '); // a letter we cannot spell keeps the words apart
                continue;
            }
            for (std::size_t i = 0; i < text.size(); ++i)
                put(capital && i == 0 ? static_cast<char>(text[i] - 'a' + 'A') : text[i]);
        }
    return label.empty() ? "DISCFRONT" : label;
}

std::string xorrisoReason(const ToolResult& result) {
    // "xorriso : FAILURE : <reason>"; its closing "aborting : -abort_on ..." and
    // "-return_with ... triggered by problem severity ..." say only that something failed.
    std::string_view text = result.errors, reason;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        for (const std::string_view severity : {" : FATAL : ", " : FAILURE : ", " : SORRY : "}) {
            const auto at = line.find(severity);
            if (at == std::string_view::npos)
                continue;
            const std::string_view said = line.substr(at + severity.size());
            if (said.find("-abort_on") == std::string_view::npos &&
                said.find("-return_with") == std::string_view::npos)
                reason = said;
        }
    }
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\r'))
        reason.remove_suffix(1);
    return reason.empty() ? result.reason() : std::string(reason);
}

void writeDiscImage(const std::filesystem::path& disc, const std::filesystem::path& to,
                    const std::string& title, const std::string& what,
                    const std::function<void(double)>& progress, std::stop_token stop) {
    // -r keeps execute bits and makes every file readable by all; -J with long names for
    // systems that read Joliet only.
    const ToolResult result =
        runTool({"xorriso", "-as", "mkisofs", "-r", "-J", "-joliet-long", "-V", volumeLabel(title),
                 "-o", to.native(), disc.native()},
                {.onLine =
                     [&](std::string_view line, bool) {
                         // "xorriso : UPDATE :  41.52% done, estimate finish ..."
                         const auto at = line.find("% done");
                         if (!progress || at == std::string_view::npos)
                             return;
                         auto start = line.rfind(' ', at);
                         double percent = 0;
                         start = start == std::string_view::npos ? 0 : start + 1;
                         if (std::from_chars(line.data() + start, line.data() + at, percent).ec ==
                             std::errc())
                             progress(percent / 100);
                     },
                 .stop = stop,
                 .timeLimit = {}});
    if (!result.ok())
        throw std::runtime_error(what + ": cannot be written: " + xorrisoReason(result));
}

} // namespace maker
