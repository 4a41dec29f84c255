// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page's rules on a copy of a shipped mouse: DPI levels, colour slots, the key that
// must keep the left click, the key popup's tabs and use counts, device reports, macro keys.
#include "mouse/MousePageModel.h"

#include "common/WindowMessage.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceEvents.h"
#include "tests/mouse/MouseTestFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

// Matches a whole row, so control, attribute and value must all be equal; the rows' order and any
// duplicates do not matter.
bool hasRow(const ViewRows& rows, const std::string& control, const std::string& attribute,
            const std::string& value) {
    return std::find(rows.begin(), rows.end(), ViewRow{control, attribute, value}) != rows.end();
}

// Each test works on its own copy of the shipped MouseKorv tree in a temporary folder, so saves,
// reloads and removed files never touch the sources.
class MousePageModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(sourceResDir() / "MouseKorv", dir.path() / "MouseKorv",
                 fs::copy_options::recursive);
        // The fixture macro groups are put in the store before the function table and the mouse
        // are loaded.
        store.groups = fixtureMacros();
        ASSERT_TRUE(page.loadFunctionTable(dir.path()).ok());
        ASSERT_TRUE(page.load(folder(), "Tavro_Quenra-Rum1").ok());
    }
    // Reads the file on disk, not the page's model. A failed load is reported but the test goes on
    // with a default model.
    MouseConfigModel savedFile() {
        MouseConfigModel saved;
        EXPECT_TRUE(MouseConfigFile::load(MouseConfigFile::configPath(folder()), saved).ok());
        return saved;
    }
    fs::path folder() const { return dir.path() / "MouseKorv/MouseA"; }
    MouseConfigModel& model() { return page.model(); }
    // Sets every one of the DpiLevelCount levels: 1 for those listed, 0 for the rest. For example
    // {0, 3, 5} leaves only levels 0, 3 and 5 on.
    void enableLevels(std::initializer_list<int> on) {
        for (int n = 0; n < mousemodel::DpiLevelCount; ++n)
            model().dpiLevels[std::size_t(n)].enabled =
                std::find(on.begin(), on.end(), n) != on.end() ? 1 : 0;
    }
    // The key must have a binding in the current profile, because the result is dereferenced
    // unchecked.
    MouseKeyBinding& key(int k) { return *model().binding(page.currentProfile(), k); }

    TempDir dir;
    MacroStore store{dir.path()};
    MousePageModel page{store};
};

TEST_F(MousePageModelTest, DpiLevelSwitchKeepsOneLevelAndMovesTheCurrentOne) {
    struct Case {
        const char* what;
        std::initializer_list<int> enabled;
        int current;
        int box;
        bool checked;
        int enabledAfter; // of the box's level
        int currentAfter;
    };
    // Traces: with 0, 3 and 5 on and 5 current, unticking 5 turns it off and the search past 5
    // wraps to 0. With 1, 2 and 4 on, unticking current 1 moves to 2. A lone level 2 refuses to go
    // off and stays current.
    const Case cases[] = {
        {"the only level stays on", {2}, 2, 2, false, 1, 2},
        {"current 5 off with 0 and 3 on wraps to 0", {0, 3, 5}, 5, 5, false, 0, 0},
        {"current 1 off goes to the next on", {1, 2, 4}, 1, 1, false, 0, 2},
        {"another level off keeps the current", {0, 3}, 0, 3, false, 0, 0},
        {"a level on", {0}, 0, 4, true, 1, 0},
    };
    // Each case sets the enabled levels and the current one afresh, so no case depends on the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enableLevels(c.enabled);
        model().cruseldpi = std::uint32_t(c.current);
        const ViewRows rows = page.setDpiLevelEnabled(c.box, c.checked);
        EXPECT_EQ(model().dpiLevels[std::size_t(c.box)].enabled, c.enabledAfter);
        EXPECT_EQ(int(model().cruseldpi), c.currentAfter);
        const std::string box = "chk_MouseAdv_PDIEn" + std::to_string(c.box);
        if (c.enabledAfter == 1 && !c.checked) {
            EXPECT_TRUE(hasRow(rows, box, "selected", "true")); // ticked again
        }
        // A row for the new current level's box is expected only when the current level moved.
        if (c.currentAfter != c.current) {
            EXPECT_TRUE(hasRow(rows, "chk_MouseAdv_SelDPI" + std::to_string(c.currentAfter),
                               "selected", "true"));
        }
    }
}

