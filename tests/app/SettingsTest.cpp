// SPDX-License-Identifier: GPL-3.0-or-later
// res/Set.ini: loading, choosing a language, the DPI popup switch, the shared-lighting entries.
#include "app/Settings.h"

#include "app/LanguageTable.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

// Each test gets a fresh temporary folder. load() writes the given text as Set.ini, loads it, and
// returns the Settings by value.
class SettingsTest : public ::testing::Test {
protected:
    fs::path file() const { return dir / "Set.ini"; }
    Settings load(const std::string& text) {
        test::writeTextFile(file(), text);
        Settings settings(file());
        settings.LoadSettings();
        return settings;
    }
    test::TempDir dir;
};

// A desktop with no locale set.
const char* noLocale(const char*) {
    // Used as the environment lookup, it makes every variable look unset, so no desktop language
    // applies.
    return nullptr;
}

// With no file and no locale, the language falls back to index 0 (lan_cn.ini), the popup is off
// and no LED entries exist.
TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndCreatesNothing) {
    Settings settings(file(), noLocale);
    settings.LoadSettings();
    EXPECT_EQ(settings.languageIndex(), 0);
    EXPECT_EQ(settings.languageFileName(), "lan_cn.ini");
    EXPECT_FALSE(settings.dpiPopupEnabled());
    EXPECT_TRUE(settings.publicLed().empty());
    // Choosing the active language (0) writes nothing, not even a new file.
    EXPECT_EQ(settings.SelectLanguage("lan_cn"), std::nullopt);
    EXPECT_FALSE(fs::exists(file()));
}

