// SPDX-License-Identifier: MIT
#include "maker/start_files.hpp"

#include "core/disc_layout.hpp"
#include "core/io_error.hpp"

#include <algorithm>
#include <fstream>

namespace maker {

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace {

// The runtime folder (a C library and C++ runtime for older systems, stand-ins for missing
// libraries) is read only where the system needs it: left out, a start on a current system reads
// 7 MB less. Its list of the libraries left to the system is read at every start.
bool readAtStart(const fs::path& inProgram) {
    const std::string first = inProgram.begin()->native();
    const std::string name = inProgram.filename().native();
    if (first == "runtime")
        return inProgram == "runtime/system-libraries";
    return first != "licences" && name != "manifest.sha256" && name != layout::StartFilesList &&
           !name.starts_with("libicudata.");
}

} // namespace

std::vector<std::string> startFiles(const fs::path& disc) {
    const fs::path program = disc / layout::ProgramFolder;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(program)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        const fs::path inProgram = entry.path().lexically_relative(program);
        if (readAtStart(inProgram))
            files.push_back((fs::path(layout::ProgramFolder) / inProgram).native());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> writeStartFiles(const fs::path& disc) {
    std::vector<std::string> files = startFiles(disc);
    const fs::path list = disc / layout::ProgramFolder / layout::StartFilesList;
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    for (const std::string& file : files)
        out << file << '\n';
    out.close();
    if (!out)
        throw core::IoError("Cannot write", list, "the disk may be full");
    return files;
}

} // namespace maker