TEST_F(MousePageModelTest, ColourSlotsKeepOneAndModeElevenEnablesEveryButton) {
    // Only slot 3 is left on, in mode 1. The panel shows this effect before the slot is unticked.
    LedEffect effect = page.panel().effect();
    for (auto& slot : effect.slots)
        slot.enabled = 0;
    effect.slots[3].enabled = 1;
    effect.mode = 1;
    page.panel().show(effect);
    // Unticking the last slot leaves it on.
    page.panel().setSlotEnabled(3, false);
    EXPECT_EQ(page.panel().effect().slots[3].enabled, 1);

    // Slot 0 is off, so its colour button is greyed, but its box stays enabled so it can be ticked
    // again.
    ViewRows rows = mouseLedModeRows(page.panel().effect());
    EXPECT_TRUE(hasRow(rows, "btn_MouseLed_ColVal0", "enabled", "false"));
    EXPECT_TRUE(hasRow(rows, "chk_MouseLed_ColEn0", "enabled", "true"));
    effect = page.panel().effect();
    // Mode 11 goes through the panel, and the rows are read back from the page rather than from
    // the free function.
    effect.mode = 11;
    page.panel().show(effect);
    rows = page.ledRows();
    // Seven colour slots, 0 to 6.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_TRUE(hasRow(rows, "btn_MouseLed_ColVal" + n, "enabled", "true"));
        EXPECT_TRUE(hasRow(rows, "chk_MouseLed_ColEn" + n, "selected", "true"));
        EXPECT_TRUE(hasRow(rows, "chk_MouseLed_ColEn" + n, "enabled", "false"));
    }
    // The mouse's own table: mode 2 shows the brightness alone, mode 3 everything.
    effect.mode = 2;
    rows = mouseLedModeRows(effect);
    EXPECT_TRUE(hasRow(rows, "slider_MouseLed_BrightVal", "visible", "true"));
    EXPECT_TRUE(hasRow(rows, "slider_MouseLed_SpeedVal", "visible", "false"));
    EXPECT_TRUE(hasRow(rows, "btn_MouseLed_ColVal0", "visible", "false"));
    effect.mode = 3;
    EXPECT_TRUE(hasRow(mouseLedModeRows(effect), "opt_MouseLed_CoverVal", "visible", "true"));
    // The modes run 0 to 13, so 14 is outside the table and gives no rows.
    effect.mode = 14;
    EXPECT_TRUE(mouseLedModeRows(effect).empty());
}

TEST_F(MousePageModelTest, TheOnlyLeftClickKeyCannotBeChanged) {
    // Every key gets code 2 first, so key 0 with code 1 is the only left click.
    for (int k = 0; k < mousemodel::BindingCount; ++k)
        key(k).code = 2;
    key(0).code = 1;
    const Outcome refused = page.canChangeKey(0);
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.messageKey, "OnlyOneKey");
    EXPECT_EQ(refused.titleKey, "Tip");
    // Key 1 does not hold the left click, so it may change. Once key 4 also holds code 1, key 0 is
    // free too.
    EXPECT_TRUE(page.canChangeKey(1).ok());
    key(4).code = 1;
    EXPECT_TRUE(page.canChangeKey(0).ok());
}

// Needs no fixture, because it only checks the free functions that map codes to the popup's tabs
// and item names.
TEST(MouseKeySelectionTest, EachCodeOpensOnItsTab) {
    struct Case {
        int code;
        int tab;
    };
    const Case cases[] = {{0, 0},  {1, 0},  {5, 0},  {8, 0},  {9, 0},  {10, 0}, {27, 0}, {7, 1},
                          {40, 1}, {47, 1}, {48, 0}, {50, 2}, {77, 2}, {29, 3}, {39, 3}, {6, 4},
                          {11, 4}, {12, 4}, {23, 5}, {26, 5}, {22, 0}, {16, 6}, {21, 6}, {17, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyTabForCode(c.code), c.tab);
    }
    // Item names pad the code to two digits. Parsing reads the digits after the prefix and ignores
    // a trailing suffix such as _Calc. A non-digit or a too-short name gives nullopt.
    EXPECT_EQ(keyItemName(7), "KeyItem__07");
    EXPECT_EQ(codeOfKeyItem("KeyItem__07"), 7);
    EXPECT_EQ(codeOfKeyItem("KeyItem__38_Calc"), 38);
    EXPECT_EQ(codeOfKeyItem("KeyItem__x1"), std::nullopt);
    EXPECT_EQ(codeOfKeyItem("Short"), std::nullopt);
}

