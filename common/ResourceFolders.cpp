// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceFolders.h"

#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

std::shared_mutex& foldersMutex() {
    static std::shared_mutex mutex;
    return mutex;
}

ResourceFolders& folders() {
    static ResourceFolders current;
    return current;
}

// `path` relative to `folder` when it lies inside it (lexically), else empty.
fs::path inside(const fs::path& path, const fs::path& folder) {
    if (folder.empty())
        return {};
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return {};
    return relative;
}

} // namespace

ResourceFolders ResourceFolders::portable(const fs::path& root) {
    return ResourceFolders{root, root, root, root};
}

void setProcessResourceFolders(const ResourceFolders& next) {
    std::unique_lock lock(foldersMutex());
    folders() = next;
}

ResourceFolders processResourceFolders() {
    std::shared_lock lock(foldersMutex());
    return folders();
}

fs::path pathToRead(const fs::path& path) {
    const ResourceFolders current = processResourceFolders();
    if (current.isPortable() || current.installed.empty())
        return path;
    fs::path relative = inside(path, current.data);
    if (relative.empty()) {
        // The settings file has its installed default at the top of the tree.
        relative = inside(path, current.config);
        if (relative != ResourceFolders::SettingsFileName)
            return path;
    }
    struct stat info {};
    // Anything there, readable or not, is the user's; so is a folder on the way the user may not
    // enter (EACCES): only a name with nothing behind it is read from the installed tree.
    if (::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR))
        return path;
    const fs::path installed = current.installed / relative;
    if (::lstat(installed.c_str(), &info) != 0)
        return path;
    return installed;
}

bool inUserFolder(const fs::path& path) {
    const ResourceFolders current = processResourceFolders();
    if (current.isPortable())
        return false;
    return !inside(path, current.data).empty() || !inside(path, current.config).empty() ||
           !inside(path, current.state).empty();
}

ScopedResourceFolders::ScopedResourceFolders(const ResourceFolders& next)
    : previous_(processResourceFolders()) {
    setProcessResourceFolders(next);
}

ScopedResourceFolders::~ScopedResourceFolders() {
    setProcessResourceFolders(previous_);
}

} // namespace varnix
