// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, saving, group and macro operations of the macro store.
#include "macro/MacroStore.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "macro/MacroFileCache.h"
#include "macro/MacroFileFormat.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>
#include <system_error>
#include <uuid/uuid.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnix {

// The folder and file path are derived from the resource root here and again on every
// LoadMacroFile.
MacroStore::MacroStore(fs::path resourceRoot)
    : fileCache(&MacroFileCache::instance()), resourceRoot_(std::move(resourceRoot)) {
    folder = resourceRoot_ / MacroFolder;
    filePath = folder / MacroFileName;
}

bool MacroStore::validGroup(int g) const {
    return g >= 0 && static_cast<std::size_t>(g) < groups.size();
}

// These checks cover only the in-memory groups; methods that edit the JSON document check its
// sizes separately.
bool MacroStore::validMacro(int g, int m) const {
    return validGroup(g) && m >= 0 && static_cast<std::size_t>(m) < groups[g].macros.size();
}

// Copy on write: after a load, the parsed document is shared with the file cache. The first edit
// copies it into document_ and drops the share, so the cached parse is never changed. Every
// mutation of the document must go through here.
json& MacroStore::EditDocument() {
    if (sharedDocument_) {
        document_ = *sharedDocument_;
        sharedDocument_.reset();
    }
    return document_;
}

// A document that is not an object, or whose groups entry is not an array, is replaced with an
// empty one; for example, a null document becomes an object holding an empty groups array.
json& MacroStore::documentGroups() {
    json& document = EditDocument();
    if (!document.is_object())
        document = json::object();
    json& list = document[macrofile::KeyGroups];
    if (!list.is_array())
        list = json::array();
    return list;
}

// Each refusal and error built here is also written to the debug output with its reason.
Outcome MacroStore::fail(Status status, const std::string& reason) {
    debugOutput("macro store: " + reason + "\n");
    return Outcome::failure(status, reason);
}

// Only a parsed file replaces groups and fires changed; for a missing or unreadable file the
// in-memory groups stay as they were.
Outcome MacroStore::LoadMacroFile() {
    folder = resourceRoot_ / MacroFolder;
    filePath = folder / MacroFileName;
    const std::shared_ptr<const MacroFileParse> read = fileCache->read(filePath);
    switch (read->kind) {
    case MacroFileParse::Kind::Missing:
        fileState = MacroFileState::Missing;
        held.release();
        return Outcome::done(); // no file yet: the first change writes one
    case MacroFileParse::Kind::Unreadable:
        // Held: nothing is written over it until the user keeps it as a backup.
        fileState = MacroFileState::Unreadable;
        // Holding the file problem makes writeMacroFile refuse until ResetMacros replaces the
        // file.
        held.hold(FileProblem{filePath, read->permission, read->error});
        return fail(read->permission ? Status::NoAccess : Status::Invalid,
                    "cannot load " + filePath.string() + ": " + read->error);
    case MacroFileParse::Kind::Parsed:
        break;
    }
    fileState = MacroFileState::Loaded;
    held.release();
    groups = read->groups;
    if (!groups.empty())
        scratchMacros = groups.back().macros;
    // The parse is only shared here; EditDocument copies it on the first change.
    sharedDocument_ = read->document;
    if (changed)
        changed();
    return Outcome::done();
}

// The held check comes first, so no directory is created or file written while an unreadable file
// is held.
Outcome MacroStore::writeMacroFile(const std::string& bytes) {
    if (Outcome allowed = held.allowsWrite(); !allowed)
        return fail(Status::Held, allowed.detail).shown(allowed.titleKey, allowed.messageKey);
    std::error_code ignored;
    fs::create_directories(filePath.parent_path(), ignored);
    const Outcome written = writeFileAtomically(filePath, bytes);
    // Whatever was written, the cached parse may no longer be the file.
    fileCache->written(filePath);
    if (!written)
        return fail(written.status, written.detail);
    // A file that was missing is counted as loaded after its first successful write.
    fileState = MacroFileState::Loaded;
    if (changed)
        changed();
    return Outcome::done();
}

// The JSON document is what is saved, not groups, so each mutator must change both the document
// and the in-memory groups.
Outcome MacroStore::SaveMacroFile() {
    return writeMacroFile(macrofile::serialise(Document()));
}

// The document is checked on its own, because it may differ in shape from groups. Only the name,
// guid and data keys are overwritten, so other keys of the macro object are kept.
Outcome MacroStore::CommitMacro(int g, int m) {
    json& list = documentGroups();
    if (g < 0 || static_cast<std::size_t>(g) >= list.size() || !list[g].is_object())
        return fail(Status::Refused, formatText("no group %d in the macro document", g));
    json& macros = list[g][macrofile::KeyMacros];
    if (!macros.is_array() || m < 0 || static_cast<std::size_t>(m) >= macros.size() ||
        !macros[m].is_object())
        return fail(Status::Refused,
                    formatText("no macro %d in group %d of the macro document", m, g));
    json& object = macros[m];
    object[macrofile::KeyMacroName] = macrofile::nameToJson(current.name);
    object[macrofile::KeyMacroGuid] = current.guid;
    object[macrofile::KeyMacroData] = macrofile::macDataToJson(current.data);
    return SaveMacroFile();
}

