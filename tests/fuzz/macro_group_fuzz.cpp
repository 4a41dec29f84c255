// SPDX-License-Identifier: GPL-3.0-or-later
// Group files (*.Macro.Config) as the macro page imports them, and macro list files
// ({"MacroInfo": [...]}, the same macro objects without a group).
#include "macro/MacroDatFile.h"
#include "macro/MacroFileCache.h"
#include "macro/MacroStore.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzz::freshFolder("group");
    const fs::path file = root / "input.Macro.Config";
    fuzz::writeFile(file, fuzz::textOf(data, size));
    MacroStore::ReadMacroList(file);

    MacroFileCache cache;
    MacroStore store(root);
    store.fileCache = &cache;
    if (!store.ImportGroup(0, file, MacroImportFormat::GroupFile)) {
        // A refused file changes nothing.
        VARNIX_FUZZ_CHECK(store.groups.empty());
        VARNIX_FUZZ_CHECK(!fs::exists(store.filePath));
        return 0;
    }
    VARNIX_FUZZ_CHECK(store.groups.size() == 1);
    const std::vector<MacroRecord> imported = store.groups[0].macros;
    VARNIX_FUZZ_CHECK(imported.size() <= static_cast<std::size_t>(MacroDatFile::MaxImportedMacros));

    // An exported group imports again with the same macros, without their key bindings.
    const fs::path exported = root / "export.Macro.Config";
    VARNIX_FUZZ_CHECK(store.ExportGroup(0, exported).ok());
    VARNIX_FUZZ_CHECK(store.ImportGroup(1, exported, MacroImportFormat::GroupFile).ok());
    VARNIX_FUZZ_CHECK(store.groups.size() == 2);
    const std::vector<MacroRecord>& again = store.groups[1].macros;
    VARNIX_FUZZ_CHECK(again.size() == imported.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        VARNIX_FUZZ_CHECK(again[i].guid == imported[i].guid);
        VARNIX_FUZZ_CHECK(again[i].name == imported[i].name);
        VARNIX_FUZZ_CHECK(again[i].data == imported[i].data);
        VARNIX_FUZZ_CHECK(again[i].bindKeyCount == 0 && again[i].bindings.empty());
    }
    return 0;
}
