// SPDX-License-Identifier: GPL-3.0-or-later
// A document's own file that exists but did not read whole. While it is held nothing is written
// over it: the user chooses to leave it, or to keep it as a dated backup and let the document
// write a new one.
#pragma once

#include "common/Outcome.h"
#include "common/UserFile.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace varnix {

namespace messagekey {
// "%1 cannot be read (%2). …": the question of what to do with such a file.
inline constexpr const char* FileUnreadable = "File_Unreadable";
} // namespace messagekey

class HeldFile {
public:
    // After a read of `file`: held when the file is there but did not read, released otherwise.
    void afterRead(const std::filesystem::path& file, const Outcome& read);
    void hold(FileProblem problem) { problem_ = std::move(problem); }
    void release() { problem_.reset(); }

    bool held() const { return problem_.has_value(); }
    const std::optional<FileProblem>& problem() const { return problem_; }

    // Done when nothing is held; otherwise a Held failure naming the file (what a save that
    // would write over it returns).
    Outcome allowsWrite() const;

    // Moves the held file aside to its dated backup and releases it. Done (with the backup's
    // path as detail) also when nothing was held or the file has gone meanwhile.
    Outcome setAside();

    // What a reset or import the user chose does to a held file: it is set aside, then `write`
    // puts a new one in its place. When `write` fails the file is put back and stays held.
    // Without a held file `write` just runs.
    Outcome replaceWith(const std::function<Outcome()>& write);

    // The backup the last setAside made (empty before one).
    const std::filesystem::path& lastBackup() const { return lastBackup_; }

private:
    std::optional<FileProblem> problem_;
    std::filesystem::path lastBackup_;
};

} // namespace varnix