TEST_F(MousePageModelTest, UseCountsFollowTheKeysMacro) {
    auto& macros = page.macros();
    // M1 is group 0, macro 0. Key 3 is then bound to it by hand, so the counts start as if it were
    // already assigned.
    macros[0].macros[0].bindKeyCount = 1; // M1 plays on key 3 already
    key(3).code = 50;
    key(3).grpGuid = "G1";
    key(3).macGuid = "M1";

    // The same macro again: unchanged.
    KeyOpening opening = page.openKey(3);
    EXPECT_TRUE(opening.macroMode);
    EXPECT_EQ(opening.tab, mousekeysel::TabMacro);
    EXPECT_EQ(opening.macroIndex, 0);
    // Choosing the macro the key already plays leaves the count at 1 instead of raising it to 2.
    page.assignKey(opening, MouseKeyChoice::macro(0, 0));
    EXPECT_EQ(macros[0].macros[0].bindKeyCount, 1);

    // Another macro: the old one loses, the new one gains.
    page.assignKey(page.openKey(3), MouseKeyChoice::macro(0, 1));
    EXPECT_EQ(macros[0].macros[0].bindKeyCount, 0);
    EXPECT_EQ(macros[0].macros[1].bindKeyCount, 1);
    EXPECT_EQ(key(3).text, "M:M2");
    EXPECT_EQ(key(3).macGuid, "M2");

    // A media function over the macro lowers its count, never below 0.
    macros[0].macros[1].bindKeyCount = 0;
    // Tab 3, code 36. The key takes the function's code and text, and both guids are cleared.
    const KeyAssignment media = page.assignKey(page.openKey(3), MouseKeyChoice::listItem(3, 36));
    EXPECT_TRUE(media.changed);
    EXPECT_EQ(macros[0].macros[1].bindKeyCount, 0);
    EXPECT_EQ(key(3).code, 36);
    EXPECT_EQ(key(3).text, "Mute");
    EXPECT_TRUE(key(3).grpGuid.empty() && key(3).macGuid.empty());

    // A key without a macro that gets one counts it once.
    page.assignKey(page.openKey(4), MouseKeyChoice::macro(0, 2));
    EXPECT_EQ(macros[0].macros[2].bindKeyCount, 1);
    // The macro tab without a chosen macro changes nothing.
    const KeyAssignment nothing = page.assignKey(page.openKey(5), MouseKeyChoice::macro(0, -1));
    EXPECT_TRUE(nothing.outcome.ok());
    EXPECT_FALSE(nothing.changed);
    // No binding for the key: refused with the popup's message.
    const KeyAssignment none = page.assignKey(page.openKey(40), MouseKeyChoice::listItem(0, 2));
    EXPECT_EQ(none.outcome.messageKey, mousekeysel::NoBindingText);
}

TEST_F(MousePageModelTest, LanguageTextsRenameTheKeysAtOnceAndMacroKeysKeepTheirMacro) {
    page.assignKey(page.openKey(3), MouseKeyChoice::listItem(3, 36));
    page.assignKey(page.openKey(4), MouseKeyChoice::macro(0, 1));
    // The first map gives the popup's text and the second the key's label, each by function code.
    // A macro key keeps its "M:" label and guid.
    page.setFunctionTexts({{36, "Stummschalten"}}, {{36, "Stumm"}});
    EXPECT_EQ(key(3).text, "Stumm");
    EXPECT_EQ(key(4).text, "M:M2");
    EXPECT_EQ(key(4).macGuid, "M2");
    EXPECT_EQ(page.openKey(3).firstText, "Stummschalten");
    // A later reload of the files keeps the language.
    ASSERT_TRUE(page.save().ok());
    ASSERT_TRUE(page.reload().ok());
    EXPECT_EQ(key(3).text, "Stumm");
    // Empty maps bring back the built-in texts.
    page.setFunctionTexts({}, {});
    EXPECT_EQ(key(3).text, "Mute");
}

