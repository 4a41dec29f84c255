// SPDX-License-Identifier: GPL-3.0-or-later
// The values a mouse configuration may hold: a load of a file that breaks a rule fails whole, an
// import of one is refused without touching the saved file, and every file the program writes
// or ships still reads.
#include "common/FileLimits.h"
#include "device/MouseFeatureProfile.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePageModel.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Each import passes this name to importFrom, and exchange() writes it into the file as an array
// of character codes, so the file and the call always name the same mouse.
constexpr const char* MouseName = "Tavro_Quenra-Rum1";

// Reads the test data afresh on every call, so a change made to one returned document never
// reaches the next case.
json fixture() {
    return json::parse(test::readTextFile(test::testDataDir() / "mouse/MouseConfig.json"));
}

// One broken file: why labels the failure message, change edits a parsed fixture in place, and
// detail is matched as a substring of the refusal's detail.
struct BadFile {
    std::string why;
    std::function<void(json&)> change;
    std::string detail; // what the refusal's detail names
};

// Return references into the document, so the lambdas in badFiles() and the edge test edit it in
// place.
json& adv(json& d) {
    return d["mouseconfig"]["mouseadv"];
}
json& led(json& d) {
    return d["mouseconfig"]["mouseled"];
}

// One case per rule: the first value of its field that the model does not allow.
std::vector<BadFile> badFiles() {
    // A detail may drop the leading path, as HasSubstr only needs part of it. The floating case
    // sets 5.9e3, which the detail shows as 5900.0, outside 0..5. The wrong-type and
    // missing-member cases fail on the value's JSON type instead, and erasing firevalue leaves it
    // null.
    return {
        {"key code", [](json& d) { d["mouseconfig"]["mousekey"]["btn_MouseKey_Click2"][1] = -1; },
         "mouseconfig.mousekey.btn_MouseKey_Click2[1]: -1 is outside 0..255"},
        {"key code past a byte",
         [](json& d) { d["mouseconfig"]["mousekey"]["btn_MouseKey_Click0"][3] = 256; },
         "btn_MouseKey_Click0[3]: 256 is outside 0..255"},
        {"current DPI level", [](json& d) { adv(d)["cruseldpi"] = 6; },
         "mouseconfig.mouseadv.cruseldpi: 6 is outside 0..5"},
        {"fire value", [](json& d) { adv(d)["firevalue"] = -1; },
         "mouseconfig.mouseadv.firevalue: -1 is outside 0..255"},
        {"fire value past the slider", [](json& d) { adv(d)["firevalue"] = 256; },
         "firevalue: 256 is outside 0..255"},
        {"polling rate", [](json& d) { adv(d)["rateusbvalue"] = 4; },
         "mouseconfig.mouseadv.rateusbvalue: 4 is outside 0..3"},
        {"DPI level enable", [](json& d) { adv(d)["ctrl_MouseAdv_Dpi1"][0] = -1; },
         "ctrl_MouseAdv_Dpi1[0]: -1 is outside 0..1"},
        {"DPI index below the table", [](json& d) { adv(d)["ctrl_MouseAdv_Dpi4"][1] = 0; },
         "mouseconfig.mouseadv.ctrl_MouseAdv_Dpi4[1]: 0 is outside 1..23"},
        {"DPI index past the table", [](json& d) { adv(d)["ctrl_MouseAdv_Dpi0"][1] = 24; },
         "ctrl_MouseAdv_Dpi0[1]: 24 is outside 1..23"},
        {"DPI colour", [](json& d) { adv(d)["ctrl_MouseAdv_Dpi2"][2] = -1; },
         "ctrl_MouseAdv_Dpi2[2]: -1 is outside 0..4294967295"},
        {"LED slot enable", [](json& d) { led(d)["ctrl_MouseLed_Col6"][0] = 2; },
         "mouseconfig.mouseled.ctrl_MouseLed_Col6[0]: 2 is outside 0..1"},
        {"LED mode", [](json& d) { led(d)["curselmode"] = 14; },
         "mouseconfig.mouseled.curselmode: 14 is outside 0..13"},
        {"brightness", [](json& d) { led(d)["brightnessvalue"] = 8; },
         "mouseconfig.mouseled.brightnessvalue: 8 is outside 0..7"},
        {"speed", [](json& d) { led(d)["frequencyvalue"] = -1; },
         "mouseconfig.mouseled.frequencyvalue: -1 is outside 0..5"},
        {"direction", [](json& d) { led(d)["directionsel"] = 4; },
         "mouseconfig.mouseled.directionsel: 4 is outside 0..3"},
        {"profile", [](json& d) { d["mouseconfig"]["mousemain"]["curporfile"] = 4; },
         "mouseconfig.mousemain.curporfile: 4 is outside 0..3"},
        {"floating value cut to an integer outside", [](json& d) { adv(d)["cruseldpi"] = 5.9e3; },
         "cruseldpi: 5900.0 is outside 0..5"},
        {"wrong type", [](json& d) { led(d)["issysmetry"] = 1; },
         "type must be boolean, but is number"},
        {"missing member", [](json& d) { adv(d).erase("firevalue"); },
         "type must be number, but is null"},
    };
}

