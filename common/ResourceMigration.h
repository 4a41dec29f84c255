// SPDX-License-Identifier: GPL-3.0-or-later
// Earlier versions gave every user a whole copy of the installed tree in
// $XDG_DATA_HOME/varnix/res, with the settings and the apply journal inside it. The copy is
// taken apart once: what the user or the program changed moves to the user's folders, the rest
// (files as they were copied or as the installed tree has them) goes with the copy.
#pragma once

#include "common/Outcome.h"
#include "common/ResourceFolders.h"

#include <filesystem>

namespace varnix {

// The record of what the copy took from the installed tree, kept at its top.
inline constexpr const char* kSeedManifestName = ".varnix-seed";
// The name of the copy under the user's data folder.
inline constexpr const char* kUserCopyName = "res";

struct MigrationReport {
    Outcome outcome;
    std::filesystem::path copy; // the copy looked at
    int moved = 0;              // files kept: moved to the user's folders
    int dropped = 0;            // files the user had not changed
};

// Moves each file of the copy `folders.data / "res"` that differs from what was copied and from
// the installed file of its name: Set.ini to `folders.config`, ApplyJournal/ to `folders.state`,
// the rest to `folders.data` under its relative name. A file already at the target (written by
// this version meanwhile) stays, and the copy's file is kept beside it as a dated backup. The copy
// is removed once every file is out of it; a failure leaves the rest for the next start. No copy:
// nothing to do.
MigrationReport migrateUserCopy(const ResourceFolders& folders);

} // namespace varnix
