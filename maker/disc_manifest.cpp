// SPDX-License-Identifier: MIT
#include "maker/disc_manifest.hpp"

#include "core/disc_layout.hpp"
#include "core/file_bytes.hpp"
#include "core/io_error.hpp"
#include "core/name_order.hpp"
#include "maker/disc_plan.hpp"

#include <algorithm>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

// The first line of every manifest; foreignEntry treats a marker whose text does not begin with
// this line and its '\n' as one from before manifests, with no list to read.
constexpr std::string_view Header = "discfront-make-disc manifest 1";
// A disc of a few thousand entries comes far below this.
constexpr std::size_t ManifestLimit = std::size_t{16} << 20;

// One entry a line; a name may hold any byte but '\0', so '\n' and '\\' are escaped.
std::string escape(const std::string& name) {
    // Only '\\' and '\n' are escaped, so a name "a\nb" is written as a, backslash, n, b, and a
    // name holding a backslash has it doubled; each entry then fits on one line.
    std::string out;
    for (const char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Reverses escape: a backslash followed by 'n' gives '\n', followed by any other character gives
// that character, and a lone backslash at the end is kept as it is.
std::string unescape(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[i + 1] == 'n' ? '\n' : line[i + 1];
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// Every entry below `disc`, relative to it, parents before children, in name order.
std::vector<std::string> entries(const fs::path& disc) {
    std::vector<std::string> found;
    std::error_code error;
    // The loop ends at the first error, whether it comes from opening the folder or from a later
    // step, and the error is then thrown whole rather than leaving a partial list.
    for (auto it = fs::recursive_directory_iterator(disc, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        found.push_back(it->path().lexically_relative(disc).native());
    if (error)
        throw core::IoError("Cannot read folder", disc, error.message());
    // The case-blind name order is what makes foreignEntry's answer the first foreign entry in
    // name order.
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return core::lessNoCase(a, b); });
    return found;
}

// What a disc made before manifests holds at its root.
bool legacyOwn(const fs::path& entry) {
    // Only the first part of the relative path counts, so everything below the logo folder, the
    // videos' parent, the program folder or the start script is the maker's, compared without
    // regard to case.
    const std::string top = entry.begin()->native();
    for (const std::string_view own :
         {layout::underRoot(layout::LogoFolder), layout::underRoot(layout::VideosParent),
          std::string(layout::ProgramFolder), std::string(layout::StartScript)})
        if (core::equalNoCase(top, own))
            return true;
    return false;
}

} // namespace

void writeManifest(const fs::path& disc) {
    std::vector<std::string> all = entries(disc);
    // The manifest itself may not exist yet on the first write, so it is listed by hand; otherwise
    // a later foreignEntry would report the marker as foreign.
    const std::string self(MarkerFile);
    if (std::find(all.begin(), all.end(), self) == all.end())
        all.push_back(self);
    std::ofstream out(disc / MarkerFile, std::ios::binary | std::ios::trunc);
    out << Header << '\n';
    for (const std::string& entry : all)
        out << escape(entry) << '\n';
    // A stream that failed to open also fails here, so one check covers both opening and writing.
    if (!out.flush())
        throw core::IoError("Cannot write", disc / MarkerFile, "the write failed");
}

std::optional<fs::path> foreignEntry(const fs::path& disc) {
    const std::string text = core::readFileBytes(disc / MarkerFile, ManifestLimit);
    std::set<std::string> own;
    const bool legacy = !text.starts_with(std::string(Header) + "\n");
    if (!legacy) {
        // Skips the header and its newline; what remains is one escaped entry per line.
        std::string_view rest = std::string_view(text).substr(Header.size() + 1);
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            own.insert(unescape(rest.substr(0, end)));
            // A last line without a trailing '\n' is still taken, and the final '\n' ends the loop
            // without adding an empty name.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    // Every entry of the folder as it is now is checked against the list, so anything added after
    // the manifest was written is reported.
    for (const std::string& entry : entries(disc))
        if (legacy ? !legacyOwn(entry) : !own.contains(entry))
            return fs::path(entry);
    return std::nullopt;
}

} // namespace maker
