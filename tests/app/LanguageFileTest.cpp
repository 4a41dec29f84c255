// SPDX-License-Identifier: GPL-3.0-or-later
// Language files, the control-text lookup and the list of extra fonts.
#include "app/LanguageFile.h"

#include "app/BuiltinLanguage.h"
#include "app/ExtraFontList.h"
#include "app/LanguageLoad.h"
#include "app/LanguageTable.h"
#include "app/QueryControlText.h"
#include "device/DeviceRecord.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

// Reads the test language once, on the first call, and hands every test the same object, so tests
// only read it through the const reference.
const LanguageFile& testLanguage() {
    static const LanguageFile language =
        LanguageFile::read(test::testDataDir() / "language" / "lan_test.ini");
    return language;
}

TEST(LanguageFileTest, ReadsTitleFontAndSizes) {
    const LanguageFile& language = testLanguage();
    EXPECT_EQ(language.windowName, "Varnix Test Console");
    EXPECT_EQ(language.fontName, "Noto Sans");
    // Only the sizes the file gives appear: index 2 is absent, so no gap is filled in.
    EXPECT_EQ(language.fontSizes, (std::map<int, int>{{0, 12}, {1, 14}, {3, 9}}));
}

TEST(LanguageFileTest, TextSectionsSplitAtTheFirstEqualsAndCutLongLines) {
    const LanguageFile& language = testLanguage();
    EXPECT_EQ(language.text("OthersUI", "TXT_APPLY"), "Apply");
    // Section and key match regardless of case, and the value keeps everything after the first
    // "=", so "1+1=2" survives whole.
    EXPECT_EQ(language.text("othersui", "txt_formula"), "1+1=2");
    // A line with no "=" yields no key at all, not an empty text.
    EXPECT_EQ(language.text("OthersUI", "Line without equals sign"), std::nullopt);
    EXPECT_EQ(language.text("Mouse", "ImportErr"), "The file is not for this mouse.");
    EXPECT_EQ(language.text("Keyboard", "FullKeyWarn"), "All keys are in use.");
    EXPECT_EQ(language.text("KeyboardPopUI", "txt_default"), "Default");
    EXPECT_EQ(language.text("MacroPopUI", "txt_delay"), "Delay");
    // An unknown section gives no text rather than an empty one.
    EXPECT_EQ(language.text("Unknown", "txt_apply"), std::nullopt);
    // "txt_long=" and 250 characters: the line buffer keeps 199 characters of the line.
    EXPECT_EQ(language.text("MouseUI", "txt_long"), std::string(199 - 9, 'x'));
}

// Only keys of the KeyFunctions section count. The prefix matches regardless of case
// ("mousefunc_47"), and the rest must be a whole number in the given base. An empty rest, "4x" and
// a number too big for an int are dropped, and the "KeyFunc_B0" under OthersUI is ignored.
TEST(LanguageFileTest, FunctionNamesByCodeOfOnePrefix) {
    const LanguageFile language =
        LanguageFile::fromIni(IniFile::fromText("[KeyFunctions]\n"
                                                "MouseFunc_1=Linksklick\n"
                                                "mousefunc_47=Alt+Tab\n"
                                                "MouseFunc_=no code\n"
                                                "MouseFunc_4x=not a code\n"
                                                "MouseFunc_99999999999=big\n"
                                                "MouseKey_1=Links\n"
                                                "KeyFunc_D9=Rechner\n"
                                                "KeyFunc_ff=Keine\n"
                                                "[OthersUI]\n"
                                                "KeyFunc_B0=elsewhere\n"));
    EXPECT_EQ(language.codeTexts("MouseFunc_", 10),
              (std::map<int, std::string>{{1, "Linksklick"}, {47, "Alt+Tab"}}));
    EXPECT_EQ(language.codeTexts("MouseKey_", 10), (std::map<int, std::string>{{1, "Links"}}));
    // In base 16 both cases of digits parse: "D9" gives 0xD9 and "ff" gives 255.
    EXPECT_EQ(language.codeTexts("KeyFunc_", 16),
              (std::map<int, std::string>{{0xD9, "Rechner"}, {0xFF, "Keine"}}));
    // A default LanguageFile has no sections, so every prefix gives an empty map.
    EXPECT_TRUE(LanguageFile().codeTexts("KeyFunc_", 16).empty());
}

