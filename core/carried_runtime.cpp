// SPDX-License-Identifier: MIT
#include "core/carried_runtime.hpp"

#include "core/elf_interpreter.hpp"
#include "core/posix_handles.hpp"

#include <cstdlib>
#include <fcntl.h>

namespace core {

LaunchCommand onProgramLibraries(const LaunchCommand& command) {
    const char* loader = std::getenv(LoaderVariable);
    const char* libraries = std::getenv(LibraryPathVariable);
    // An empty loader means no loader, but an empty library list set in the environment is still
    // passed on.
    if (!loader || !*loader || !libraries)
        return command;
    const FileDescriptor fd(
        ::open(command.program.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // A file that cannot be opened, or in which elfInterpreter finds no interpreter, starts as it
    // is.
    if (!fd || !elfInterpreter(fd.get()))
        return command;
    // The program never changes its working folder, so a relative path still means what the
    // script meant; whole, it means the same from the command's working directory too.
    LaunchCommand viaLoader{std::filesystem::absolute(loader),
                            {"--library-path", libraries, command.program.native()},
                            command.workingDirectory};
    // The command's own arguments follow its program path, so run with loader L and folders F,
    // prog -x becomes L --library-path F prog -x.
    viaLoader.arguments.insert(viaLoader.arguments.end(), command.arguments.begin(),
                               command.arguments.end());
    return viaLoader;
}

std::string anchoredLibraryPath(std::string_view list, const std::filesystem::path& root) {
    std::string anchored;
    // The <= keeps the last entry, even an empty one after a trailing ':'. For example, "lib:"
    // gives "lib" and "", and empty entries pass through as they are.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string entry(list.substr(start, end - start));
        if (!entry.empty() && entry.front() != '/') {
            const std::string whole = (root / entry).lexically_normal().native();
            // With root /media/disc, "lib" becomes /media/disc/lib. If the whole path would hold a
            // ':', the entry keeps its relative name.
            if (whole.find(':') == std::string::npos)
                entry = whole;
        }
        // Separators go back between entries, so the result has as many ':' as list; an empty list
        // gives an empty string.
        anchored += (start == 0 ? "" : ":") + entry;
        start = end + 1;
    }
    return anchored;
}

} // namespace core