// Every value -1, as a fuzzed exchange file had it.
json allMinusOne(json document) {
    // Declared as a std::function captured by reference so the lambda can call itself; only
    // numbers become -1, so booleans and strings keep their values.
    std::function<void(json&)> walk = [&](json& value) {
        if (value.is_number())
            value = -1;
        else if (value.is_structured())
            for (json& child : value)
                walk(child);
    };
    // Only the mouseconfig part is walked, so the other top-level members of the document keep
    // their values.
    walk(document["mouseconfig"]);
    return document;
}

// Each test gets a new temporary folder holding a valid config file, and saved keeps that file's
// bytes.
class MouseConfigRulesTest : public ::testing::Test {
protected:
    MouseConfigRulesTest() {
        fs::create_directories(folder() / "Config");
        test::writeTextFile(config(), fixture().dump(4));
        // Read back rather than taken from dump(), so later comparisons hold the exact bytes on
        // disk.
        saved = test::readTextFile(config());
    }
    fs::path folder() const { return dir.path() / "MouseA"; }
    fs::path config() const { return MouseConfigFile::configPath(folder()); }
    // Copies the document, adds MouseName as the integer character codes of the name and writes it
    // to in.Mouse.Config in the temporary folder, outside the mouse folder; each call overwrites
    // that same file.
    fs::path exchange(const json& document) const {
        json named = document;
        named["MouseName"] = json::array();
        for (char c : std::string(MouseName))
            named["MouseName"].push_back(int(c));
        const fs::path file = dir / "in.Mouse.Config";
        test::writeTextFile(file, named.dump(4));
        return file;
    }

    test::TempDir dir;
    std::string saved;
    test::DiagnosticCapture diagnostics;
};

// The model loaded from the valid file is copied into each case, so a failed load must leave every
// field as it was, not only report Invalid.
TEST_F(MouseConfigRulesTest, ALoadOfAFileThatBreaksARuleFailsAndKeepsTheModel) {
    MouseConfigModel before;
    ASSERT_TRUE(test::isOk(MouseConfigFile::load(config(), before)));
    for (const BadFile& bad : badFiles()) {
        json document = fixture();
        bad.change(document);
        // The broken document replaces the config file, which the next case overwrites again.
        test::writeTextFile(config(), document.dump(4));
        MouseConfigModel model = before;
        const Outcome loaded = MouseConfigFile::load(config(), model);
        EXPECT_EQ(loaded.status, Status::Invalid) << bad.why;
        EXPECT_THAT(loaded.detail, HasSubstr(bad.detail)) << bad.why;
        EXPECT_EQ(model, before) << bad.why;
    }
}

TEST_F(MouseConfigRulesTest, AnImportThatBreaksARuleIsRefusedAndTheSavedFileStaysByteForByte) {
    std::vector<BadFile> cases = badFiles();
    // With every number -1 many fields break at once; the expected detail names the first key
    // code, so of all of them the refusal must name that one.
    cases.push_back({"every value -1", [](json& d) { d = allMinusOne(d); },
                     "mouseconfig.mousekey.btn_MouseKey_Click0[0]: -1 is outside 0..255"});
    for (const BadFile& bad : cases) {
        json document = fixture();
        bad.change(document);
        const Outcome imported =
            MouseConfigFile::importFrom(folder(), exchange(document), MouseName);
        EXPECT_EQ(imported.status, Status::Invalid) << bad.why;
        // The refusal must carry the Error and ImportErr keys that test::shownKeys returns.
        EXPECT_EQ(test::shownKeys(imported),
                  std::make_pair(std::string("Error"), std::string("ImportErr")))
            << bad.why;
        EXPECT_THAT(imported.detail, HasSubstr(bad.detail)) << bad.why;
        // Compared with the bytes read in the constructor, so a refused import may not rewrite the
        // config even with equal content.
        EXPECT_EQ(test::readTextFile(config()), saved) << bad.why;
    }
}

