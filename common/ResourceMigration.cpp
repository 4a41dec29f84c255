// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceMigration.h"

#include "common/AtomicFile.h"
#include "common/UserFile.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace varnix {
namespace {

constexpr const char* kManifestHeader = "varnix-seed 1";
constexpr const char* kStagingPrefix = ".seed-res-";

// FNV-1a over the bytes, as the copy recorded them.
std::uint64_t contentHash(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Relative path -> hash of the file as it was copied; empty when there is no record.
std::map<std::string, std::uint64_t> readManifest(const fs::path& copy) {
    std::map<std::string, std::uint64_t> files;
    std::ifstream in(copy / kSeedManifestName);
    std::string line;
    if (!in || !std::getline(in, line) || line != kManifestHeader || !std::getline(in, line))
        return files;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space != std::string::npos)
            files[line.substr(space + 1)] = std::strtoull(line.c_str(), nullptr, 16);
    }
    return files;
}

// Whether the copy's file is one the user left alone: the installed file's bytes, or the bytes
// it had when it was copied. A file that does not read counts as changed.
bool unchanged(const fs::path& file, const fs::path& installed, const std::uint64_t* asCopied) {
    // The hash is checked first, so a file kept as copied counts as unchanged even when the
    // installed tree now ships other bytes; a file with no manifest entry or a changed hash is
    // compared byte for byte with the installed file, and a missing installed file means changed.
    const UserFileRead read = readUserFile(file);
    if (!read.read())
        return false;
    if (asCopied && contentHash(read.bytes) == *asCopied)
        return true;
    const std::optional<std::string> shipped = readWholeFile(installed);
    return shipped && *shipped == read.bytes;
}

// Example: "Set.ini" goes to config/Set.ini, "ApplyJournal/a.json" to state/ApplyJournal/a.json,
// and "Language/lan_en.ini" to data/Language/lan_en.ini; `relative` is never empty here because it
// names a file found in the copy.
fs::path targetOf(const ResourceFolders& folders, const fs::path& relative) {
    if (relative == ResourceFolders::SettingsFileName)
        return folders.config / relative;
    if (*relative.begin() == ResourceFolders::JournalFolderName)
        return folders.state / relative;
    return folders.data / relative;
}

// Moves one file (a rename, else a copy across file systems); an existing target stays and the
// moved file goes beside it as a dated backup.
Outcome moveOut(const fs::path& from, fs::path to) {
    std::error_code ec;
    // symlink_status also sees a dangling link at the target, so such a link is not replaced
    // either.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found)
        to = backupPath(to, std::chrono::system_clock::now());
    fs::create_directories(to.parent_path(), ec);
    if (ec)
        return Outcome::failure(Status::WriteFailed,
                                to.parent_path().string() + ": " + ec.message());
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        // copy_symlinks copies a link as a link, and the source is removed only once the copy
        // succeeded.
        fs::copy(from, to, fs::copy_options::copy_symlinks, ec);
        if (!ec)
            fs::remove(from, ec);
    }
    if (ec)
        return Outcome::failure(Status::WriteFailed, "cannot move " + from.string() + " to " +
                                                         to.string() + ": " + ec.message());
    return Outcome::done();
}

// Leftover folders with the staging prefix are removed on every start, even when there is no copy;
// each removal that fails is ignored.
void removeStagingFolders(const fs::path& data) {
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(kStagingPrefix)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
}

} // namespace

MigrationReport migrateUserCopy(const ResourceFolders& folders) {
    MigrationReport report;
    report.copy = folders.data / kUserCopyName;
    std::error_code ec;
    removeStagingFolders(folders.data);
    // A "res" that is a symlink or a plain file is not a copy: the report stays Done with nothing
    // moved or dropped.
    if (fs::symlink_status(report.copy, ec).type() != fs::file_type::directory)
        return report;
    const std::map<std::string, std::uint64_t> manifest = readManifest(report.copy);
    // Paths are gathered before anything moves, because renaming files out of the tree during the
    // walk would disturb the iterator. Directories are skipped and symlinks, including links to
    // folders, are kept as entries.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(report.copy, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError) || it->is_symlink(typeError))
            files.push_back(it->path());
    }
    if (ec) {
        report.outcome =
            Outcome::failure(Status::Failed, report.copy.string() + ": " + ec.message());
        return report;
    }
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(report.copy);
        const std::string name = relative.generic_string();
        const std::string leaf = relative.filename().string();
        // The manifest and leftover temporary files (a leading dot and ".vxtmp-" in the name) are
        // dropped, whatever their content.
        if (name == kSeedManifestName ||
            (leaf.starts_with('.') && leaf.find(".vxtmp-") != std::string::npos)) {
            ++report.dropped;
            continue;
        }
        const auto recorded = manifest.find(name);
        const std::uint64_t* asCopied = recorded == manifest.end() ? nullptr : &recorded->second;
        // A symlink is never compared with anything: it always moves out.
        if (!fs::is_symlink(file, ec) && unchanged(file, folders.installed / relative, asCopied)) {
            ++report.dropped;
            continue;
        }
        // The first failed move stops the walk and leaves the copy in place, so the files not yet
        // handled are tried again on the next start; files moved already stay moved.
        if (Outcome moved = moveOut(file, targetOf(folders, relative)); !moved) {
            report.outcome = moved;
            return report;
        }
        ++report.moved;
    }
    // Only reached once every file was moved or dropped, so what is removed here is the dropped
    // files and the empty folders.
    fs::remove_all(report.copy, ec);
    if (ec)
        report.outcome = Outcome::failure(
            Status::WriteFailed, "cannot remove " + report.copy.string() + ": " + ec.message());
    return report;
}

} // namespace varnix