// current is the edit buffer: it is a copy, and changes reach groups and the file only through
// storeCurrent or CommitMacro.
bool MacroStore::SelectMacro(int g, int m) {
    if (!validMacro(g, m))
        return false;
    current = groups[g].macros[m];
    return true;
}

// groups is updated before CommitMacro checks the document, so a refusal from there leaves the
// in-memory macro already replaced.
Outcome MacroStore::storeCurrent(int g, int m) {
    if (!validMacro(g, m))
        return fail(Status::Refused, formatText("no macro %d in group %d", m, g));
    groups[g].macros[m] = current;
    return CommitMacro(g, m);
}

// storeCurrent copies all of current over macro m, so current must already hold that macro; only
// its name is set here.
Outcome MacroStore::RenameMacro(int g, int m, const std::string& name) {
    if (!validMacro(g, m))
        return fail(Status::Refused, formatText("no macro %d in group %d", m, g));
    groups[g].macros[m].name = name;
    current.name = name;
    return storeCurrent(g, m);
}

Outcome MacroStore::RenameGroup(int g, const std::string& name) {
    json& list = documentGroups();
    if (!validGroup(g) || static_cast<std::size_t>(g) >= list.size())
        return fail(Status::Refused, formatText("no group %d", g));
    // The in-memory name follows too, so that name proposals see it before the next load.
    groups[g].name = name;
    list[g][macrofile::KeyGroupName] = macrofile::nameToJson(name);
    return SaveMacroFile();
}

// Insert position example with 3 groups: after = -1 gives 0, after = 0 gives 1, after = 1 gives 2,
// after = 2 or anything below -1 gives 3 (append). The document insert is clamped to its own
// length.
Outcome MacroStore::AddGroup(int after, const std::string& name) {
    MacroGroup group{NewMacroGuid(), name, {}};
    json& list = documentGroups();
    std::size_t position = groups.size();
    if (!groups.empty() && after >= -1 && static_cast<std::size_t>(after) + 1 < groups.size())
        position = static_cast<std::size_t>(after + 1);
    json object = {{macrofile::KeyGroupName, macrofile::nameToJson(name)},
                   {macrofile::KeyGroupGuid, group.guid}};
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())),
                std::move(object));
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(position), std::move(group));
    return SaveMacroFile();
}

// The new macro becomes current, starting from an empty record with a fresh guid. Its bind keys
// are set to 0 only in the document object.
Outcome MacroStore::AddMacro(int g, int after, const std::string& name) {
    json& list = documentGroups();
    if (!validGroup(g) || static_cast<std::size_t>(g) >= list.size())
        return fail(Status::Refused, formatText("no group %d", g));
    current = MacroRecord{};
    current.guid = NewMacroGuid();
    current.name = name;
    auto& macros = groups[g].macros;
    std::size_t position = macros.size();
    if (!macros.empty() && after >= -1 && static_cast<std::size_t>(after) + 1 < macros.size())
        position = static_cast<std::size_t>(after + 1);
    json& objects = list[g][macrofile::KeyMacros];
    if (!objects.is_array())
        objects = json::array();
    json object = {{macrofile::KeyMacroGuid, current.guid},
                   {macrofile::KeyMacroName, macrofile::nameToJson(name)},
                   {macrofile::KeyBindKeys, 0},
                   {macrofile::KeyMacroData, macrofile::macDataToJson(current.data)}};
    objects.insert(objects.begin() +
                       static_cast<std::ptrdiff_t>(std::min(position, objects.size())),
                   std::move(object));
    macros.insert(macros.begin() + static_cast<std::ptrdiff_t>(position), current);
    return SaveMacroFile();
}

// An empty group gets a failure with a caption and message for display instead of a logged
// refusal.
Outcome MacroStore::DeleteMacro(int g, int m) {
    if (!validGroup(g))
        return fail(Status::Refused, formatText("no group %d", g));
    if (groups[g].macros.empty())
        return Outcome::failure(Status::Refused, MessageCaption, DeleteMacroText,
                                formatText("group %d holds no macro to delete", g));
    if (!validMacro(g, m))
        return fail(Status::Refused, formatText("no macro %d in group %d", m, g));
    groups[g].macros.erase(groups[g].macros.begin() + m);
    json& list = documentGroups();
    // The in-memory macro is already erased, so a document that is too short is skipped rather
    // than refused; the save still follows.
    if (static_cast<std::size_t>(g) < list.size()) {
        json& objects = list[g][macrofile::KeyMacros];
        if (objects.is_array() && static_cast<std::size_t>(m) < objects.size())
            objects.erase(static_cast<std::size_t>(m));
    }
    return SaveMacroFile();
}