// Only the language code before '_', '.' or '@' counts, except where a region picks its own file:
// pt_BR gives 18 but pt gives 9, and zh_TW or zh_HK give 19 but zh_CN gives 0. "dee_DE" fails, so
// the code must match whole; C, POSIX and empty names have no language.
TEST(LanguageTableTest, LocaleNamesMapToTheirLanguageFiles) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"de_DE.UTF-8", 4},
        {"de", 4},
        {"fr_CA.UTF-8", 2},
        {"pt_BR.UTF-8", 18},
        {"pt_PT", 9},
        {"pt", 9},
        {"zh_TW.UTF-8", 19},
        {"zh_HK", 19},
        {"zh_CN.GB18030", 0},
        {"nl_BE@euro", 20},
        {"nl_NL", 17},
        {"sv_SE", 16},
        {"ja_JP.eucJP", 12},
        {"ko_KR", 11},
        {"id_ID", 3},
        {"en_GB", 1},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"fi_FI.UTF-8", std::nullopt},
        {"dee_DE", std::nullopt},
    };
    for (const auto& [locale, index] : cases)
        EXPECT_EQ(LanguageTable::indexForLocale(locale), index) << locale;
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value counts as unset. In
// "fi:sv:de" the entry fi has no file, so sv (16) wins over LANG's de; a C locale turns LANGUAGE
// off.
TEST(LanguageTableTest, DesktopLanguageFollowsThePosixOrderOfTheVariables) {
    using Vars = std::map<std::string, std::string>;
    const std::pair<Vars, std::optional<int>> cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, 4},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, 2},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, 12},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, 4}, // an empty variable is not set
        // LANGUAGE's first language with a file wins, unless the locale is C.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fi:sv:de"}}, 16},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "sv"}}, std::nullopt},
        {{{"LANG", "fi_FI.UTF-8"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [vars, index] : cases) {
        // Stands in for getenv over the case's map, returning nullptr for names not present.
        const auto lookup = [&vars](const char* name) -> const char* {
            const auto found = vars.find(name);
            return found == vars.end() ? nullptr : found->second.c_str();
        };
        std::string shown;
        // Builds text such as "LANG=de_DE.UTF-8 " so that a failing case names its variables.
        for (const auto& [name, value] : vars)
            shown += name + "=" + value + " ";
        EXPECT_EQ(LanguageTable::desktopIndex(lookup), index) << shown;
    }
}

// A lookup answering only LANG=de_DE.UTF-8 should give German (4) on a first start with no file.
TEST_F(SettingsTest, FirstStartSpeaksTheDesktopLanguageAndKeepsItWhenASettingIsWritten) {
    const auto german = [](const char* name) -> const char* {
        return std::string_view(name) == "LANG" ? "de_DE.UTF-8" : nullptr;
    };
    Settings settings(file(), german);
    settings.LoadSettings();
    EXPECT_EQ(settings.languageIndex(), 4);
    EXPECT_FALSE(fs::exists(file())) << "following the desktop writes nothing";

    // The first setting written also stores the language shown, so the next start agrees.
    EXPECT_TRUE(settings.SetPublicLedValue("LedMode", 2));
    // noLocale proves that the 4 now comes from the written file and not from the environment.
    Settings next(file(), noLocale);
    next.LoadSettings();
    EXPECT_EQ(next.languageIndex(), 4);
    EXPECT_EQ(next.publicLed().at("LedMode"), 2);

    // Once a file is there, the desktop is not asked again: the user's choice stands.
    test::writeTextFile(file(), "[Set]\nLanguage=2\n");
    // The file exists with Language=2, so the German desktop is ignored.
    Settings chosen(file(), german);
    chosen.LoadSettings();
    EXPECT_EQ(chosen.languageIndex(), 2);
}

// Section and key names match regardless of case, and spaces around '=' are trimmed. A non-numeric
// value reads as 0, and a line without '=' is dropped.
TEST_F(SettingsTest, LoadsLanguageDpiPopupAndPublicLedEntries) {
    const Settings settings =
        load("[set]\nlanguage=4\nDPIPOPEN=1\n[PublicLed]\nLedMode=3\nSpeed = 2\nbad=x\nnoequals\n");
    EXPECT_EQ(settings.languageIndex(), 4);
    EXPECT_EQ(settings.languageFileName(), "lan_de.ini");
    EXPECT_TRUE(settings.dpiPopupEnabled());
    EXPECT_EQ(settings.publicLed(),
              (std::map<std::string, int>{{"LedMode", 3}, {"Speed", 2}, {"bad", 0}}));
}

// An index outside the table is kept as read (99) while the English file is shown, and loading
// leaves the text byte for byte.
TEST_F(SettingsTest, LanguageOutsideTheTableShowsEnglishAndWritesNothingUntilChosen) {
    const std::string text = "[Set]\nLanguage=99\nDpiPopEn=0\n";
    Settings settings = load(text);
    EXPECT_EQ(settings.languageIndex(), 99);
    EXPECT_EQ(settings.languageFileName(), "lan_en.ini");
    EXPECT_EQ(test::readTextFile(file()), text);

    // Menu item names match regardless of case. Only the Language value is rewritten, and the
    // other lines stay in place.
    EXPECT_EQ(settings.SelectLanguage("LAN_EN"), 1); // a real choice differs from 99
    EXPECT_EQ(test::readTextFile(file()), "[Set]\nLanguage=1\nDpiPopEn=0\n");
}

// Choosing the active language or an unknown item returns nullopt and leaves the file alone. A
// real change replaces only the Language value and keeps the comment, blank line and section
// order.
TEST_F(SettingsTest, ChoosingALanguageWritesOnlyWhenItChanges) {
    const std::string text = "; mine\n[Set]\nLanguage=2\nDpiPopEn=1\n\n[PublicLed]\nLedMode=3\n";
    Settings settings = load(text);
    EXPECT_EQ(settings.SelectLanguage("lan_fr"), std::nullopt); // already active
    EXPECT_EQ(settings.SelectLanguage("lan_xx"), std::nullopt); // not in the table
    EXPECT_EQ(test::readTextFile(file()), text);

    EXPECT_EQ(settings.SelectLanguage("lan_sl"), 22);
    EXPECT_EQ(settings.languageIndex(), 22);
    EXPECT_EQ(test::readTextFile(file()),
              "; mine\n[Set]\nLanguage=22\nDpiPopEn=1\n\n[PublicLed]\nLedMode=3\n");
}

// An absent UpdateCheck reads as on. Each toggle returns the new value and appends the key to
// [Set] the first time.
TEST_F(SettingsTest, UpdateCheckIsOnUnlessTurnedOffAndTheSwitchIsStored) {
    EXPECT_TRUE(load("[Set]\nLanguage=1\n").updateCheckEnabled());
    EXPECT_FALSE(load("[Set]\nUpdateCheck=0\n").updateCheckEnabled());
    Settings settings = load("[Set]\nLanguage=1\n");
    EXPECT_FALSE(settings.ToggleUpdateCheck());
    EXPECT_EQ(test::readTextFile(file()), "[Set]\nLanguage=1\nUpdateCheck=0\n");
    Settings reread(file());
    reread.LoadSettings();
    EXPECT_FALSE(reread.updateCheckEnabled());
    EXPECT_TRUE(reread.ToggleUpdateCheck());
    EXPECT_EQ(test::readTextFile(file()), "[Set]\nLanguage=1\nUpdateCheck=1\n");
}

TEST_F(SettingsTest, TogglingTheDpiPopupWritesTheFlag) {
    Settings settings = load("[Set]\nLanguage=1\n");
    // Toggling returns the new state, and the missing DpiPopEn key is appended to [Set].
    EXPECT_TRUE(settings.ToggleDpiPopup());
    EXPECT_EQ(test::readTextFile(file()), "[Set]\nLanguage=1\nDpiPopEn=1\n");
    EXPECT_FALSE(settings.ToggleDpiPopup());
    EXPECT_EQ(test::readTextFile(file()), "[Set]\nLanguage=1\nDpiPopEn=0\n");

    EXPECT_TRUE(settings.SetPublicLedValue("LedMode", 5));
    EXPECT_EQ(settings.publicLed().at("LedMode"), 5);
    Settings reread(file());
    reread.LoadSettings();
    EXPECT_EQ(reread.publicLed().at("LedMode"), 5);
    EXPECT_FALSE(reread.dpiPopupEnabled());
}

// The parent folder does not exist, so the save fails. The index still changes for this run, and
// lastWrite() carries a non-empty detail while a "cannot save" diagnostic is logged.
TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsTheChoice) {
    Settings settings(dir / "missing-folder" / "Set.ini");
    settings.LoadSettings();
    test::DiagnosticCapture capture;
    EXPECT_EQ(settings.SelectLanguage("lan_en"), 1);
    EXPECT_EQ(settings.languageIndex(), 1);
    EXPECT_FALSE(settings.lastWrite());
    EXPECT_FALSE(settings.lastWrite().detail.empty());
    EXPECT_NE(capture.debug().find("cannot save"), std::string::npos);
}

