// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/HeldFile.h"

#include <cstdio>

namespace varnix {

void HeldFile::afterRead(const std::filesystem::path& file, const Outcome& read) {
    // Whatever problemOf finds for this read replaces any earlier hold.
    problem_ = problemOf(file, read);
}

Outcome HeldFile::allowsWrite() const {
    if (!problem_)
        return Outcome::done();
    return Outcome::failure(Status::Held, messagekey::Error, messagekey::FileUnreadable,
                            problem_->file.string() + " does not read (" + problem_->reason +
                                "); it is left as it is");
}

Outcome HeldFile::setAside() {
    if (!problem_)
        return Outcome::done();
    std::error_code ec;
    // symlink_status counts a dangling link as present. Only a path where nothing is found
    // releases the hold without a backup, and the result's detail then stays empty.
    if (std::filesystem::symlink_status(problem_->file, ec).type() ==
        std::filesystem::file_type::not_found) {
        problem_.reset();
        return Outcome::done();
    }
    const Expected<std::filesystem::path> backup = keepAsBackup(problem_->file);
    // When the backup cannot be made, the file stays held.
    if (!backup)
        return backup.outcome().shown(messagekey::Error, "File_NotKept");
    problem_.reset();
    lastBackup_ = *backup;
    Outcome kept = Outcome::done();
    // The backup's path in detail is what replaceWith uses to put the file back.
    kept.detail = backup->string();
    return kept;
}

Outcome HeldFile::replaceWith(const std::function<Outcome()>& write) {
    if (!problem_)
        return write();
    // Copied because setAside resets problem_.
    const FileProblem problem = *problem_;
    const Outcome aside = setAside();
    if (!aside)
        return aside;
    const Outcome written = write();
    // An empty detail means the file had already gone, so there is nothing to restore.
    if (written.ok() || aside.detail.empty())
        return written;
    // Nothing new stands in its place: the file goes back where it was, as it was.
    std::error_code ec;
    // Moved back only when the failed write left nothing at the path, so a partial new file is not
    // replaced. The hold then returns, and lastBackup is cleared because that backup no longer
    // exists.
    if (std::filesystem::symlink_status(problem.file, ec).type() ==
            std::filesystem::file_type::not_found &&
        ::rename(aside.detail.c_str(), problem.file.c_str()) == 0) {
        problem_ = problem;
        lastBackup_.clear();
    }
    return written;
}

} // namespace varnix
