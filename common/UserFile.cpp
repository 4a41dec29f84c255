// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserFile.h"

#include "common/ResourceFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnix {

namespace fs = std::filesystem;

namespace {

// Builds an Unreadable result for `path`; EACCES and EPERM count as a permission problem, and the
// reason is the system's text for `error`.
UserFileRead unreadable(const fs::path& path, int error) {
    UserFileRead read;
    read.state = UserFileRead::State::Unreadable;
    read.problem = FileProblem{path, error == EACCES || error == EPERM, std::strerror(error)};
    return read;
}

} // namespace

UserFileRead readUserFile(const fs::path& name) {
    const fs::path path = pathToRead(name);
    // O_NONBLOCK keeps the open from waiting on a FIFO or device node, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; anything that is not a regular file is turned
    // away after fstat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // A missing file, or a path whose folder part is missing or is a file (ENOTDIR), gives the
        // default result, whose state is Missing.
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return unreadable(path, error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        // When fstat fails, `info` stays zero-filled, so this test is false and the errno from
        // fstat is reported.
        if (S_ISDIR(info.st_mode))
            return unreadable(path, EISDIR);
        // errno can be zero when fstat succeeded on a non-regular file, so EINVAL is reported
        // then.
        UserFileRead read = unreadable(path, error != 0 ? error : EINVAL);
        read.problem->reason = "not a regular file";
        return read;
    }
    UserFileRead read;
    read.state = UserFileRead::State::Read;
    // The size only sets the reserve; the loop reads until end of file, so a file that grows or
    // shrinks meanwhile is still read whole.
    if (info.st_size > 0)
        read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            const int error = errno;
            // A read cut short by a signal is retried rather than reported.
            if (error == EINTR)
                continue;
            ::close(fd);
            return unreadable(path, error);
        }
        read.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read;
}

Outcome unreadableOutcome(const FileProblem& problem) {
    return Outcome::failure(problem.permission ? Status::NoAccess : Status::Unreadable,
                            problem.file.string() + ": " + problem.reason);
}

std::optional<FileProblem> problemOf(const fs::path& file, const Outcome& read) {
    switch (read.status) {
    case Status::NoAccess:
    case Status::Unreadable:
    case Status::Invalid: {
        // The reason without the file name a reader put in front of it.
        std::string reason = read.detail;
        const std::string prefix = file.string() + ": ";
        if (reason.starts_with(prefix))
            reason.erase(0, prefix.size());
        // Only NoAccess sets `permission`; Invalid reads as a plain problem.
        return FileProblem{file, read.status == Status::NoAccess, reason};
    }
    default:
        return std::nullopt;
    }
}

fs::path backupPath(const fs::path& file, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.filename().string() + "." + stamp;
    std::error_code ec;
    fs::path candidate = file.parent_path() / (base + ".bak");
    // Starts with "<name>.<stamp>.bak", then tries "-2", "-3" and so on until a name has nothing
    // there; symlink_status makes a dangling symbolic link count as taken.
    for (int n = 2; fs::symlink_status(candidate, ec).type() != fs::file_type::not_found; ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n) + ".bak");
    return candidate;
}

Expected<fs::path> keepAsBackup(const fs::path& file) {
    const fs::path backup = backupPath(file, std::chrono::system_clock::now());
    // A hard link keeps the name free of races with another backup of the same second; a file
    // system without links gets a rename.
    if (::link(file.c_str(), backup.c_str()) == 0) {
        // After the link the file has two names; removing the original leaves it only under the
        // backup name.
        if (::unlink(file.c_str()) == 0)
            return backup;
        // The backup link is removed again, so the file stays only under its own name.
        const int error = errno;
        ::unlink(backup.c_str());
        return Outcome::failure(Status::WriteFailed,
                                "cannot move " + file.string() + " aside: " + std::strerror(error));
    }
    // EEXIST means the backup name was taken since backupPath looked, and rename would replace
    // that file, so no rename is tried.
    if (errno != EEXIST && ::rename(file.c_str(), backup.c_str()) == 0)
        return backup;
    // errno here comes from the failed rename, or from link when no rename was tried.
    return Outcome::failure(Status::WriteFailed, "cannot keep " + file.string() + " as " +
                                                     backup.string() + ": " + std::strerror(errno));
}

} // namespace varnix
