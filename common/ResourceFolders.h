// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's files are: the read-only tree an installation ships, and the user's
// folders the program writes to. Every file keeps its relative name ("MouseKorv/MouseA/Config/
// MouseConfig.json") in both: the user's folder holds only the files written for the user, and a
// read of a name the user's folder does not have takes the installed file of that name.
#pragma once

#include <filesystem>

namespace varnix {

struct ResourceFolders {
    std::filesystem::path installed; // skins, images, languages, profiles, factory files
    std::filesystem::path data;      // files the program writes: configurations, macros
    std::filesystem::path config;    // the settings file
    std::filesystem::path state;     // the apply journal

    // One folder for everything ($VARNIX_RES, a run from the build tree).
    static ResourceFolders portable(const std::filesystem::path& root);
    bool isPortable() const { return data == installed; }
    std::filesystem::path settingsFile() const { return config / SettingsFileName; }
    std::filesystem::path journalFolder() const { return state / JournalFolderName; }

    static constexpr const char* SettingsFileName = "Set.ini";
    static constexpr const char* JournalFolderName = "ApplyJournal";
};

// The folders of this process (set once at start; empty until then: every path reads as itself).
void setProcessResourceFolders(const ResourceFolders& folders);
ResourceFolders processResourceFolders();

// The file a read of `path` takes: `path` itself when something is there (a file that cannot be
// read is never passed over for the installed one) or when it is not under a user folder;
// else the installed file of the same relative name, when there is one.
std::filesystem::path pathToRead(const std::filesystem::path& path);

// Whether `path` lies in one of the user's folders (data, config, state) of a non-portable
// layout: a write there creates the folders on its way.
bool inUserFolder(const std::filesystem::path& path);

// Sets the process's folders for a scope and puts the previous ones back (tests).
class ScopedResourceFolders {
public:
    explicit ScopedResourceFolders(const ResourceFolders& folders);
    ~ScopedResourceFolders();
    ScopedResourceFolders(const ScopedResourceFolders&) = delete;
    ScopedResourceFolders& operator=(const ScopedResourceFolders&) = delete;

private:
    ResourceFolders previous_;
};

} // namespace varnix
