// SPDX-License-Identifier: MIT
#include "maker/volume_label.hpp"

#include "core/file_bytes.hpp"
#include "core/io_error.hpp"
#include "core/posix_handles.hpp"
#include "core/utf8.hpp"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace maker {

namespace {

constexpr std::size_t IsoLabelLimit = 32;
constexpr std::size_t JolietLabelLimit = 16;
constexpr std::string_view Fallback = "DISCFRONT";

// `text` spelt in Latin letters and then in ASCII, as ICU spells it: "Łódź" as "Lodz", "東京" as
// "dong jing"; Cyrillic as English readers spell Russian ("Щука" as "Shchuka", where the
// scholarly spelling would give "Suka"). What it cannot spell stays as it was.
std::string inAscii(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> spell(icu::Transliterator::createInstance(
        "Russian-Latin/BGN; Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !spell)
        return std::string(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    spell->transliterate(unicode);
    std::string spelt;
    unicode.toUTF8String(spelt);
    return spelt;
}

} // namespace

std::string volumeLabel(std::string_view title) {
    std::string label;
    bool apart = false; // words apart: a "_" before the next letter
    for (const char c : inAscii(title)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80) {
            if (apart && !label.empty())
                label += '_';
            apart = false;
            label += static_cast<char>(std::toupper(u));
        } else if (c != '\'' && c != '`') { // "d'ete" is one word
            apart = true;
        }
    }
    label.resize(std::min(label.size(), IsoLabelLimit));
    while (!label.empty() && label.back() == '_')
        label.pop_back();
    return label.empty() ? std::string(Fallback) : label;
}

std::u16string jolietLabel(std::string_view title) {
    std::u16string label;
    const auto decoded = core::decodeUtf8(title);
    if (decoded)
        for (const char32_t c : *decoded) {
            if (label.size() == JolietLabelLimit)
                break;
            if (c > 0xFFFF || c < 0x20 || (c == ' ' && label.empty()))
                continue;
            const bool forbidden =
                c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\';
            label += forbidden ? u'_' : static_cast<char16_t>(c);
        }
    while (!label.empty() && label.back() == u' ')
        label.pop_back();
    if (label.empty())
        label.assign(Fallback.begin(), Fallback.end());
    return label;
}

void writeJolietLabel(const std::filesystem::path& image, const std::u16string& label) {
    // Volume descriptors are 2048-byte sectors from sector 16 to a terminator (type 255). The
    // Joliet one is a supplementary descriptor (type 2) whose escape sequences at byte 88 name
    // UCS-2 ("%/@", "%/C" or "%/E"); its volume identifier is 32 bytes at byte 40, big-endian,
    // padded with spaces.
    constexpr off_t Sector = 2048, First = 16, Last = 64;
    const core::FileDescriptor fd(::open(image.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd)
        core::throwIoError("Cannot write", image, errno);
    for (off_t sector = First; sector < Last; ++sector) {
        std::array<char, 91> head{};
        if (!core::readExactlyAt(fd.get(), head.data(), head.size(), sector * Sector) ||
            std::string_view(head.data() + 1, 5) != "CD001" || head[0] == '\xff')
            break;
        const std::string_view escape(head.data() + 88, 3);
        if (head[0] != 2 || (escape != "%/@" && escape != "%/C" && escape != "%/E"))
            continue;
        std::array<char, 32> field{};
        for (std::size_t i = 0; i < field.size() / 2; ++i) {
            const char16_t c = i < label.size() ? label[i] : u' ';
            field[2 * i] = static_cast<char>(c >> 8);
            field[2 * i + 1] = static_cast<char>(c & 0xFF);
        }
        if (::pwrite(fd.get(), field.data(), field.size(), sector * Sector + 40) !=
            static_cast<ssize_t>(field.size()))
            core::throwIoError("Cannot write", image, errno);
        if (::fsync(fd.get()) != 0)
            core::throwIoError("Cannot write", image, errno);
        return;
    }
    throw core::IoError("Cannot label", image, "it has no Joliet volume descriptor");
}

} // namespace maker