TEST(LanguageFileTest, ControlsLinesAndTheirRules) {
    const LanguageFile& language = testLanguage();
    // The test file holds nine controls lines, in file order; index 8 shows that a padded width
    // still reads as the number 44.
    ASSERT_EQ(language.controls.size(), 9u);
    EXPECT_EQ(language.controls[0], (ControlsEntry{"lab_Mouse_Title", "label", 0}));
    EXPECT_EQ(language.controls[8], (ControlsEntry{"lab_Padded", "label", 44}));

    using A = ControlWidthAction;
    struct Case {
        ControlsEntry entry;
        A action;
        int width;
    };
    // A nonzero number fixes the width for label, button, option and edit alike. A zero fits a
    // label to its text and leaves the others as they are. "combo", and "Label" with a capital,
    // are left unchanged even with a number, and their width reads 0.
    const Case cases[] = {
        {{"lab", "label", 0}, A::FitToText, 0},  {{"lab", "label", 120}, A::FixedWidth, 120},
        {{"btn", "button", 0}, A::Unchanged, 0}, {{"btn", "button", 96}, A::FixedWidth, 96},
        {{"opt", "option", 0}, A::Unchanged, 0}, {{"opt", "option", 80}, A::FixedWidth, 80},
        {{"ed", "edit", 0}, A::Unchanged, 0},    {{"ed", "edit", 150}, A::FixedWidth, 150},
        {{"cb", "combo", 70}, A::Unchanged, 0},  {{"lab", "Label", 0}, A::Unchanged, 0},
    };
    for (const Case& c : cases) {
        const ControlsAction action = LanguageFile::actionFor(c.entry);
        EXPECT_EQ(action.action, c.action) << c.entry.kind << "," << c.entry.number;
        EXPECT_EQ(action.width, c.width) << c.entry.kind << "," << c.entry.number;
        EXPECT_EQ(action.controlName, c.entry.controlName);
    }

    std::vector<std::string> order;
    for (const ControlsAction& action : language.controlsActions())
        order.push_back(action.controlName);
    // The actions do not keep file order: the first control, a label, comes after both options.
    // They also number eight, one fewer than the nine controls lines.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "opt_Mouse_Tab", "opt_Mouse_Other", "lab_Mouse_Title", "lab_Mouse_Hint",
                         "lab_Padded", "btn_Mouse_Apply", "btn_Mouse_Reset", "Edit_Macro_Name"}));
}

TEST(LanguageFileTest, MissingFileIsAnEmptyLanguage) {
    // A file that cannot be found reads as an empty language instead of failing, and lookups on it
    // find nothing.
    const LanguageFile language = LanguageFile::read(test::testDataDir() / "language/absent.ini");
    EXPECT_TRUE(language.windowName.empty());
    EXPECT_TRUE(language.fontName.empty());
    EXPECT_TRUE(language.fontSizes.empty());
    EXPECT_TRUE(language.controls.empty());
    EXPECT_EQ(QueryControlText(language, "txt_apply", 2, DevTypeMouse), std::nullopt);
}

// Every text of English's text and message sections, as (section, id).
std::vector<std::pair<std::string, std::string>> englishTextIds() {
    // The ids come from the built-in English text, so the check does not depend on any file in the
    // folder.
    const IniFile english = IniFile::fromText(builtinEnglishLanguage());
    std::vector<std::pair<std::string, std::string>> ids;
    for (std::string_view section : languagefile::TextSections)
        for (const std::string& key : english.keys(section))
            ids.emplace_back(section, key);
    for (std::string_view section : languagefile::MessageSections)
        for (const std::string& key : english.keys(section))
            ids.emplace_back(section, key);
    return ids;
}

// What is at `file`: its bytes and mode, or what else it is.
std::string snapshot(const fs::path& file) {
    // lstat reports a link itself rather than what it points to, so a link counts as "not a file".
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0)
        return "missing";
    if (!S_ISREG(info.st_mode))
        return "not a file";
    ::chmod(file.c_str(), 0600); // readable for a test that does not run as root
    const std::string bytes = test::readTextFile(file);
    ::chmod(file.c_str(), info.st_mode & 07777);
    // The mode is printed in decimal, e.g. 0600 as "384". It is compared together with the bytes,
    // so a change to either shows.
    return std::to_string(info.st_mode & 07777) + ":" + bytes;
}

