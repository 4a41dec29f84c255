// SPDX-License-Identifier: GPL-3.0-or-later
// What every varnixctl command gets: the global options and the device access they lead to.
#pragma once

#include "common/ResourceFolders.h"
#include "common/UserFile.h"
#include "device/BackendSelection.h"
#include "device/FindDev.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnix {
class Workspace;
}

namespace varnix::cli {

// A usage or input error: printed as one line on stderr, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A saved file that is there but does not read whole: the command stops with exit status 1 and
// the file stays as it is. The text names the file, the reason and the command that keeps it as a
// dated backup and puts the factory settings in its place.
class UnreadableFileError : public std::runtime_error {
public:
    UnreadableFileError(const FileProblem& problem, const std::string& resetCommand);
};

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

class CliContext {
public:
    BackendChoice backendChoice = backendChoiceFromEnvironment();
    std::filesystem::path resourceRoot; // empty: the default resource root

    // The backend, built on first use.
    HidBackend& backend();
    // A catalogue object with the catalogue loaded and present devices opened.
    FindDev& catalogue();
    // Where the user's files are written (reads fall back to the installed tree).
    std::filesystem::path resolvedResourceRoot();
    // The read-only tree, the user's folders; set for the process on first use.
    const ResourceFolders& folders();
    // The documents, the macro store and the journal of the resource root, as the window has
    // them, over the catalogue (built on first use).
    Workspace& workspace();

    CliContext();
    ~CliContext();
    CliContext(const CliContext&) = delete;
    CliContext& operator=(const CliContext&) = delete;

private:
    std::optional<ResourceFolders> folders_;
    std::unique_ptr<HidBackend> backend_;
    std::unique_ptr<FindDev> catalogue_;
    std::unique_ptr<Workspace> workspace_;
};

using CommandArguments = std::vector<std::string>;

} // namespace varnix::cli
