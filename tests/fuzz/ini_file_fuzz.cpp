// SPDX-License-Identifier: GPL-3.0-or-later
// INI files as common/IniFile reads and edits them, and the settings file Set.ini on top.
#include "app/Settings.h"
#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <map>
#include <utility>

using namespace varnix;

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every key of every section with the text it reads as.
Values valuesOf(const IniFile& ini) {
    Values values;
    for (const std::string& section : ini.sections())
        for (const std::string& key : ini.keys(section))
            values[{section, key}] = ini.getString(section, key);
    return values;
}

bool sameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Writing one key changes what that key reads and nothing else; a refused write leaves the
// file as it was.
void checkWrite(const std::filesystem::path& file, const std::string& section,
                const std::string& key) {
    const std::string value = "written 7";
    const std::optional<std::string> before = readWholeFile(file);
    IniFile ini(file);
    const Values old = valuesOf(ini);
    if (!ini.setString(section, key, value)) {
        VARNIX_FUZZ_CHECK(readWholeFile(file) == before);
        return;
    }
    const IniFile reread(file);
    VARNIX_FUZZ_CHECK(reread.getString(section, key) == value);
    for (const auto& [where, text] : old)
        if (!sameName(where.first, section) || !sameName(where.second, key))
            VARNIX_FUZZ_CHECK(reread.getString(where.first, where.second) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const IniFile memory = IniFile::fromText(text);
    for (const std::string& section : memory.sections()) {
        memory.sectionLines(section);
        for (const std::string& key : memory.keys(section)) {
            memory.getInt(section, key);
            memory.getString(section, key, {}, 8);
        }
    }

    const std::filesystem::path folder = fuzz::freshFolder("ini");
    const std::filesystem::path file = folder / "Set.ini";
    fuzz::writeFile(file, text);
    // The file read from disk is the text read in memory.
    VARNIX_FUZZ_CHECK(valuesOf(IniFile(file)) == valuesOf(memory));

    // An existing key and a key of a new section.
    const std::vector<std::string> sections = memory.sections();
    if (!sections.empty() && !memory.keys(sections.front()).empty()) {
        checkWrite(file, sections.front(), memory.keys(sections.front()).front());
        fuzz::writeFile(file, text);
    }
    checkWrite(file, "Fuzz Section", "FuzzKey");

    // Set.ini: a flipped switch is what the next start reads.
    fuzz::writeFile(file, text);
    Settings settings(file);
    settings.LoadSettings();
    settings.languageFileName();
    const bool flipped = settings.ToggleDpiPopup();
    if (settings.lastWrite()) {
        Settings next(file);
        next.LoadSettings();
        VARNIX_FUZZ_CHECK(next.dpiPopupEnabled() == flipped);
    }
    return 0;
}
