// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LanguageLoad.h"

#include "app/BuiltinLanguage.h"
#include "app/LanguageTable.h"
#include "common/Diagnostics.h"

#include <algorithm>

namespace varnix {
namespace {

// At most this many lines of one file's faults go to the debug channel.
constexpr std::size_t ReportedFaults = 10;

// Sends at most ReportedFaults lines to the debug channel, then one line with the count of the
// rest: 13 faults give 10 lines and then "3 more faults".
void reportFaults(const std::filesystem::path& file, const std::vector<std::string>& faults) {
    for (std::size_t i = 0; i < std::min(faults.size(), ReportedFaults); ++i)
        debugOutput("language file " + file.string() + ": " + faults[i] + "\n");
    if (faults.size() > ReportedFaults)
        debugOutput(formatText("language file %s: %zu more faults\n", file.string().c_str(),
                               faults.size() - ReportedFaults));
}

} // namespace

LoadedLanguage loadLanguage(const std::filesystem::path& folder, int index) {
    const LanguageFile builtin = LanguageFile::fromIni(IniFile::fromText(builtinEnglishLanguage()));
    const std::filesystem::path englishFile =
        folder / std::string(LanguageTable::fileName(LanguageTable::EnglishIndex));
    const std::filesystem::path chosenFile = folder / std::string(LanguageTable::fileName(index));

    LoadedLanguage loaded;
    loaded.english = LanguageFile::read(englishFile);
    loaded.english.checkSections(builtin);
    // When the chosen file is the English one it is not read again: texts becomes a copy of
    // English, already checked against the built-in copy and not yet filled from it.
    loaded.texts = chosenFile == englishFile ? loaded.english : LanguageFile::read(chosenFile);
    if (chosenFile != englishFile)
        loaded.texts.checkSections(builtin);

    if (!loaded.english.faults.empty())
        reportFaults(englishFile, loaded.english.faults);
    loaded.english.fillFrom(builtin);
    if (!loaded.texts.faults.empty()) {
        if (chosenFile != englishFile)
            reportFaults(chosenFile, loaded.texts.faults);
        loaded.brokenFile = chosenFile;
    }
    loaded.texts.fillFrom(loaded.english);
    return loaded;
}

} // namespace varnix
