// SPDX-License-Identifier: MIT
#include "core/name_encoding.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// One row of the table: the raw bytes of a name, the character set to read them in, and the UTF-8
// text expected, or nullopt when the bytes must be refused.
struct DecodeCase {
    const char* raw;
    const char* charset;
    std::optional<std::string> shown;
};

} // namespace

// A name comes back whole or not at all: truncated or surrogate UTF-8, bytes a set does not map,
// any high byte in ASCII and an unknown character set all give nullopt, never a partly decoded
// name.
TEST(NameEncodingTest, ANameDecodesOnlyWhereItIsValid) {
    const DecodeCase cases[] = {
        {"Caf\xc3\xa9.mpg", "UTF-8", "Caf\xc3\xa9.mpg"},
        {"Caf\xe9.mpg", "UTF-8", std::nullopt},
        {"Caf\xc3", "UTF-8", std::nullopt},      // cut off in the middle of a character
        {"\xed\xa0\x80", "UTF-8", std::nullopt}, // a surrogate
        {"Caf\xe9.mpg", "ISO-8859-1", "Caf\xc3\xa9.mpg"},
        {"\x93\xfa\x96\x7b.mpg", "SHIFT_JIS", "\xe6\x97\xa5\xe6\x9c\xac.mpg"},
        {"\xff\xff.mpg", "SHIFT_JIS", std::nullopt},
        {"Caf\xe9.mpg", "ANSI_X3.4-1968", std::nullopt},
        {"Caf\xe9.mpg", "NO-SUCH-CHARSET", std::nullopt},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(core::decodeName(c.raw, c.charset), c.shown) << c.raw << " in " << c.charset;
}

TEST(NameEncodingTest, TheLocaleNamesItsCharacterSetInstalledOrNot) {
    // The character set is expected from the locale name itself: "C" as ASCII's canonical name,
    // otherwise the part after the dot, without any @modifier.
    EXPECT_EQ(core::localeCharset("C"), "ANSI_X3.4-1968");
    EXPECT_EQ(core::localeCharset("C.UTF-8"), "UTF-8");
    // Installed here or not, a name with its character set tells it.
    EXPECT_EQ(core::localeCharset("de_DE.ISO-8859-1"), "ISO-8859-1");
    EXPECT_EQ(core::localeCharset("xx_YY.KOI8-R@modifier"), "KOI8-R");
}
