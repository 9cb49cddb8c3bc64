// SPDX-License-Identifier: MIT
#include "maker/disc_image.hpp"

#include "maker/sizes.hpp"
#include "maker/tool_run.hpp"
#include "maker/volume_label.hpp"

#include <charconv>
#include <optional>
#include <stdexcept>

namespace maker {

namespace {

// Closing words xorriso and its libraries add to a failure, which say only that one happened.
bool isSummary(std::string_view said) {
    for (const std::string_view summary :
         {"-abort_on", "-return_with", "Failed to prepare session write run",
          "libburn indicates failure with writing", "Image write cancelled"})
        if (said.find(summary) != std::string_view::npos)
            return true;
    return false;
}

std::optional<std::uintmax_t> sectorsAfter(std::string_view line, std::string_view words) {
    const auto at = line.find(words);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::uintmax_t sectors = 0;
    const char* start = line.data() + at + words.size();
    const auto [end, error] = std::from_chars(start, line.data() + line.size(), sectors);
    if (error != std::errc() || end == line.data() + line.size() || *end != 's')
        return std::nullopt;
    return sectors;
}

} // namespace

std::string xorrisoReason(const ToolResult& result, const std::filesystem::path& folder) {
    // Lines are "<who> : <SEVERITY> : <what>", where <who> is "xorriso", "libisofs:" or
    // "libburn :". The first of the gravest that is not a summary names the cause.
    constexpr std::string_view Severities[] = {"FATAL", "FAILURE", "SORRY"};
    std::string_view found[std::size(Severities)];
    std::string_view text = result.errors;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.find("No space left on device") != std::string_view::npos)
            return "the disk is full where it goes (" + folder.native() + ")";
        const auto needed = sectorsAfter(line, "Image size ");
        const auto free = sectorsAfter(line, "exceeds free space on media ");
        if (needed && free)
            return "it needs " + humanSize(*needed * 2048) + " and only " +
                   humanSize(*free * 2048) + " is free where it goes (" + folder.native() + ")";
        for (std::size_t i = 0; i < std::size(Severities); ++i) {
            const std::string marker = ": " + std::string(Severities[i]) + " : ";
            const auto at = line.find(marker);
            if (at == std::string_view::npos)
                continue;
            const std::string_view said = line.substr(at + marker.size());
            if (found[i].empty() && !said.empty() && !isSummary(said))
                found[i] = said;
        }
    }
    for (const std::string_view said : found)
        if (!said.empty())
            return std::string(said);
    return result.reason();
}

void writeDiscImage(const std::filesystem::path& disc, const std::filesystem::path& to,
                    const std::string& title, const std::string& what,
                    const std::vector<std::string>& firstFiles,
                    const std::function<void(double)>& progress, std::stop_token stop) {
    // -r keeps execute bits and makes every file readable by all; -J with long names for
    // systems that read Joliet only, converted from UTF-8 whatever the locale (in the C locale
    // xorriso would turn every other letter into "_"); level 3 takes files of 4 GiB and more.
    std::vector<std::string> command = {
        "xorriso",        "-as",   "mkisofs",    "-r", "-J", "-joliet-long",
        "-input-charset", "UTF-8", "-iso-level", "3",  "-V", volumeLabel(title)};
    // A higher weight lies at a lower address; everything else keeps weight 0, after them.
    for (std::size_t i = 0; i < firstFiles.size(); ++i)
        command.insert(command.end(), {"--sort-weight", std::to_string(firstFiles.size() - i),
                                       "/" + firstFiles[i]});
    command.insert(command.end(), {"-o", to.native(), disc.native()});
    const ToolResult result = runTool(
        command, {.onLine =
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
                  .timeLimit = {},
                  .inherit = {},
                  .addressSpace = {}});
    if (!result.ok())
        throw std::runtime_error(what +
                                 ": cannot be written: " + xorrisoReason(result, to.parent_path()));
    // xorriso gives Joliet the ISO 9660 label; the title itself reads better there.
    try {
        writeJolietLabel(to, jolietLabel(title));
    } catch (const std::exception& e) {
        throw std::runtime_error(what + ": cannot be labelled: " + e.what());
    }
}

} // namespace maker
