// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliContext.h"

#include "common/ResourceRoot.h"
#include "device/ApplyJournal.h"
#include "workspace/Workspace.h"

namespace varnix::cli {

namespace {

// Example: "F cannot be read (permission denied); it is left as it is. 'C' keeps it as a dated
// backup beside it and writes the factory settings". The permission flag replaces the reason, and
// an empty reset command leaves out the second sentence.
std::string unreadableText(const FileProblem& problem, const std::string& resetCommand) {
    std::string text = problem.file.string() + " cannot be read (" +
                       (problem.permission ? "permission denied" : problem.reason) +
                       "); it is left as it is";
    if (!resetCommand.empty())
        text += ". '" + resetCommand +
                "' keeps it as a dated backup beside it and writes the factory settings";
    return text;
}

} // namespace

UnreadableFileError::UnreadableFileError(const FileProblem& problem,
                                         const std::string& resetCommand)
    : std::runtime_error(unreadableText(problem, resetCommand)) {}

CliContext::CliContext() = default;
CliContext::~CliContext() = default;

// The folders are worked out on the first call and then set for the whole process; an empty
// resourceRoot searches for the default folders, while a given one is used as a portable tree.
const ResourceFolders& CliContext::folders() {
    if (!folders_) {
        folders_ =
            resourceRoot.empty() ? findResourceFolders() : ResourceFolders::portable(resourceRoot);
        setProcessResourceFolders(*folders_);
    }
    return *folders_;
}

std::filesystem::path CliContext::resolvedResourceRoot() {
    return folders().data;
}

// Any failure to build the chosen backend becomes a UsageError, so it ends the command with exit
// status 2.
HidBackend& CliContext::backend() {
    if (!backend_) {
        try {
            backend_ = makeBackend(backendChoice, folders().installed);
        } catch (const std::exception& error) {
            throw UsageError(error.what());
        }
    }
    return *backend_;
}

Workspace& CliContext::workspace() {
    if (!workspace_) {
        // If the catalogue already exists, the new workspace is attached to it at once.
        workspace_ = std::make_unique<Workspace>(folders().data, folders().journalFolder());
        // The catalogue is read only when a command needs a device.
        if (catalogue_)
            workspace_->setCatalogue(catalogue_.get());
    }
    return *workspace_;
}

FindDev& CliContext::catalogue() {
    if (!catalogue_) {
        // Every apply of the command notes its write-out, as the window's applies do.
        setProcessApplyJournal(workspace().journal());
        catalogue_ = std::make_unique<FindDev>(backend());
        workspace().setCatalogue(catalogue_.get());
        catalogue_->LoadCatalogue(folders().installed);
        catalogue_->OpenCatalogueDevices();
    }
    return *catalogue_;
}

} // namespace varnix::cli