TEST_F(MousePageModelTest, DeviceReportsAreSavedOnTheirOwnAndShown) {
    // All six levels are on, so stage 3 is a valid level. Key 5 switches DPI, key 6 switches
    // profiles and key 1 clicks.
    enableLevels({0, 1, 2, 3, 4, 5});
    key(5).code = 6;  // switches DPI levels
    key(6).code = 22; // switches profiles
    key(1).code = 2;
    ASSERT_TRUE(page.save().ok());
    // An edit not applied yet: the reports never save it.
    page.setFire(200);
    const std::uint32_t savedFire = savedFile().firevalue;
    ASSERT_NE(savedFire, 200u);

    // Two reports in a row: the later stage, 3, wins.
    EXPECT_TRUE(page.storeDpiFromDevice(dpiStageParam(5, 1)));
    EXPECT_TRUE(page.storeDpiFromDevice(dpiStageParam(5, 3)));
    EXPECT_EQ(model().cruseldpi, 3u);
    EXPECT_TRUE(page.reportsUnwritten());
    // Only the reported state is written. The file gains cruseldpi 3 but keeps the saved fire
    // value, while the model still holds 200 as an unsaved edit.
    ASSERT_TRUE(page.writeReports().ok());
    EXPECT_FALSE(page.reportsUnwritten());
    EXPECT_EQ(savedFile().cruseldpi, 3u);
    EXPECT_EQ(savedFile().firevalue, savedFire);
    EXPECT_EQ(model().firevalue, 200u);
    EXPECT_TRUE(page.hasUnsavedEdits());
    EXPECT_TRUE(hasRow(page.dpiRows(), "chk_MouseAdv_SelDPI3", "selected", "true"));

    // Keys without the function, and stages past the six levels, change nothing.
    struct Refused {
        const char* what;
        std::uint64_t dpi;
    };
    // Key 1 only clicks, stage 6 is past levels 0 to 5, and key 40 is not on MouseA. None of these
    // touch the model or the file.
    for (const Refused& r : {Refused{"a key that clicks", dpiStageParam(1, 1)},
                             Refused{"a stage past the levels", dpiStageParam(5, 6)},
                             Refused{"a key the mouse lacks", dpiStageParam(40, 1)}}) {
        EXPECT_FALSE(page.storeDpiFromDevice(r.dpi)) << r.what;
        EXPECT_EQ(model().cruseldpi, 3u) << r.what;
        EXPECT_EQ(savedFile().cruseldpi, 3u) << r.what;
    }

    // The profile, from a key that switches profiles.
    EXPECT_FALSE(page.storeProfileFromDevice(profileParam(5, 2)));
    EXPECT_TRUE(page.storeProfileFromDevice(profileParam(6, 2)));
    ASSERT_TRUE(page.writeReports().ok());
    EXPECT_EQ(page.currentProfile(), 2);
    EXPECT_EQ(savedFile().curporfile, 2u);
    // The profile list's items count from one, so profile 2 shows as Profile3.
    EXPECT_TRUE(hasRow(page.profileRows(), "btn_Mouse_SelProfile", "selecteditem", "Profile3"));

    // The DPI notice only for a key that switches DPI levels (in the profile shown).
    page.selectProfile(0);
    const std::optional<DpiPushInfo> push = page.dpiPushFor(dpiStageParam(5, 2), "Rum1");
    ASSERT_TRUE(push);
    // Stage 2 is shown as level 3, counted from one. The slider value is level 2's dpiIndex.
    EXPECT_EQ(push->level, 3);
    EXPECT_EQ(push->deviceName, "Rum1");
    EXPECT_EQ(push->sliderValue, model().dpiLevels[2].dpiIndex);
    EXPECT_FALSE(page.dpiPushFor(dpiStageParam(1, 2), "Rum1"));
}

TEST_F(MousePageModelTest, AReportNeverWritesOverAFileThatDoesNotRead) {
    key(5).code = 6;
    ASSERT_TRUE(page.save().ok());
    // The saved file is overwritten with text that is not JSON, so the reload fails and the page
    // marks the file unreadable.
    writeTextFile(MouseConfigFile::configPath(folder()), "{ not json");
    EXPECT_FALSE(page.reload().ok());
    EXPECT_EQ(page.fileState(), MouseFileState::Unreadable);
    // The level is shown, the file stays as the user left it.
    EXPECT_TRUE(page.storeDpiFromDevice(dpiStageParam(5, 4)));
    EXPECT_EQ(model().cruseldpi, 4u);
    // The write reports ok yet leaves the bytes on disk exactly as they were.
    EXPECT_TRUE(page.writeReports().ok());
    EXPECT_EQ(readTextFile(MouseConfigFile::configPath(folder())), "{ not json");
}

