// SPDX-License-Identifier: GPL-3.0-or-later
// The values a keyboard configuration may hold: KBconfig.json loads drop what breaks a rule and
// say why, exchange files that break one are refused and leave KBconfig.json as it was.
#include "KeyboardTestModel.h"
#include "common/FileLimits.h"
#include "keyboard/KeyboardConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The first twenty-one keys of the key list that the shipped model wires.
const std::vector<std::string> MacroKeys = {
    "btn_KBKey_A", "btn_KBKey_B", "btn_KBKey_C", "btn_KBKey_D", "btn_KBKey_E", "btn_KBKey_F",
    "btn_KBKey_G", "btn_KBKey_H", "btn_KBKey_I", "btn_KBKey_J", "btn_KBKey_K", "btn_KBKey_L",
    "btn_KBKey_M", "btn_KBKey_N", "btn_KBKey_O", "btn_KBKey_P", "btn_KBKey_Q", "btn_KBKey_R",
    "btn_KBKey_S", "btn_KBKey_T", "btn_KBKey_U"};

// Slot code of macro slot n.
int slotCode(int n) {
    // Slots 0 to 10 take codes 165 to 175 and slots 11 on take 184 on, so codes 176 to 183 are
    // never a macro slot: slot 10 gives 175, slot 11 gives 184 and slot 19 gives 192.
    return n < 11 ? 165 + n : 184 + (n - 11);
}

// Key `name` of profile 0 plays macro `macro` on slot code `code`.
void bindMacro(json& root, const std::string& name, int code, const std::string& macro) {
    // Index 0 of a key's array is profile 0, which the load and import messages call "profile 1".
    root["KBKey"][name][0] = code;
    // Every macro bound here is in one group "G"; only the macro identifier tells two bindings
    // apart.
    root["KBKeyMacro"][name][0] = {{"grpGuid", "G"}, {"macGuid", macro}};
}

// One rule break: `why` labels the case in failure output, `change` edits a fresh copy of the
// saved document, and `detail` is the text that the refusal or load error must contain.
struct BadFile {
    std::string why;
    std::function<void(json&)> change; // on the "KBconfig" object
    std::string detail;
};

std::vector<BadFile> badFiles() {
    return {
        {"21 macro keys in one profile",
         [](json& r) {
             // With i % 20 the twenty-first key (btn_KBKey_U) reuses slot 0 (code 165) and macro
             // M0, the same pair as btn_KBKey_A, so the count of twenty-one is the only rule this
             // case breaks.
             for (std::size_t i = 0; i < MacroKeys.size(); ++i)
                 bindMacro(r, MacroKeys[i], slotCode(int(i % 20)), "M" + std::to_string(i % 20));
         },
         "KBconfig.KBKey: profile 1 has 21 macro keys; a profile plays at most 20"},
        {"two keys on one slot playing different macros",
         [](json& r) {
             // Both keys carry slot code 165 but name M1 and M2, which the slot rule refuses even
             // though the count stays far under twenty.
             bindMacro(r, "btn_KBKey_A", 165, "M1");
             bindMacro(r, "btn_KBKey_B", 165, "M2");
         },
         "btn_KBKey_A and btn_KBKey_B of profile 1 both carry macro slot code 165 but play "
         "different macros"},
        {"negative key code", [](json& r) { r["KBKey"]["btn_KBKey_Esc"][2] = -1; },
         "KBconfig.KBKey.btn_KBKey_Esc[2]: -1 is no key function"},
        {"key code of no extra key", [](json& r) { r["KBKey"]["btn_KBKey_Esc"][0] = 301; },
         "KBconfig.KBKey.btn_KBKey_Esc[0]: 301 is no key function"},
        {"Fn function past a byte", [](json& r) { r["KBOtherKey"]["FN_F3"][1] = 256; },
         "KBconfig.KBOtherKey.FN_F3[1]: 256 is outside 0..255"},
        {"knob direction past a nibble", [](json& r) { r["KBOtherKey"]["btn_scr1"][0] = 16; },
         "KBconfig.KBOtherKey.btn_scr1[0]: 16 is outside 0..15"},
        {"lock switch", [](json& r) { r["KBOtherKey"]["btn_KB_WinAppEn"][3] = 2; },
         "KBconfig.KBOtherKey.btn_KB_WinAppEn[3]: 2 is outside 0..1"},
        {"profile", [](json& r) { r["KBmain"]["curporfile"] = -1; },
         "KBconfig.KBmain.curporfile: -1 is outside 0..3"},
        {"lighting mode", [](json& r) { r["KBled"]["curselmode"] = 12; },
         "KBconfig.KBled.curselmode: 12 is outside 0..11"},
        {"lighting colour type", [](json& r) { r["KBled"]["siglecycle_"] = 2; },
         "KBconfig.KBled.siglecycle_: 2 is outside 0..1"},
        {"lighting slot", [](json& r) { r["KBled"]["colsel_"] = 7; },
         "KBconfig.KBled.colsel_: 7 is outside 0..6"},
        {"lighting brightness", [](json& r) { r["KBled"]["brightnessvalue"] = 8; },
         "KBconfig.KBled.brightnessvalue: 8 is outside 0..7"},
        {"lighting speed", [](json& r) { r["KBled"]["frequencyvalue"] = 6; },
         "KBconfig.KBled.frequencyvalue: 6 is outside 0..5"},
        {"lighting direction", [](json& r) { r["KBled"]["directionsel"] = -1; },
         "KBconfig.KBled.directionsel: -1 is outside 0..3"},
        {"colour slot enable", [](json& r) { r["KBled"]["ctrl_KBLed_Col2"][0] = -1; },
         "KBconfig.KBled.ctrl_KBLed_Col2[0]: -1 is outside 0..1"},
        {"colour", [](json& r) { r["KBled"]["ctrl_KBLed_Col2"][1] = -1; },
         "KBconfig.KBled.ctrl_KBLed_Col2[1]: -1 is outside 0..4294967295"},
    };
}

