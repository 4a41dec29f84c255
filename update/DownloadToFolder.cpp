// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/DownloadToFolder.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnix {
namespace {

// A file descriptor closed when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }
    // Closing an empty handle counts as success. `fd_` becomes -1 even when ::close fails, so the
    // descriptor is never closed twice. The destructor ignores the result, so callers that need it
    // call close() themselves.
    bool close() {
        if (fd_ < 0)
            return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

private:
    int fd_;
};

// Writes in a loop because write may take only part of the data. A call interrupted by a signal is
// retried. Any other error returns false with errno left from write.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Clears the path so that a failed result never names a file, and logs the reason through
// debugOutput.
DownloadResult failed(DownloadResult result, std::string detail) {
    result.path.clear();
    result.detail = std::move(detail);
    debugOutput("download: " + result.detail + "\n");
    return result;
}

} // namespace

std::string downloadFileName(const std::string& url) {
    std::string name =
        url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
    name = name.substr(0, name.find_first_of("?#"));
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
        return {};
    return name;
}

DownloadResult downloadFile(const std::string& url, const std::filesystem::path& target,
                            const TransferLimits& limits, const TransferHooks& hooks) {
    DownloadResult result;
    // The temporary file lies beside the target, so that the rename stays in one file system.
    // It is named as the program's other writes name theirs (the writer's pid in the name), so
    // the files of a download that was killed are swept like theirs before this one starts.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    removeStaleTemporaryFiles(folder);
    std::string pattern = (folder / temporaryFileName(target)).string();
    // mkostemp fills in the pattern's placeholder in place, and O_CLOEXEC keeps the descriptor
    // from passing to child processes.
    FileHandle file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (file.fd() < 0)
        return failed(result,
                      "cannot create a file in " + folder.string() + ": " + std::strerror(errno));
    const std::filesystem::path temporary = pattern;
    // mkostemp makes the file private; the finished file reads like any other one.
    ::fchmod(file.fd(), 0644);
    // Closes the descriptor before removing the temporary file, then returns a failure prefixed
    // with the URL. Each error after the file exists goes through here, so no temporary file is
    // left behind.
    auto discard = [&](std::string why) {
        file.close();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return failed(result, url + ": " + why);
    };

    // A copy of the caller's hooks with only `body` replaced, so the other hooks still run while
    // the body goes into the temporary file.
    TransferHooks receiving = hooks;
    receiving.body = [&file](const char* data, std::size_t size) {
        return writeAll(file.fd(), data, size);
    };
    result.transfer = httpGet(url, limits, receiving);
    if (!result.transfer.completed())
        return discard(describeTransfer(result.transfer));
    // Only status 200 is kept. A completed transfer with any other code, such as 404, has its
    // written body thrown away.
    if (result.transfer.responseCode != 200)
        return discard(describeTransfer(result.transfer));
    // fsync comes before close and rename, so the file that takes the target's name already has
    // its data on disk. errno then comes from whichever of the two failed.
    if (::fsync(file.fd()) != 0 || !file.close())
        return discard(std::string("cannot write the file: ") + std::strerror(errno));
    std::error_code error;
    // Replaces an existing file at `target` in one step. Until then, the old file stays whole.
    std::filesystem::rename(temporary, target, error);
    if (error)
        return discard("cannot rename to " + target.string() + ": " + error.message());
    result.path = target;
    return result;
}

// The file name comes from the URL, so a URL that names no file fails before any folder is made.
// Failures before the transfer carry an empty `transfer`.
DownloadResult DownloadToFolder(const std::string& url, const std::filesystem::path& folder,
                                const TransferLimits& limits, const TransferHooks& hooks) {
    const std::string name = downloadFileName(url);
    if (name.empty())
        return failed({}, url + ": the address names no file");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return failed({}, "cannot create " + folder.string() + ": " + error.message());
    return downloadFile(url, folder / name, limits, hooks);
}

} // namespace varnix
