// SPDX-License-Identifier: GPL-3.0-or-later
// Group export and import: group files (.Macro.Config) and the older .dat rows.
#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "common/Utf16.h"
#include "macro/MacroDatFile.h"
#include "macro/MacroFileFormat.h"
#include "macro/MacroStore.h"

#include <algorithm>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnix {
namespace {

// Characters of the .dat extension that the group name drops from the path.
constexpr std::size_t DatExtensionLength = 4;

// Clamps an insert position into 0..size: a negative one gives 0 and one past the end gives size,
// so position 7 with 3 groups appends at 3.
std::size_t insertionIndex(int insertPosition, std::size_t size) {
    if (insertPosition < 0)
        return 0;
    return std::min(static_cast<std::size_t>(insertPosition), size);
}

} // namespace

// Exports a copy, so the document keeps its bindings; the index is checked against the document's
// group list, not against groups.
Outcome MacroStore::ExportGroup(int g, const fs::path& path) {
    const json& list = documentGroups();
    if (g < 0 || static_cast<std::size_t>(g) >= list.size())
        return fail(Status::Refused, formatText("no group %d to export", g));
    json copy = list[g];
    try {
        // Each macro of the copy is unbound; a group without a macro list, or a macro that is not
        // an object, throws here, and the copy is written with whatever was cleared before that.
        for (json& macro : copy.at(macrofile::KeyMacros)) {
            macro[macrofile::KeyBindKeys] = 0;
            macro.erase(macrofile::KeyBindKeysInfo);
        }
    } catch (const std::exception& error) {
        // What could be prepared is still written.
        debugOutput(std::string("macro export: ") + error.what() + "\n");
    }
    // A failed write returns its status and reason but no message.
    if (const Outcome written = writeFileAtomically(path, macrofile::serialise(copy)); !written)
        return fail(written.status, written.detail);
    return Outcome::done();
}

Outcome MacroStore::ImportGroup(int insertPosition, const fs::path& path,
                                MacroImportFormat format) {
    const bool dat = format == MacroImportFormat::Dat;
    // The size check runs before the file is read, so an oversized file is refused with the import
    // message without being loaded.
    if (const std::optional<std::string> why =
            fileSizeRefusal(path, dat ? MaxMacroDatFileBytes : MaxMacroGroupFileBytes,
                            dat ? filekind::MacroDat : filekind::MacroGroup))
        return fail(Status::Invalid, "cannot import " + path.string() + ": " + *why)
            .shown(messagekey::Error, messagekey::ImportErr);
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return fail(Status::Missing, "cannot read " + path.string());
    // These snapshots are taken before either import touches anything, and every later failure
    // restores both from them.
    const json documentBefore = Document();
    const std::vector<MacroGroup> groupsBefore = groups;
    // A group-file import inserts only into the document; a .dat import inserts into the document
    // and into groups.
    const Outcome added = format == MacroImportFormat::Dat
                              ? importDatFile(insertPosition, path, *bytes)
                              : importGroupFile(insertPosition, path, *bytes);
    if (!added) {
        EditDocument() = documentBefore;
        groups = groupsBefore;
        return added.shown(messagekey::Error, messagekey::ImportErr);
    }
    // Saving and then reloading rebuilds groups from the saved document, which is also how a group
    // file's new group reaches groups.
    Outcome kept = SaveMacroFile();
    if (kept)
        kept = LoadMacroFile();
    // A failed save or reload puts memory back and returns without a message.
    if (!kept) {
        EditDocument() = documentBefore;
        groups = groupsBefore;
        return fail(kept.status, kept.detail);
    }
    return Outcome::done();
}

