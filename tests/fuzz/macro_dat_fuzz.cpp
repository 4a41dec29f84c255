// SPDX-License-Identifier: GPL-3.0-or-later
// The older .dat macro exchange file, read as the macro page and varnixctl macro-import read it,
// and its bodies in the JSON form the import stores them in.
#include "common/IniFile.h"
#include "macro/MacroDatFile.h"
#include "macro/MacroFileFormat.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <string>

using namespace varnix;

namespace {

// What the macro file keeps of a body: all but the fields it has no keys for.
MacroData storedPart(MacroData body) {
    body.header = {};
    body.blockItemCount = 0;
    body.reserved = {};
    body.ledBlocks = {};
    body.dataBlocks = {};
    return body;
}

// Round trips through JSON cost a few milliseconds each; the first bodies stand for the rest.
constexpr std::size_t RoundTrips = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    MacroDatFile dat;
    if (!dat.parse(text, 0)) {
        VARNIX_FUZZ_CHECK(dat.bodies().empty());
        return 0;
    }
    // As many macros as macroNum says (none for 0 or less), only rows the file holds, and never
    // more than one import may add.
    const IniFile ini = IniFile::fromText(text);
    const std::vector<MacroData>& bodies = dat.bodies();
    const int declared = ini.getInt(MacroDatFile::SectionMacros, MacroDatFile::KeyMacroCount);
    VARNIX_FUZZ_CHECK(bodies.size() == static_cast<std::size_t>(std::max(declared, 0)));
    VARNIX_FUZZ_CHECK(bodies.size() <= static_cast<std::size_t>(MacroDatFile::MaxImportedMacros));
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        VARNIX_FUZZ_CHECK(ini.hasKey(MacroDatFile::SectionMacros, std::to_string(i)));
        VARNIX_FUZZ_CHECK(bodies[i].num <= MacroSlotCount);
    }

    for (std::size_t i = 0; i < std::min(bodies.size(), RoundTrips); ++i) {
        const std::string name = MacroDatFile::headerName(bodies[i]);
        VARNIX_FUZZ_CHECK(macrofile::nameFromJson(macrofile::nameToJson(name)) == name);
        VARNIX_FUZZ_CHECK(macrofile::macDataFromJson(macrofile::macDataToJson(bodies[i])) ==
                          storedPart(bodies[i]));
    }
    return 0;
}
