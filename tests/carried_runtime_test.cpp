// SPDX-License-Identifier: MIT
#include "core/carried_runtime.hpp"
#include "disc_fixture.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() { ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

} // namespace

// Where the disc's program was started on the disc's libraries, a native player is started the
// same way, with its own arguments and working directory; a script, or anything when the
// program started on the system's own, is left as it is.
TEST(CarriedRuntime, ANativePlayerStartsOnTheLibrariesTheProgramStartedOn) {
    DiscFixture disc;
    const fs::path native = disc.path("MPEG/DMPEG");
    fs::create_directories(native.parent_path());
    fs::copy_file("/bin/true", native);
    const fs::path script = disc.file("MPEG/player.sh", "#!/bin/sh\n");
    const fs::path loader = fs::current_path() / ".discfront/runtime/c/ld.so";
    const struct {
        const char* loader;
        const char* libraries;
        fs::path player;
        bool throughLoader;
    } cases[] = {
        {".discfront/runtime/c/ld.so", ".discfront/runtime/c:.discfront/runtime/c++", native, true},
        {".discfront/runtime/c/ld.so", "", native, true},
        {".discfront/runtime/c/ld.so", ".discfront/runtime/c", script, false},
        {nullptr, nullptr, native, false},
        {"", ".discfront/runtime/c", native, false},
        {".discfront/runtime/c/ld.so", ".discfront/runtime/c", disc.path("MPEG/gone"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player.native() + " " + (c.loader ? c.loader : "(unset)"));
        const ScopedVariable loaderVariable(core::LoaderVariable, c.loader);
        const ScopedVariable librariesVariable(core::LibraryPathVariable, c.libraries);
        const core::LaunchCommand player{c.player, {"-l0", "/disc/my clip.mpg"}, disc.root()};
        const core::LaunchCommand started = core::onProgramLibraries(player);
        EXPECT_EQ(started.workingDirectory, disc.root());
        if (c.throughLoader) {
            EXPECT_EQ(started.program, loader);
            EXPECT_EQ(started.arguments,
                      (Arguments{"--library-path", c.libraries, c.player.native(), "-l0",
                                 "/disc/my clip.mpg"}));
        } else {
            EXPECT_EQ(started.program, c.player);
            EXPECT_EQ(started.arguments, player.arguments);
        }
    }
}

// The player starts in the browser's folder, so the loader's folders are made whole under the
// disc's root; one that would then hold the ':' the loader splits at keeps its relative name.
TEST(CarriedRuntime, TheLibraryFoldersAreMadeWholeUnderTheRoot) {
    const struct {
        const char* list;
        const char* root;
        const char* anchored;
    } cases[] = {
        {".discfront/runtime/c:./.discfront/runtime/c++", "/media/disc",
         "/media/disc/.discfront/runtime/c:/media/disc/.discfront/runtime/c++"},
        {"/opt/c:.discfront/runtime/c", "/media/disc", "/opt/c:/media/disc/.discfront/runtime/c"},
        {".discfront/runtime/c", "/media/a:b", ".discfront/runtime/c"},
        {"", "/media/disc", ""},
        {".discfront/runtime/c:", "/media/disc", "/media/disc/.discfront/runtime/c:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::anchoredLibraryPath(c.list, c.root), c.anchored) << c.list;
}