Outcome MacroStore::importGroupFile(int insertPosition, const fs::path& path,
                                    const std::string& bytes) {
    try {
        json object = parseJson(bytes);
        // Only the presence of the name key is checked here; its value is checked by groupFromJson
        // below.
        if (!object.is_object() || !object.contains(macrofile::KeyGroupName))
            return fail(Status::NoName, path.string() + " holds no \"GrpName\"");
        // A missing or non-array macro list passes this count check and is left to groupFromJson.
        if (const auto macros = object.find(macrofile::KeyMacros);
            macros != object.end() && macros->is_array() &&
            macros->size() > static_cast<std::size_t>(MacroDatFile::MaxImportedMacros))
            return fail(Status::Refused,
                        formatText("%s holds %zu macros; one import adds at most %d",
                                   path.string().c_str(), macros->size(),
                                   MacroDatFile::MaxImportedMacros));
        // The file's group GUID is replaced, so a missing or odd one does not matter.
        object[macrofile::KeyGroupGuid] = NewMacroGuid();
        // Everything the macro file will hold must load again after the save.
        const MacroGroup group = macrofile::groupFromJson(object);
        // The name is made distinct from every group name in use and written back, so importing
        // one file twice does not give two equal names.
        const std::string name = UniqueDefaultName(group.name, MacroNameScope::Groups);
        object[macrofile::KeyGroupName] = macrofile::nameToJson(name);
        // Only the document gets the group; groups picks it up in ImportGroup's reload.
        json& list = documentGroups();
        list.insert(list.begin() +
                        static_cast<std::ptrdiff_t>(insertionIndex(insertPosition, list.size())),
                    std::move(object));
        return Outcome::done();
    } catch (const std::exception& error) {
        // A parse error or a throw from groupFromJson ends as Invalid, which ImportGroup shows
        // with the import message.
        return fail(Status::Invalid, "cannot import " + path.string() + ": " + error.what());
    }
}

Outcome MacroStore::importDatFile(int insertPosition, const fs::path& path,
                                  const std::string& bytes) {
    MacroDatFile dat;
    // modelCode chooses the key value table that the rows are read with.
    if (const Outcome parsed = dat.parse(bytes, modelCode); !parsed)
        return fail(parsed.status, "cannot import " + path.string() + ": " + parsed.detail);
    // The bodies stay in datBodies, and datLocked is 1 when the file is locked; while it is set,
    // InsertMacroItem does nothing.
    datBodies = dat.bodies();
    datLocked = dat.locked() ? 1 : 0;

    // Counting UTF-16 units, the last four units of the whole path text are cut: "C:/m/Keys.dat"
    // gives "C:/m/Keys", and a path of four units or fewer gives an empty name.
    std::u16string stem = utf8ToUtf16(path.string());
    stem.resize(stem.size() > DatExtensionLength ? stem.size() - DatExtensionLength : 0);
    MacroGroup group;
    group.guid = NewMacroGuid();
    group.name = UniqueDefaultName(utf16ToUtf8(stem), MacroNameScope::Groups);
    json object = {{macrofile::KeyGroupName, macrofile::nameToJson(group.name)},
                   {macrofile::KeyGroupGuid, group.guid},
                   {macrofile::KeyMacros, json::array()}};
    // Each body becomes a macro with a new GUID, no binding and the name from its header, built
    // alike as a JSON entry and as a MacroRecord.
    for (const MacroData& body : datBodies) {
        MacroRecord macro;
        macro.guid = NewMacroGuid();
        macro.name = MacroDatFile::headerName(body);
        macro.data = body;
        object[macrofile::KeyMacros].push_back(
            {{macrofile::KeyMacroGuid, macro.guid},
             {macrofile::KeyMacroName, macrofile::nameToJson(macro.name)},
             {macrofile::KeyBindKeys, 0},
             {macrofile::KeyMacroData, macrofile::macDataToJson(macro.data)}});
        group.macros.push_back(std::move(macro));
    }
    json& list = documentGroups();
    // Each list clamps the position against its own size before the group is inserted.
    list.insert(list.begin() +
                    static_cast<std::ptrdiff_t>(insertionIndex(insertPosition, list.size())),
                std::move(object));
    groups.insert(groups.begin() +
                      static_cast<std::ptrdiff_t>(insertionIndex(insertPosition, groups.size())),
                  std::move(group));
    return Outcome::done();
}

} // namespace varnix