class LanguageLoadTest : public ::testing::Test {
protected:
    // Copies of the shipped English and German files go into a temporary folder, so each case can
    // damage them freely. The German text is kept to rebuild the file before every case.
    void SetUp() override {
        for (const char* name : {"lan_en.ini", "lan_de.ini"})
            fs::copy_file(test::sourceResDir() / "Language" / name, folder() / name);
        german = test::readTextFile(folder() / "lan_de.ini");
    }
    fs::path folder() const { return dir.path(); }
    test::TempDir dir;
    std::string german;
    static constexpr int GermanIndex = 4;
};

TEST_F(LanguageLoadTest, ABrokenFileIsNamedAndWhatItLacksIsEnglish) {
    const fs::path file = folder() / "lan_de.ini";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool keepsGerman; // the texts before the fault stay German
    };
    // Half the bytes, by count, so the cut can fall anywhere in the file.
    const std::string half = german.substr(0, german.size() / 2);
    const Case cases[] = {
        {"missing", [&] { fs::remove(file); }, false},
        {"no permission", [&] { ::chmod(file.c_str(), 0); }, false},
        {"a folder",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         },
         false},
        {"cut short", [&] { test::writeTextFile(file, half); }, true},
        // The cut falls inside a character of the last line.
        {"cut inside a character",
         [&] {
             // find gives the start of a "ü" past the middle, and the +1 keeps only its first
             // byte, leaving an incomplete UTF-8 sequence at the end.
             test::writeTextFile(file, german.substr(0, german.find("ü", german.size() / 2) + 1));
         },
         true},
        {"sizes and widths that are no numbers",
         [&] {
             std::string text = german;
             // The 10 replaced characters are the header itself, so the header stays and a size
             // with a non-numeric value follows it.
             text.replace(text.find("[FontSize]"), 10, "[FontSize]\nbig=huge");
             text += "lab_Broken=label,wide\nlab_NoWidth=label\n";
             test::writeTextFile(file, text);
         },
         true},
        {"texts that are no UTF-8",
         [&] {
             std::string text = german;
             // A replace of zero characters inserts: the bytes go right after the 20-character key
             // and its "=", at the start of that value.
             text.replace(text.find("Device_NotConnected=") + 20, 0, "\xC3\x28\xFF");
             test::writeTextFile(file, text);
         },
         true},
        {"binary",
         [&] {
             // The literal is split because "E" is a hex digit and would otherwise join the \x7F
             // escape. The NUL is added as a char because inside a literal it would end the C
             // string.
             test::writeTextFile(file, std::string("\x7F"
                                                   "ELF") +
                                           '\0' + "\x01\xFE[x\n=\xFF");
         },
         false},
    };
    const std::string englishMessage = "The device is not connected. Nothing was written.";
    // Each case starts from the sound German text, so one case's damage cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeTextFile(file, german);
        c.make();
        const std::string before = snapshot(file);
        LoadedLanguage loaded;
        {
            // Scoped to the load alone, so what it does has ended before the file is checked and
            // snapshotted.
            test::FilePermissionsApply asUser;
            loaded = loadLanguage(folder(), GermanIndex);
        }
        // The German file is named even when it is missing or is a folder.
        EXPECT_EQ(loaded.brokenFile, file);
        EXPECT_FALSE(loaded.texts.faults.empty());
        // No text is missing: every id of English has a text.
        for (const auto& [section, id] : englishTextIds())
            EXPECT_TRUE(loaded.texts.text(section, id)) << "[" << section << "] " << id;
        // The window names the file in English.
        EXPECT_EQ(loaded.english.messageText("Language_Unreadable"),
                  "The language file %1 could not be read in full. The texts it lacks are shown "
                  "in English.");
        EXPECT_EQ(loaded.english.messageText("Json Warn"),
                  "A configuration file could not be read.");
        // Cut and partly bad files keep the German texts read before the fault. Missing,
        // unreadable and binary files give English throughout.
        EXPECT_EQ(loaded.texts.text("OthersUI", "Tab_Macro"), c.keepsGerman ? "Makros" : "Macros");
        // A fault is left out, not shown as it was read.
        if (std::string(c.name) == "texts that are no UTF-8") {
            EXPECT_EQ(loaded.texts.messageText("Device_NotConnected"), englishMessage);
        }
        // The file is only read.
        EXPECT_EQ(snapshot(file), before);
        // remove_all because the folder case leaves a directory, which plain remove would refuse
        // if it were not empty.
        fs::remove_all(file);
    }
}