Outcome MacroStore::DeleteGroup(int g) {
    if (!validGroup(g))
        return fail(Status::Refused, formatText("no group %d", g));
    json& list = documentGroups();
    if (static_cast<std::size_t>(g) < list.size())
        list.erase(static_cast<std::size_t>(g));
    groups.erase(groups.begin() + g);
    return SaveMacroFile();
}

// replaceWith runs the reset callback; after success the file is loaded again, so groups and the
// document match what was written.
Outcome MacroStore::ResetMacros() {
    // A file that does not read is kept whole as a dated backup; the reset writes a new one.
    const Outcome reset = held.replaceWith([this] { return resetReadableFile(); });
    if (!reset)
        return reset;
    return LoadMacroFile();
}

// With a factory file, the current file's bytes, if any, are backed up before the factory bytes
// are written. Without one, the in-memory document is backed up, its groups key removed and the
// rest saved.
Outcome MacroStore::resetReadableFile() {
    const fs::path backup = folder / BackupFileName;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    if (const auto factory = readWholeFile(resourceRoot_ / FactoryFile)) {
        // Without a backup the user's macros must not be replaced.
        if (const auto old = readWholeFile(filePath)) {
            if (const Outcome kept = writeFileAtomically(backup, *old); !kept)
                return fail(kept.status, kept.detail);
        }
        if (Outcome reset = writeMacroFile(*factory); !reset)
            return reset;
    } else {
        // Here the backup is the serialised document in memory rather than the file on disk.
        if (const Outcome kept = writeFileAtomically(backup, macrofile::serialise(Document()));
            !kept)
            return fail(kept.status, kept.detail);
        if (json& document = EditDocument(); document.is_object())
            document.erase(macrofile::KeyGroups);
        if (Outcome saved = SaveMacroFile(); !saved)
            return saved;
    }
    return Outcome::done();
}

// Only the groups key is regenerated from the in-memory groups; other top-level keys of the
// document are kept.
void MacroStore::RebuildDocument() {
    json list = json::array();
    for (const MacroGroup& group : groups)
        list.push_back(macrofile::groupToJson(group));
    json& document = EditDocument();
    if (!document.is_object())
        document = json::object();
    document[macrofile::KeyGroups] = std::move(list);
}

// Suffixes are parsed from names starting with base; the bare base counts as -1. Example: "Macro",
// "Macro0", "Macro2" give {-1, 0, 2}; the walk stops at 2 with n = 1, giving "Macro1". With only
// "Macro0", the walk stops at once and base itself is returned.
std::string MacroStore::UniqueDefaultName(const std::string& base, MacroNameScope scope,
                                          int group) const {
    std::vector<const std::string*> names;
    if (scope == MacroNameScope::Groups) {
        for (const MacroGroup& g : groups)
            names.push_back(&g.name);
    } else if (validGroup(group)) {
        for (const MacroRecord& macro : groups[group].macros)
            names.push_back(&macro.name);
    }
    // A set: a number used twice must not stop the walk below early.
    std::set<long long> used;
    for (const std::string* name : names) {
        if (!name->starts_with(base))
            continue;
        const std::string_view rest = std::string_view(*name).substr(base.size());
        if (rest.empty()) {
            used.insert(-1);
            continue;
        }
        long long value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // Only an all-digit suffix counts: "Macro 3" and "Macro-1" are ignored, and "Macro007"
        // counts as 7.
        if (error == std::errc() && end == rest.data() + rest.size() && rest.front() != '-')
            used.insert(value);
    }
    long long n = -1;
    for (const long long value : used) {
        if (value != n)
            break;
        ++n;
    }
    if (used.empty() || n == -1)
        return base;
    return base + std::to_string(n);
}

std::string MacroStore::NewMacroGuid() {
    uuid_t id;
    uuid_generate(id);
    // A null UUID means generation failed; it is thrown rather than returned as a guid.
    if (uuid_is_null(id))
        throw std::runtime_error(GuidFailedText);
    // The first three fields of a GUID are numbers; uuid_t holds them big-endian, so printing
    // the bytes in order gives the same text as the GUID's own format.
    return formatText("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[0],
                      id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                      id[12], id[13], id[14], id[15]);
}

// An oversized, unreadable or malformed file all yield an empty list, the same as a file with no
// macros; only the size refusal and parse errors are logged.
std::vector<MacroRecord> MacroStore::ReadMacroList(const fs::path& path) {
    if (const std::optional<std::string> why =
            fileSizeRefusal(path, MaxMacroGroupFileBytes, filekind::MacroGroup)) {
        debugOutput("cannot read the macro list " + path.string() + ": " + *why + "\n");
        return {};
    }
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return {};
    try {
        const json parsed = parseJson(*bytes);
        std::vector<MacroRecord> macros;
        for (const json& object :
             macrofile::arrayOf(parsed.at(macrofile::KeyMacros), macrofile::KeyMacros))
            macros.push_back(macrofile::macroFromJson(object, false));
        return macros;
    } catch (const std::exception& error) {
        debugOutput("cannot read the macro list " + path.string() + ": " + error.what() + "\n");
        return {};
    }
}

} // namespace varnix
