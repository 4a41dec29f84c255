// SPDX-License-Identifier: GPL-3.0-or-later
// Language files (res/Language/lan_*.ini): titles, fonts, control texts, width fixes and the
// function names by code, as the window takes them.
#include "app/LanguageFile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniFile ini = IniFile::fromText(fuzz::textOf(data, size));
    const LanguageFile language = LanguageFile::fromIni(ini);

    language.controlsActions();
    language.codeTexts(languagefile::MouseFunctionPrefix, 10);
    language.codeTexts(languagefile::MouseKeyPrefix, 10);
    language.codeTexts(languagefile::KeyFunctionPrefix, 16);

    // Every id of a text section is found again by its text(), whatever its case, unless the
    // file was found at fault (a line that is not UTF-8 is dropped and named).
    for (std::string_view section : languagefile::TextSections)
        for (const std::string& line : ini.sectionLines(section)) {
            const std::string cut = IniFile::fitToBuffer(line, languagefile::SectionLineBuffer);
            if (const auto equals = cut.find('='); equals != std::string::npos)
                VARNIX_FUZZ_CHECK(language.text(section, cut.substr(0, equals)).has_value() ||
                                  !language.faults.empty());
        }
    return 0;
}