class KeyboardConfigRulesTest : public testing::Test {
protected:
    // The shipped keyboard is copied into the temporary folder and loaded once, and `saved` keeps
    // KBconfig.json's bytes as they stand after that load, so each case can check the file byte
    // for byte.
    KeyboardConfigRulesTest() : folder(test::copyShippedKeyboard(dir)) {
        config.LoadKeyboardConfig(folder);
        saved = test::readTextFile(userFile());
    }
    fs::path userFile() const { return folder / "Config/KBconfig.json"; }
    json savedRoot() const { return json::parse(saved); }
    // The exchange document gets "KBName" as the character codes of the shipped model's name, so
    // only the model rule under test makes an import fail; every call rewrites the same
    // in.KB.Config beside the model folder.
    fs::path exchange(const json& document) const {
        json named = document;
        named["KBName"] = json::array();
        for (char c : std::string(test::ShippedKeyboardName))
            named["KBName"].push_back(int(c));
        const fs::path file = dir / "in.KB.Config";
        test::writeTextFile(file, named.dump(4));
        return file;
    }

    test::TempDir dir;
    fs::path folder;
    KeyboardConfig config;
    std::string saved;
    test::DiagnosticCapture diagnostics;
};

// The same `config` serves every case; this works only because a refused import leaves
// KBconfig.json untouched, so each case starts from the saved file.
TEST_F(KeyboardConfigRulesTest, AnImportThatBreaksARuleIsRefusedAndKBconfigStaysByteForByte) {
    for (const BadFile& bad : badFiles()) {
        json document = savedRoot();
        bad.change(document["KBconfig"]);
        const Outcome imported =
            config.ImportKeyboardConfig(folder, test::ShippedKeyboardName, exchange(document));
        EXPECT_EQ(imported.status, Status::Invalid) << bad.why;
        // A refused import names the popup keys ("Error", "ImportErr") along with the status.
        EXPECT_EQ(test::shownKeys(imported),
                  std::make_pair(std::string("Error"), std::string("ImportErr")))
            << bad.why;
        EXPECT_THAT(imported.detail, HasSubstr(bad.detail)) << bad.why;
        EXPECT_EQ(test::readTextFile(userFile()), saved) << bad.why;
    }
}

TEST_F(KeyboardConfigRulesTest, ALoadDropsWhatBreaksARuleAndNamesIt) {
    // Each case loads into a copy of the configuration read at setup, so values dropped by one
    // case don't carry over into the next.
    const KeyboardConfig clean = config;
    for (const BadFile& bad : badFiles()) {
        json document = savedRoot();
        bad.change(document["KBconfig"]);
        test::writeTextFile(userFile(), document.dump(4));
        KeyboardConfig loaded = clean;
        loaded.LoadKeyboardConfig(folder);
        // Exactly one error is expected because each case breaks a single rule, which is why the
        // twenty-one-key case shares its slot and macro.
        ASSERT_EQ(loaded.loadErrors.size(), 1u) << bad.why;
        EXPECT_THAT(loaded.loadErrors[0], HasSubstr(bad.detail)) << bad.why;
        // The step that held the value is dropped whole; the others read as before.
        EXPECT_EQ(loaded.currentProfile, clean.currentProfile) << bad.why;
        // A dropped step falls back to the model's starting values, so each key's code is either
        // the one read before or the template's code.
        for (std::size_t p = 0; p < loaded.keys.size(); ++p)
            for (const auto& [name, key] : loaded.keys[p])
                EXPECT_TRUE(key.code == clean.keys[p].at(name).code ||
                            key.code == clean.keyTemplate.at(name).code)
                    << bad.why << " " << name;
    }
}

