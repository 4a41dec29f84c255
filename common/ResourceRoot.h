// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the folders that all relative resource names ("res/...") are resolved against.
#pragma once

#include "common/Outcome.h"
#include "common/ResourceFolders.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace varnix {

// Order: $VARNIX_RES, and for a program run from its build tree (see runsFromBuildTree) ./res in
// the working folder, each one folder for reading and writing; else the installed read-only tree
// (`installedTree`, empty: installedResourceTree()) with the user's folders
// $XDG_DATA_HOME/varnix, $XDG_CONFIG_HOME/varnix and $XDG_STATE_HOME/varnix (relative values are
// ignored; the defaults are ~/.local/share, ~/.config and ~/.local/state). An installed program
// never takes ./res: the folder it is started from may hold anything. A per-user copy of the
// installed tree made by earlier versions is migrated first (ResourceMigration.h); when that
// fails, `migration` (if given) receives why. `executable` is the program (empty: the running
// one).
ResourceFolders findResourceFolders(const std::filesystem::path& installedTree = {},
                                    Outcome* migration = nullptr,
                                    const std::filesystem::path& executable = {});

// True for a program inside a CMake build tree: its folder, or one of the two above it, holds
// CMakeCache.txt (build/app/varnix, build/cli/varnixctl, build/tests/app/ui_tests).
bool runsFromBuildTree(const std::filesystem::path& executable = {});

// The installed read-only resource tree: `../share/varnix/res` beside the folder of the
// program (`executable`, empty: the running one), so that an installation can be moved to any
// prefix; else the prefix configured at build time.
std::filesystem::path installedResourceTree(const std::filesystem::path& executable = {});

// Turns a resource name as the program's tables and files write it ("./res/Set.ini",
// "res\\Language\\lan_en.ini", ".\\res\\Home\\Home.json", "MacroKorv/png/1.png") into a
// path under `root`: backslashes become slashes, leading "./" parts and one leading "res/" are
// dropped, and the rest is appended to `root`. An absolute name is returned unchanged.
std::filesystem::path resolveResourcePath(const std::filesystem::path& root,
                                          std::string_view described);

} // namespace varnix
