// SPDX-License-Identifier: GPL-3.0-or-later
// The user's macro file macroConfig.json, loaded by the macro store as every page loads it,
// saved again and encoded for the keyboard.
#include "common/AtomicFile.h"
#include "macro/MacroBodyEncoder.h"
#include "macro/MacroFileCache.h"
#include "macro/MacroStore.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const fs::path root = fuzz::freshFolder("macro");
    // A cache of this input alone: the shared one could answer with an older input's parse.
    MacroFileCache cache;
    MacroStore store(root);
    store.fileCache = &cache;
    fuzz::writeFile(store.filePath, text);

    if (!store.LoadMacroFile()) {
        // A file that does not load is held: no save goes over it, it stays byte for byte.
        VARNIX_FUZZ_CHECK(store.held.held());
        VARNIX_FUZZ_CHECK(store.SaveMacroFile().status == Status::Held);
        VARNIX_FUZZ_CHECK(readWholeFile(store.filePath) == text);
        return 0;
    }

    // What the store writes loads again as the same groups.
    store.RebuildDocument();
    if (store.SaveMacroFile()) {
        MacroFileCache rereadCache;
        MacroStore reread(root);
        reread.fileCache = &rereadCache;
        VARNIX_FUZZ_CHECK(reread.LoadMacroFile().ok());
        VARNIX_FUZZ_CHECK(reread.groups == store.groups);
    }

    // The bodies as a keyboard plays them.
    const MacroBodyEncoder encoder;
    for (const MacroGroup& group : store.groups)
        for (const MacroRecord& macro : group.macros)
            encoder.encode(macro.data, 0);
    return 0;
}
