// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own files (configurations, the macro file, the shared lighting): a read that tells a
// file that is not there from one that is there but cannot be read, and the one way such a file
// is ever replaced: kept first as a dated backup beside it.
#pragma once

#include "common/Outcome.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace varnix {

// Why a file that exists did not read whole.
struct FileProblem {
    std::filesystem::path file;
    bool permission = false; // the user may not read it
    std::string reason;      // in words: the system's error, or what in it does not read
    bool operator==(const FileProblem&) const = default;
};

struct UserFileRead {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    std::string bytes;                  // Read: the whole file
    std::optional<FileProblem> problem; // Unreadable: why
    bool missing() const { return state == State::Missing; }
    bool read() const { return state == State::Read; }
};

// Reads a whole file. Missing only when nothing is there (or a folder on the way is missing); a
// file that is there but cannot be opened or read, and anything that is not a regular file, is
// Unreadable with the reason.
UserFileRead readUserFile(const std::filesystem::path& path);

// The outcome of a read that found the file unreadable: NoAccess for a permission problem,
// Unreadable otherwise, the file and reason as detail.
Outcome unreadableOutcome(const FileProblem& problem);

// The problem an outcome of reading `file` stands for: a file that is there but did not read
// (NoAccess, Unreadable, Invalid); none for success or a missing file.
std::optional<FileProblem> problemOf(const std::filesystem::path& file, const Outcome& read);

// The backup name of a file kept at `when`: "<name>.<YYYYMMDD-HHMMSS>.bak" beside it (local
// time); "-2", "-3" … before ".bak" when that name is taken.
std::filesystem::path backupPath(const std::filesystem::path& file,
                                 std::chrono::system_clock::time_point when);

// Moves a file aside to its dated backup (a rename: a file the user cannot read is kept too).
// Returns the backup's path, or WriteFailed with the reason; the file stays then.
Expected<std::filesystem::path> keepAsBackup(const std::filesystem::path& file);

} // namespace varnix
