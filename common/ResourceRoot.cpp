// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceRoot.h"

#include "common/Diagnostics.h"
#include "common/ResourceMigration.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#ifndef VARNIX_INSTALLED_RES
// The prefix used when no tree is found beside the program; a build may define its own.
#define VARNIX_INSTALLED_RES "/usr/local/share/varnix/res"
#endif

namespace fs = std::filesystem;

namespace varnix {
namespace {

fs::path homeFolder() {
    // Only an absolute $HOME counts; next comes the user's password entry, and last a per-user
    // folder in the temp directory, such as <temp>/varnix-1000 for uid 1000.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return fs::temp_directory_path() / ("varnix-" + std::to_string(::getuid()));
}

// $<variable>/varnix, or ~/<fallback>/varnix. The base directory rules ignore a relative value.
fs::path userFolder(const char* variable, const char* fallback) {
    // Example: XDG_DATA_HOME unset and HOME=/home/u give /home/u/.local/share/varnix.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return fs::path(value) / "varnix";
    return homeFolder() / fallback / "varnix";
}

fs::path runningProgram(const fs::path& executable) {
    if (!executable.empty())
        return executable;
    std::error_code ec;
    // Empty when /proc/self/exe cannot be read, which makes the build-tree check false and the
    // installed tree fall back to the build-time prefix.
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : program;
}

} // namespace

bool runsFromBuildTree(const fs::path& executable) {
    const fs::path program = runningProgram(executable);
    if (program.empty())
        return false;
    std::error_code ec;
    fs::path folder = program.parent_path();
    // Up to three folders are looked at, the program's own and the two above it: for
    // build/tests/app/ui_tests that is app, tests, then build. The loop stops early at the file
    // system root.
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        if (fs::is_regular_file(folder / "CMakeCache.txt", ec))
            return true;
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return false;
}

fs::path installedResourceTree(const fs::path& executable) {
    std::error_code ec;
    const fs::path program = runningProgram(executable);
    if (!program.empty()) {
        // Example: /opt/v/bin/varnix gives /opt/v/share/varnix/res.
        const fs::path beside =
            (program.parent_path() / ".." / "share" / "varnix" / "res").lexically_normal();
        if (fs::is_directory(beside, ec))
            return beside;
    }
    return VARNIX_INSTALLED_RES;
}

ResourceFolders findResourceFolders(const fs::path& installedTree, Outcome* migration,
                                    const fs::path& executable) {
    // An empty $VARNIX_RES is treated as unset.
    if (const char* env = std::getenv("VARNIX_RES"); env && *env)
        return ResourceFolders::portable(fs::path(env));
    std::error_code ec;
    // Both tests are needed: ./res is taken, relative to the working folder and made absolute,
    // only for a build-tree program.
    if (runsFromBuildTree(executable) && fs::is_directory("res", ec))
        return ResourceFolders::portable(fs::absolute("res", ec));
    ResourceFolders folders;
    folders.installed = installedTree.empty() ? installedResourceTree(executable) : installedTree;
    folders.data = userFolder("XDG_DATA_HOME", ".local/share");
    folders.config = userFolder("XDG_CONFIG_HOME", ".config");
    folders.state = userFolder("XDG_STATE_HOME", ".local/state");
    // The migration runs on every call; its failure is only reported, and the folders are returned
    // in any case.
    const MigrationReport report = migrateUserCopy(folders);
    if (!report.outcome) {
        debugOutput("cannot move the user's files out of " + report.copy.string() + ": " +
                    report.outcome.detail + "\n");
        if (migration)
            *migration = report.outcome;
    }
    return folders;
}

fs::path resolveResourcePath(const fs::path& root, std::string_view described) {
    std::string name(described);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.starts_with('/'))
        return fs::path(name);
    std::string_view rest = name;
    // Example: ".\\res\\Home\\Home.json" becomes "./res/Home/Home.json", loses "./" here and
    // "res/" below, and ends as root/Home/Home.json.
    while (rest.starts_with("./") || rest.starts_with('/'))
        rest.remove_prefix(rest.front() == '/' ? 1 : 2);
    if (rest == "res" || rest == ".")
        return root;
    if (rest.starts_with("res/"))
        rest.remove_prefix(4);
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    return rest.empty() ? root : root / fs::path(rest);
}

} // namespace varnix