TEST_F(MouseConfigRulesTest, TruncatedAndOversizedFilesAreRefusedBeforeTheyReplaceAnything) {
    // A valid exchange file whose text, cut in half, no longer parses as JSON.
    const std::string whole = exchange(fixture()).string();
    const std::string text = test::readTextFile(whole);
    test::writeTextFile(dir / "cut.Mouse.Config", text.substr(0, text.size() / 2));
    const Outcome cut = MouseConfigFile::importFrom(folder(), dir / "cut.Mouse.Config", MouseName);
    EXPECT_EQ(cut.status, Status::Invalid);
    EXPECT_THAT(cut.detail, HasSubstr("parse error"));

    // A sparse file past the limit: refused by its size, nothing of it read.
    const fs::path huge = dir / "huge.Mouse.Config";
    test::writeTextFile(huge, text);
    // resize_file pads the file with zero bytes up to 60 MB; the detail states both that size and
    // the 4 MB limit.
    fs::resize_file(huge, 60 * FileLimitMegabyte);
    const Outcome big = MouseConfigFile::importFrom(folder(), huge, MouseName);
    EXPECT_EQ(big.status, Status::Invalid);
    EXPECT_THAT(big.detail,
                HasSubstr("the file is 60 MB; the most a mouse configuration file may be is 4 MB"));
    EXPECT_EQ(test::shownKeys(big).second, "ImportErr");
    EXPECT_EQ(test::readTextFile(config()), saved);

    // One byte past MaxConfigFileBytes is enough for a plain load to refuse the saved file as
    // well.
    fs::resize_file(config(), MaxConfigFileBytes + 1);
    MouseConfigModel model;
    const Outcome loaded = MouseConfigFile::load(config(), model);
    EXPECT_EQ(loaded.status, Status::Invalid);
    EXPECT_THAT(loaded.detail, HasSubstr("the file is 4.1 MB"));
}

// Sets each field to a bound of the range the failing cases name, such as 13 for 0..13, and 23
// with 4294967295 for the DPI index and colour; every one must import.
TEST_F(MouseConfigRulesTest, TheEdgesOfEveryRangeAreTaken) {
    json document = fixture();
    adv(document)["firevalue"] = 0;
    adv(document)["cruseldpi"] = 5;
    adv(document)["rateusbvalue"] = 3;
    adv(document)["ctrl_MouseAdv_Dpi0"] = {true, 23, 4294967295u};
    led(document)["curselmode"] = 13;
    led(document)["brightnessvalue"] = 0;
    led(document)["frequencyvalue"] = 5;
    led(document)["directionsel"] = 3;
    document["mouseconfig"]["mousekey"]["btn_MouseKey_Click0"] = {0, 255, 50, 1};
    document["mouseconfig"]["mousemain"]["curporfile"] = 3;
    // The import has to write the config file, as the following load reads from config().
    EXPECT_TRUE(test::isOk(MouseConfigFile::importFrom(folder(), exchange(document), MouseName)));
    MouseConfigModel model;
    ASSERT_TRUE(test::isOk(MouseConfigFile::load(config(), model)));
    // Element 1 of btn_MouseKey_Click0 was set to 255 and reads back as binding(1, 0).
    EXPECT_EQ(model.binding(1, 0)->code, 255);
}

TEST(MouseConfigRulesFilesTest, WhatTheProgramWritesAndShipsReads) {
    test::TempDir dir;
    // Every factory file and saved file under res/.
    for (const auto& entry : fs::recursive_directory_iterator(test::sourceResDir() / "MouseKorv")) {
        // Only files named MouseConfig.json or ResetMouseConfig.json are checked, at any depth
        // below MouseKorv.
        const std::string name = entry.path().filename().string();
        if (name != "MouseConfig.json" && name != "ResetMouseConfig.json")
            continue;
        MouseConfigModel model;
        EXPECT_TRUE(test::isOk(MouseConfigFile::load(entry.path(), model))) << entry.path();
        // Written back by the program, it reads again.
        const fs::path copy = dir / "copy.json";
        // Each file is saved to the same copy.json, overwriting the last one, and loaded again, so
        // what save writes for it must pass load's rules.
        ASSERT_TRUE(test::isOk(MouseConfigFile::save(copy, model)));
        MouseConfigModel again;
        EXPECT_TRUE(test::isOk(MouseConfigFile::load(copy, again))) << entry.path();
    }
    // The model a mouse without files starts from.
    const fs::path written = dir / "defaults.json";
    // A default-constructed feature profile gives the defaults model, which must also survive a
    // save and load.
    ASSERT_TRUE(test::isOk(
        MouseConfigFile::save(written, MousePageModel::defaultModel(MouseFeatureProfile{}))));
    MouseConfigModel model;
    EXPECT_TRUE(test::isOk(MouseConfigFile::load(written, model)));
}

} // namespace
} // namespace varnix
