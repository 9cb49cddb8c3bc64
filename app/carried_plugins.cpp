// SPDX-License-Identifier: MIT
#include "app/carried_plugins.hpp"

#include "core/posix_handles.hpp"
#include "core/program_folders.hpp"

#include <QCoreApplication>
#include <QtPlugin>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The shared objects of one plugin folder, by name.
std::vector<std::string> pluginFiles(const std::string& folder) {
    // Every name that `readdir` yields and that passes the test below is returned, in `readdir`'s
    // order, and that order is the order the plugins get registered in.
    std::vector<std::string> names;
    const core::DirectoryStream dir = core::openDirectory(folder.c_str());
    // A kind folder that is absent or cannot be opened gives an empty list, so that kind simply
    // registers nothing.
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Only names ending exactly in ".so" are taken, so a versioned "libx.so.1" is skipped;
        // hidden names are skipped as well.
        if (name.ends_with(".so") && !name.starts_with('.'))
            names.emplace_back(name);
    }
    return names;
}

void registerPlugin(const std::string& file) {
    // Kept for the whole run, as Qt keeps its plugins.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A plugin that fails to load is reported and skipped, and the remaining plugins still get
    // registered.
    if (!handle) {
        std::fprintf(stderr, "discfront: cannot load a carried plugin: %s\n", ::dlerror());
        return;
    }
    const auto instance =
        reinterpret_cast<QtPluginInstanceFunction>(::dlsym(handle, "qt_plugin_instance"));
    const auto metaData =
        reinterpret_cast<QtPluginMetaDataFunction>(::dlsym(handle, "qt_plugin_query_metadata_v2"));
    // Both entry points are needed to build a QStaticPlugin; a library lacking either one is
    // reported and left unregistered.
    if (!instance || !metaData) {
        std::fprintf(stderr, "discfront: %s is not a Qt plugin\n", file.c_str());
        return;
    }
    // Qt now treats the plugin as if it were linked in, so it finds the plugin without searching
    // any folder.
    qRegisterStaticPluginFunction(QStaticPlugin(instance, metaData));
}

} // namespace

void useCarriedPlugins(int codeFolder, const std::vector<std::string>& platforms) {
    // The names are joined with ';', for example {"wayland", "xcb"} gives "wayland;xcb", which Qt
    // tries in that order.
    std::string tried;
    for (const std::string& platform : platforms)
        tried += (tried.empty() ? "" : ";") + platform;
    ::setenv("QT_QPA_PLATFORM", tried.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    // Together with dropping QT_QPA_PLATFORM_PLUGIN_PATH, this leaves Qt no folder to search, so
    // only the plugins registered below are used.
    QCoreApplication::setLibraryPaths({});
    // The path is derived from the held folder, and its trailing slash lets the kind names below
    // be appended directly.
    const std::string plugins = core::heldPath(codeFolder) + "/plugins/";
    // Input context plugins are registered whatever the platforms are.
    std::vector<std::string> kinds{"platforminputcontexts"};
    for (const std::string& platform : platforms) {
        // Only "xcb" and "wayland" register a platform plugin here; any other name stays in
        // QT_QPA_PLATFORM but loads nothing.
        if (platform == "xcb") {
            registerPlugin(plugins + "platforms/libqxcb.so");
        } else if (platform == "wayland") {
            registerPlugin(plugins + "platforms/libqwayland-generic.so");
            // Wayland also needs its shell integration and client decoration plugins, so their
            // folders are added to the kinds read below.
            kinds.insert(kinds.end(), {"wayland-shell-integration", "wayland-decoration-client"});
        }
    }
    for (const std::string& kind : kinds)
        for (const std::string& name : pluginFiles(plugins + kind))
            registerPlugin(plugins + kind + "/" + name);
}
