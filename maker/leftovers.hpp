// SPDX-License-Identifier: MIT
#pragma once

#include "core/posix_handles.hpp"

#include <filesystem>
#include <string>

namespace maker {

// A hidden folder or file beside `target` for a run to build in, locked for as long as the
// returned descriptor stays open, so that other runs know it is in use. Throws with `what` and
// the reason when it cannot be made.
struct Claimed {
    std::filesystem::path path;
    core::FileDescriptor lock;
};
Claimed claimFolderBeside(const std::filesystem::path& target, const std::string& what);
Claimed claimFileBeside(const std::filesystem::path& target, const std::string& what);

// Removes what runs that were killed left beside `target`: hidden build folders and files (and
// a replaced disc not yet removed) that no running maker holds. Returns how many went.
int removeLeftovers(const std::filesystem::path& target);

// Removes the scratch folders that earlier versions of the maker left in the temporary folder.
int removeOldScratch();

} // namespace maker