TEST_F(MousePageModelTest, AMouseWithoutItsOwnFileKeepsAReportOnItsFactorySettings) {
    // With the mouse's own file gone, the reload falls back to the factory settings.
    fs::remove(MouseConfigFile::configPath(folder()));
    ASSERT_TRUE(page.reload().ok());
    EXPECT_EQ(page.fileState(), MouseFileState::Factory);
    const MouseKeyBinding* key = model().binding(page.currentProfile(), 5);
    ASSERT_NE(key, nullptr);
    // The rest needs key 5 to hold a DPI switch code in the factory file; otherwise the test is
    // skipped.
    if (std::find(std::begin(DpiSwitchCodes), std::end(DpiSwitchCodes), key->code) ==
        std::end(DpiSwitchCodes))
        GTEST_SKIP() << "the factory file gives key 5 no DPI function";
    EXPECT_TRUE(page.storeDpiFromDevice(dpiStageParam(5, 2)));
    // Writing the report creates the mouse's own file, and the state becomes Saved.
    ASSERT_TRUE(page.writeReports().ok());
    EXPECT_EQ(savedFile().cruseldpi, 2u);
    EXPECT_EQ(page.fileState(), MouseFileState::Saved);
}

TEST_F(MousePageModelTest, EditsNotSavedAreTold) {
    EXPECT_FALSE(page.hasUnsavedEdits());
    page.setFire(model().firevalue + 1);
    EXPECT_TRUE(page.hasUnsavedEdits());
    ASSERT_TRUE(page.save().ok());
    EXPECT_FALSE(page.hasUnsavedEdits());
    // The lighting panel's edits count too; a language's texts do not.
    page.panel().setBrightness(page.panel().effect().brightness == 1 ? 2 : 1);
    EXPECT_TRUE(page.hasUnsavedEdits());
    ASSERT_TRUE(page.reload().ok());
    EXPECT_FALSE(page.hasUnsavedEdits());
    page.setFunctionTexts({{36, "Stummschalten"}}, {{36, "Stumm"}});
    EXPECT_FALSE(page.hasUnsavedEdits());
}

TEST_F(MousePageModelTest, MacroKeysShowTheMacroOrGoBackToTheirFactoryFunction) {
    // The file is built from the current config. Key 2 plays M2; key 3 names GONE, a macro the
    // store does not hold.
    MouseConfigModel saved = page.config();
    auto& keys = saved.profiles[0];
    keys["btn_MouseKey_Click2"].code = 50;
    keys["btn_MouseKey_Click2"].grpGuid = "G1";
    keys["btn_MouseKey_Click2"].macGuid = "M2";
    keys["btn_MouseKey_Click3"].code = 50;
    keys["btn_MouseKey_Click3"].grpGuid = "G1";
    keys["btn_MouseKey_Click3"].macGuid = "GONE";
    saved.curporfile = 0;
    ASSERT_TRUE(MouseConfigFile::save(MouseConfigFile::configPath(folder()), saved).ok());
    ASSERT_TRUE(page.reload().ok());
    EXPECT_EQ(key(2).text, "M:M2");
    // A key whose macro is missing falls back to its factory code and that code's second text, and
    // its macro guid is cleared.
    EXPECT_EQ(key(3).code, key(3).defaultCode);
    EXPECT_EQ(key(3).text, page.functionTable().secondText(key(3).defaultCode));
    EXPECT_TRUE(key(3).macGuid.empty());

    // The usage records name the profile and the key's factory function.
    ASSERT_TRUE(page.save().ok());
    const auto& bindings = page.macros()[0].macros[1].bindings;
    ASSERT_EQ(bindings.count("Tavro_Quenra-Rum1"), 1u);
    const auto& records = bindings.at("Tavro_Quenra-Rum1");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, "MouseProfile1");
    EXPECT_EQ(records[0].second, page.functionTable().secondText(key(2).defaultCode));
    EXPECT_EQ(page.macros()[0].macros[0].bindings.count("Tavro_Quenra-Rum1"), 0u);
}

TEST_F(MousePageModelTest, DpiValueIsKeptInTheSliderRange) {
    // The current level is 1, so the DPI value goes to level 1.
    model().cruseldpi = 1;
    // 40 is past the slider's end. The level gets LastDpiValue, and the slider row reads 23.
    ViewRows rows = page.setDpiValue(40);
    EXPECT_EQ(model().dpiLevels[1].dpiIndex, mousepage::LastDpiValue);
    EXPECT_TRUE(hasRow(rows, "btn_MouseAdv_DpiSlider", "value", "23"));
    // 8 is in range: it is kept, and level 1's box text becomes dpiText(8).
    rows = page.setDpiValue(8);
    EXPECT_TRUE(hasRow(rows, "chk_MouseAdv_SelDPI1", "text", dpiText(8)));
    EXPECT_EQ(page.config().dpiLevels[1].dpiIndex, 8);
}

} // namespace
} // namespace varnix::test
