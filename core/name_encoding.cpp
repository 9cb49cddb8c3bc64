// SPDX-License-Identifier: MIT
#include "core/name_encoding.hpp"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <memory>

namespace core {

std::optional<std::string> decodeName(std::string_view raw, const std::string& charset) {
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    std::string in(raw);
    std::string out(in.size() * 4 + 4, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    // Four bytes of UTF-8 a byte is enough for any single-byte or multi-byte set: one call.
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // A sequence cut off at the end is as invalid as a wrong one.
    if (iconv(converter, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1) ||
        fromLeft != 0)
        return std::nullopt;
    out.resize(out.size() - toLeft);
    return out;
}

std::string localeCharset(const std::string& name) {
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{})) {
        std::string charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return charset;
    }
    // "language_TERRITORY.charset@modifier"
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return "ANSI_X3.4-1968";
    const auto at = name.find('@', dot);
    return name.substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1);
}

std::string viewerLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "C";
}

} // namespace core