TEST_F(KeyboardConfigRulesTest, WhatTheModelAllowsIsTaken) {
    json document = savedRoot();
    json& root = document["KBconfig"];
    // Twenty macro keys, two of them on one slot playing the same macro; an extra key's code;
    // the unassigned sentinel; the edges of the lighting ranges.
    for (int i = 0; i < 19; ++i)
        bindMacro(root, MacroKeys[std::size_t(i)], slotCode(i), "M" + std::to_string(i));
    bindMacro(root, "btn_KBKey_Esc", slotCode(0), "M0");
    // Code 300 is taken as an extra key's code, while 301 in the bad cases is refused.
    root["KBKey"]["btn_KBKey_Tab"][1] = 300;
    // The unassigned sentinel passes the code check like any real function.
    root["KBKey"]["btn_KBKey_Tab"][2] = 11111;
    root["KBKey"]["btn_KBKey_Tab"][3] = 255;
    // 11, 7 and 0 are the edges of the lighting ranges 0..11, 0..7 and 0..5; 15 is the top of the
    // knob's 0..15.
    root["KBled"]["curselmode"] = 11;
    root["KBled"]["brightnessvalue"] = 7;
    root["KBled"]["frequencyvalue"] = 0;
    root["KBOtherKey"]["btn_scr0"][0] = 15;
    ASSERT_TRUE(test::isOk(
        config.ImportKeyboardConfig(folder, test::ShippedKeyboardName, exchange(document))));
    // Reloading the file that the import wrote proves it passes the load rules as well as the
    // import rules.
    config.LoadKeyboardConfig(folder);
    EXPECT_TRUE(config.loadErrors.empty()) << testing::PrintToString(config.loadErrors);
    // Index 1 of the key array is profile 1 of `keys`, where the accepted code 300 lands.
    EXPECT_EQ(config.keys[1].at("btn_KBKey_Tab").code, 300);
}

TEST_F(KeyboardConfigRulesTest, OversizedFilesAreRefusedByTheirSize) {
    const fs::path huge = exchange(savedRoot());
    // resize_file pads the file with zero bytes to 60 MB, so only its size and not its content
    // decides the refusal.
    fs::resize_file(huge, 60 * FileLimitMegabyte);
    const Outcome imported = config.ImportKeyboardConfig(folder, test::ShippedKeyboardName, huge);
    EXPECT_EQ(imported.status, Status::Invalid);
    EXPECT_THAT(
        imported.detail,
        HasSubstr("the file is 60 MB; the most a keyboard configuration file may be is 4 MB"));
    EXPECT_EQ(test::readTextFile(userFile()), saved);

    // One byte over MaxConfigFileBytes is enough for the load to report the size limit.
    fs::resize_file(userFile(), MaxConfigFileBytes + 1);
    config.LoadKeyboardConfig(folder);
    ASSERT_FALSE(config.loadErrors.empty());
    EXPECT_THAT(config.loadErrors[0], HasSubstr("the most a keyboard configuration file may be"));
}

TEST_F(KeyboardConfigRulesTest, TheFilesTheProgramWritesRead) {
    ASSERT_TRUE(test::isOk(config.SaveKeyboardConfig(folder)));
    config.LoadKeyboardConfig(folder);
    EXPECT_TRUE(config.loadErrors.empty()) << testing::PrintToString(config.loadErrors);
    // A reset rewrites the file too, and what it writes must load without errors.
    ASSERT_TRUE(test::isOk(config.ResetKeyboardConfig(folder)));
    config.LoadKeyboardConfig(folder);
    EXPECT_TRUE(config.loadErrors.empty()) << testing::PrintToString(config.loadErrors);
    // A keyboard without any saved file saves its starting model, which reads again.
    fs::remove(userFile());
    KeyboardConfig fresh;
    fresh.LoadKeyboardConfig(folder);
    ASSERT_TRUE(test::isOk(fresh.SaveKeyboardConfig(folder)));
    fresh.LoadKeyboardConfig(folder);
    EXPECT_TRUE(fresh.loadErrors.empty()) << testing::PrintToString(fresh.loadErrors);
}

} // namespace
} // namespace varnix
