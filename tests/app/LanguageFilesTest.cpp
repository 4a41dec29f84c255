// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped language files: complete, within the line buffer, translated, with a face named.
#include "app/LanguageFile.h"
#include "app/LanguageLoad.h"
#include "app/LanguageTable.h"
#include "common/IniFile.h"
#include "mouse/KeyFunctionCatalogue.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace varnix {

void PrintTo(const LanguageEntry& entry, std::ostream* out) {
    *out << entry.file;
}

namespace {

fs::path languageFile(std::string_view name) {
    return test::sourceResDir() / "Language" / std::string(name);
}

// Texts that stay as they are in every language: the product's name, units and key names.
const std::set<std::string> SameEverywhere = {"Varnix",  "DPI", "Fn + F1 … F12", "DPI+",  "DPI-",
                                              "Alt+Tab", "Fn",  "\u20AC",        "\u00A5"};
// Words that are the same in some languages on purpose, or borrowed as they are.
const std::set<std::string> SameInSome = {
    "OK",     "Neon",   "Hex",     "Macro",      "Macros",   "Mouse",   "Keyboard", "Media",
    "Home",   "System", "Version", "Version %1", "Website",  "Licence", "TYPE",     "ITEM",
    "ACTION", "Effect", "Zones",   "Direction",  "Distance", "Special", "Error",    "Manual:",
    "Vol+",   "Vol-",   "Double",  "Stop",       "Mail",     "BOSS"};

// The sections of texts a person reads (not the face, sizes or widths).
bool translated(std::string_view section) {
    auto in = [section](const auto& names) {
        return std::find(names.begin(), names.end(), section) != names.end();
    };
    return section == languagefile::WindowNameSection || in(languagefile::TextSections) ||
           in(languagefile::MessageSections) || section == languagefile::KeyFunctionsSection;
}

class LanguageFilesTest : public ::testing::TestWithParam<LanguageEntry> {};

TEST_P(LanguageFilesTest, HasEveryKeyOfEnglishTranslatedAndWithinTheLineBuffer) {
    const LanguageEntry& entry = GetParam();
    const fs::path file = languageFile(entry.file);
    ASSERT_TRUE(fs::exists(file)) << file;
    const IniFile english(languageFile("lan_en.ini"));
    const IniFile language(file);

    EXPECT_EQ(language.sections(), english.sections());
    std::vector<std::string> untranslated;
    for (const std::string& section : english.sections()) {
        // Sizes and width fixes are each language's own.
        if (section != languagefile::FontSizeSection && section != languagefile::ControlsSection) {
            EXPECT_EQ(language.keys(section), english.keys(section)) << "[" << section << "]";
        }
        for (const std::string& key : english.keys(section)) {
            const std::string value = language.getString(section, key);
            const std::string source = english.getString(section, key);
            if (!source.empty()) {
                EXPECT_FALSE(value.empty()) << "[" << section << "] " << key << " is empty";
            }
            if (translated(section) && entry.file != "lan_en.ini" && value == source &&
                !source.empty() && !SameEverywhere.count(value) && !SameInSome.count(value))
                untranslated.push_back("[" + section + "] " + key + "=" + value);
        }
    }
    EXPECT_TRUE(untranslated.empty()) << ::testing::PrintToString(untranslated);

    // Section lines are read into a buffer of 200 characters.
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        EXPECT_EQ(IniFile::fitToBuffer(line, languagefile::SectionLineBuffer), line)
            << entry.file << ":" << number << " is cut";

    // Every function row named from the language has its name here.
    const LanguageFile read = LanguageFile::read(file);
    const std::map<int, std::string> names = read.codeTexts(languagefile::KeyFunctionPrefix, 16);
    for (int code : KeyFunctionCatalogue::languageNamedCodes())
        EXPECT_TRUE(names.count(code)) << entry.file << " names no function " << std::hex << code;

    EXPECT_FALSE(read.fontName.empty()) << "no face named";
    // It reads whole: the window has nothing to say about it.
    const LoadedLanguage loaded = loadLanguage(file.parent_path(), entry.index);
    EXPECT_TRUE(loaded.brokenFile.empty()) << ::testing::PrintToString(loaded.texts.faults);
}

std::string languageName(const ::testing::TestParamInfo<LanguageEntry>& info) {
    return std::string(info.param.menuItem);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFilesTest, ::testing::ValuesIn(LanguageTable::entries()),
                         languageName);

} // namespace
} // namespace varnix