// Each case makes Set.ini exist but impossible to read: no permission, a folder, or a pipe.
// Loading then falls back to defaults in memory-only mode and reports the path once.
TEST_F(SettingsTest, AFileThatDoesNotReadKeepsTheSettingsInMemoryAndIsNeverWritten) {
    const std::string text = "[Set]\nLanguage=4\nDpiPopEn=1\n[PublicLed]\nLedMode=3\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<std::string()> state; // what the user keeps
        std::string kept;
    };
    const Case cases[] = {
        {"no permission",
         [&] {
             test::writeTextFile(file(), text);
             ::chmod(file().c_str(), 0);
         },
         [&] {
             ::chmod(file().c_str(), 0644);
             // Permissions are restored first so that the test can read the text back.
             return test::readTextFile(file());
         },
         text},
        {"a folder", [&] { fs::create_directory(file()); },
         [&] { return std::string(fs::is_directory(file()) ? "folder" : "gone"); }, "folder"},
        {"a pipe", [&] { ::mkfifo(file().c_str(), 0644); },
         [&] { return std::string(fs::is_fifo(file()) ? "pipe" : "gone"); }, "pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind, since a folder or pipe would block the next
        // make().
        fs::remove_all(file());
        c.make();
        Settings settings(file());
        {
            test::FilePermissionsApply asUser;
            settings.LoadSettings();
            EXPECT_TRUE(settings.memoryOnly());
            // The defaults of a missing file, and the reason, handed out once.
            EXPECT_EQ(settings.languageIndex(), 0);
            const std::optional<Outcome> failure = settings.takeLoadFailure();
            ASSERT_TRUE(failure);
            EXPECT_NE(failure->detail.find(file().string()), std::string::npos);
            // The load failure is handed out only once; a second call returns nothing.
            EXPECT_FALSE(settings.takeLoadFailure());
            // Every change holds in memory; none is written.
            EXPECT_EQ(settings.SelectLanguage("lan_de"), 4);
            EXPECT_FALSE(settings.lastWrite());
            EXPECT_TRUE(settings.ToggleDpiPopup());
            // false is the new state, since update checks start on.
            EXPECT_FALSE(settings.ToggleUpdateCheck());
            EXPECT_FALSE(settings.SetPublicLedValue("LedMode", 7));
        }
        EXPECT_EQ(settings.languageIndex(), 4);
        EXPECT_TRUE(settings.dpiPopupEnabled());
        EXPECT_EQ(settings.publicLed().at("LedMode"), 7);
        EXPECT_EQ(c.state(), c.kept);
        // A single entry means no temporary or replacement file was left beside Set.ini.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The file reads but cannot be replaced, because of its own mode or the folder's. The load
// succeeds and is not memory-only, while each write fails with WriteFailed.
TEST_F(SettingsTest, AReadOnlyFileOrFolderRefusesTheWriteAndKeepsTheFile) {
    const std::string text = "[Set]\nLanguage=4\n";
    for (const bool folderReadOnly : {false, true}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        test::writeTextFile(file(), text);
        ::chmod(folderReadOnly ? dir.path().c_str() : file().c_str(), 0555);
        Settings settings(file());
        {
            test::FilePermissionsApply asUser;
            settings.LoadSettings();
            EXPECT_FALSE(settings.memoryOnly());
            EXPECT_FALSE(settings.takeLoadFailure());
            EXPECT_EQ(settings.SelectLanguage("lan_en"), 1);
        }
        EXPECT_EQ(settings.languageIndex(), 1); // the choice holds for this run
        EXPECT_FALSE(settings.lastWrite());
        EXPECT_EQ(settings.lastWrite().status, Status::WriteFailed);
        ::chmod(dir.path().c_str(), 0700);
        ::chmod(file().c_str(), 0644);
        // After the modes are restored, the original text must be unchanged.
        EXPECT_EQ(test::readTextFile(file()), text);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// Each entry's index equals its position, and its file is the menu item plus ".ini". Menu lookup
// ignores case, "lan_" and "" match nothing, and every index outside 0..22 gets lan_en.ini.
TEST(LanguageTableTest, TwentyThreeLanguagesWithEnglishForAnythingElse) {
    const auto& entries = LanguageTable::entries();
    ASSERT_EQ(entries.size(), 23u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].index, static_cast<int>(i));
        EXPECT_EQ(std::string(entries[i].menuItem) + ".ini", entries[i].file);
        EXPECT_EQ(LanguageTable::indexForMenuItem(entries[i].menuItem), static_cast<int>(i));
    }
    EXPECT_EQ(entries[18].menuItem, "lan_pobr");
    EXPECT_EQ(LanguageTable::indexForMenuItem("Lan_CNTW"), 19);
    EXPECT_EQ(LanguageTable::indexForMenuItem("lan_"), std::nullopt);
    EXPECT_EQ(LanguageTable::indexForMenuItem(""), std::nullopt);
    for (int index : {-1, 23, 99, INT_MIN, INT_MAX})
        EXPECT_EQ(LanguageTable::fileName(index), "lan_en.ini") << index;
    EXPECT_EQ(LanguageTable::fileName(0), "lan_cn.ini");
}

} // namespace
} // namespace varnix