TEST_F(LanguageLoadTest, BrokenEnglishFallsBackToTheBuiltInTexts) {
    // 600 bytes of English keep only its start, so most ids must come from the built-in texts.
    const std::string cut = test::readTextFile(folder() / "lan_en.ini").substr(0, 600);
    test::writeTextFile(folder() / "lan_en.ini", cut);
    // English chosen (also for an index outside the table): named, and the built-in texts fill in.
    for (int index : {LanguageTable::EnglishIndex, 99}) {
        // Index 99 lies outside the table and still loads English, and reports it as broken.
        const LoadedLanguage loaded = loadLanguage(folder(), index);
        EXPECT_EQ(loaded.brokenFile, folder() / "lan_en.ini");
        for (const auto& [section, id] : englishTextIds())
            EXPECT_TRUE(loaded.texts.text(section, id)) << "[" << section << "] " << id;
        EXPECT_EQ(loaded.texts.messageText("Json Warn"), "A configuration file could not be read.");
    }
    // A sound German file needs no English and is not reported.
    const LoadedLanguage german = loadLanguage(folder(), GermanIndex);
    EXPECT_TRUE(german.brokenFile.empty());
    EXPECT_EQ(german.texts.text("OthersUI", "Tab_Macro"), "Makros");
    // Loading never rewrites the cut English file.
    EXPECT_EQ(test::readTextFile(folder() / "lan_en.ini"), cut);
}

TEST(QueryControlTextTest, OthersFirstThenThePageSection) {
    // OthersUI is searched before the section of the page.
    const LanguageFile& language = testLanguage();
    // Present in OthersUI, MouseUI and KeyboardUI: OthersUI wins on every page.
    for (int page : {0, 1, 2, 3})
        EXPECT_EQ(QueryControlText(language, "txt_shared", page, DevTypeMouse), "Shared text");

    struct Case {
        const char* id;
        int page;
        int type;
        std::optional<std::string> expected;
    };
    // Page 2 reads the section for the device type: mouse, keyboard or pad, and any other type
    // such as 0 reads the pad texts. "TXT_DPI" on page 4 matches regardless of case. "txt_dpi" is
    // not found on page 0 or under the keyboard, and page -1 finds nothing.
    const Case cases[] = {
        {"txt_sync", 0, DevTypeMouse, "Sync all"},
        {"txt_record", 1, DevTypeKeyboard, "Record"},
        {"txt_dpi", 2, DevTypeMouse, "Sensitivity"},
        {"TXT_DPI", 4, DevTypeMouse, "Sensitivity"},
        {"txt_fn", 2, DevTypeKeyboard, "Fn keys"},
        {"txt_bright", 2, DevTypePad, "Brightness"},
        {"txt_bright", 3, 0, "Brightness"}, // any other type reads the pad texts
        {"txt_dpi", 2, DevTypeKeyboard, std::nullopt},
        {"txt_dpi", 0, DevTypeMouse, std::nullopt},
        {"txt_sync", -1, DevTypeMouse, std::nullopt},
        {"nothing", 2, DevTypeMouse, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryControlText(language, c.id, c.page, c.type), c.expected)
            << c.id << " page " << c.page << " type " << c.type;
}

TEST(ExtraFontListTest, ReadsNameToPathPairs) {
    test::DiagnosticCapture capture;
    // A bad element is skipped and logged, and the good pairs around it are still returned.
    const auto fonts = ExtraFontList::read(test::testDataDir() / "language" / "ExFont.json");
    EXPECT_EQ(fonts, (std::map<std::string, std::string>{
                         {"Oswald", "./res/Font/Oswald-Regular.ttf"},
                         {"Noto Sans CJK", "./res/Font/NotoSansCJK-Regular.ttc"}}));
    EXPECT_NE(capture.debug().find("FontPath"), std::string::npos); // the skipped element

    // A missing file yields an empty list.
    EXPECT_TRUE(ExtraFontList::read(test::testDataDir() / "language/none.json").empty());
    // Truncated JSON gives an empty list and logs a parse error.
    EXPECT_TRUE(ExtraFontList::parse("{\"Font\": [").empty());
    EXPECT_NE(capture.debug().find("parse error"), std::string::npos);
    // A top level that is not an object, or a "Font" that is not an array, also gives an empty
    // list.
    EXPECT_TRUE(ExtraFontList::parse("[1, 2]").empty());
    EXPECT_TRUE(ExtraFontList::parse("{\"Font\": 3}").empty());
}

} // namespace
} // namespace varnix
