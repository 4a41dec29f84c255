// SPDX-License-Identifier: GPL-3.0-or-later
// The values the pad and shared lighting files may hold, and the pad's brightness cap on every
// path: a file that breaks a rule does not load, an exchange file that breaks one is refused and
// Padconfig.json stays byte for byte, and no brightness above the model's BrightMax reaches the
// pad's image.
#include "common/FileLimits.h"
#include "lighting/PadImageBuilder.h"
#include "lighting/PadLighting.h"
#include "lighting/PadPageModel.h"
#include "lighting/SharedLighting.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr const char* PadName = "Tavro_Quenra-Wel1";

// One broken-file case: a label for failure messages, an edit made to the lighting record object,
// and a substring the outcome's detail must contain.
struct BadFile {
    std::string why;
    std::function<void(json&)> change; // on the record object
    std::string detail;
};

// Each case breaks exactly one rule of the pad record. The range cases expect the detail to name
// the full key path and the allowed range. The type and missing-slot cases expect the JSON
// library's own error text.
std::vector<BadFile> padBadFiles() {
    return {
        {"colour type", [](json& o) { o["singlecycle"] = 3; },
         "Padconfig.Padled.singlecycle: 3 is outside 0..1"},
        {"selected slot", [](json& o) { o["colsel"] = 9; },
         "Padconfig.Padled.colsel: 9 is outside 0..6"},
        {"mode", [](json& o) { o["curselmode"] = -1; },
         "Padconfig.Padled.curselmode: -1 is outside 0..11"},
        {"negative brightness", [](json& o) { o["brightnessvalue"] = -1; },
         "Padconfig.Padled.brightnessvalue: -1 is outside 0..255"},
        {"speed", [](json& o) { o["frequencyvalue"] = 6; },
         "Padconfig.Padled.frequencyvalue: 6 is outside 0..5"},
        {"direction", [](json& o) { o["directionsel"] = 4; },
         "Padconfig.Padled.directionsel: 4 is outside 0..3"},
        {"slot enable", [](json& o) { o["ledcolorgroup"][3]["enable"] = 2; },
         "Padconfig.Padled.ledcolorgroup[3].enable: 2 is outside 0..1"},
        {"slot colour", [](json& o) { o["ledcolorgroup"][6]["ledcolor"] = -1; },
         "Padconfig.Padled.ledcolorgroup[6].ledcolor: -1 is outside 0..4294967295"},
        {"wrong type", [](json& o) { o["issysmetry"] = 0; }, "type must be boolean, but is number"},
        {"missing slot", [](json& o) { o["ledcolorgroup"].erase(6); }, "out_of_range"},
    };
}

class PadRulesTest : public ::testing::Test {
protected:
    // Copies the shipped PadA folder into a temporary PadKorv tree. It keeps the config text as
    // loaded so later checks can compare the file byte for byte.
    PadRulesTest() {
        fs::create_directories(dir.path() / "PadKorv");
        fs::copy(test::sourceResDir() / "PadKorv/PadA", folder(), fs::copy_options::recursive);
        saved = test::readTextFile(PadLighting::configPath(folder()));
    }
    fs::path folder() const { return dir.path() / "PadKorv/PadA"; }
    json savedDocument() const { return json::parse(saved); }
    // Wraps a document as an exchange file. The pad name is stored as an array of the integer
    // codes of its characters, matching the name the imports below pass.
    fs::path exchange(const json& document) const {
        json named = document;
        named["PadName"] = json::array();
        for (char c : std::string(PadName))
            named["PadName"].push_back(int(c));
        const fs::path file = dir / "in.Light.Config";
        test::writeTextFile(file, named.dump(4));
        return file;
    }

    test::TempDir dir;
    std::string saved;
    test::DiagnosticCapture diagnostics;
};

// A refused import must report Invalid, show ImportErr, explain the broken rule and leave
// Padconfig.json untouched. This is checked once per broken-file case.
TEST_F(PadRulesTest, AnImportThatBreaksARuleIsRefusedAndPadconfigStaysByteForByte) {
    for (const BadFile& bad : padBadFiles()) {
        json document = savedDocument();
        bad.change(document["Padconfig"]["Padled"]);
        const Outcome imported = PadLighting::importFrom(folder(), exchange(document), PadName);
        EXPECT_EQ(imported.status, Status::Invalid) << bad.why;
        EXPECT_EQ(test::shownKeys(imported).second, "ImportErr") << bad.why;
        EXPECT_THAT(imported.detail, HasSubstr(bad.detail)) << bad.why;
        EXPECT_EQ(test::readTextFile(PadLighting::configPath(folder())), saved) << bad.why;
    }
    const fs::path huge = exchange(savedDocument());
    // resize_file pads the valid document out to 60 MB. The import must be refused on size alone,
    // with a message giving both the actual size and the 4 MB limit.
    fs::resize_file(huge, 60 * FileLimitMegabyte);
    const Outcome big = PadLighting::importFrom(folder(), huge, PadName);
    EXPECT_EQ(big.status, Status::Invalid);
    EXPECT_THAT(big.detail,
                HasSubstr("the file is 60 MB; the most a pad configuration file may be is 4 MB"));
    EXPECT_EQ(test::readTextFile(PadLighting::configPath(folder())), saved);
}

// A failed load must still report the model's BrightMax. The record passed in must end up as the
// defaults rather than keep its earlier, too-high brightness.
TEST_F(PadRulesTest, ALoadOfAFileThatBreaksARuleFailsWithTheDefaultsStillCapped) {
    for (const BadFile& bad : padBadFiles()) {
        json document = savedDocument();
        bad.change(document["Padconfig"]["Padled"]);
        test::writeTextFile(PadLighting::configPath(folder()), document.dump(4));
        PadLighting lighting = PadLighting::defaults();
        lighting.brightness = 7; // from before, above this pad's BrightMax of 5
        std::uint8_t brightMax = 0;
        const Outcome loaded = PadLighting::load(folder(), lighting, &brightMax);
        EXPECT_EQ(loaded.status, Status::Invalid) << bad.why;
        EXPECT_THAT(loaded.detail, HasSubstr(bad.detail)) << bad.why;
        EXPECT_EQ(brightMax, 5) << bad.why;
        // Nothing of the file or from before stands for the pad: its defaults, under the cap.
        PadLighting expected = PadLighting::defaults();
        // The defaults are capped the same way, so the expected brightness is at most 5.
        expected.brightness = std::min<std::int32_t>(expected.brightness, 5);
        EXPECT_EQ(lighting, expected) << bad.why;
    }
}

// Setup.ini lowers the cap to 2, and the config's Padconfig is a number, not an object. The load
// is held rather than failing outright.
TEST_F(PadRulesTest, AfterAFileThatDoesNotReadThePageImageKeepsTheModelsCap) {
    // A page that never read a file: its first load meets an unreadable one.
    test::writeTextFile(folder() / "Config/Setup.ini", "[Set]\nBrightMax=2\n");
    test::writeTextFile(PadLighting::configPath(folder()), "{\"Padconfig\": 3}");
    PadPageModel page;
    EXPECT_EQ(page.load(folder(), PadName).status, Status::Held);
    EXPECT_EQ(page.brightMax(), 2);
    // Asking for 7 must still put brightness 2 into the image, so the field reads 7 - 2 = 5.
    page.panel().setBrightness(7);
    const ParameterImage image = page.image();
    // Address 304 holds 7 - brightness in bits 5..3.
    EXPECT_EQ((*image.at(padimage::Effect) >> 3) & 7, 7 - 2);
}

// A stored brightness of 9 under a cap of 5 loads successfully and is lowered to 5. An out-of-cap
// value is clamped, not treated as a broken rule.
TEST_F(PadRulesTest, AStoredBrightnessAboveTheCapIsLoweredNotRefused) {
    json document = savedDocument();
    document["Padconfig"]["Padled"]["brightnessvalue"] = 9;
    test::writeTextFile(PadLighting::configPath(folder()), document.dump(4));
    PadLighting lighting;
    ASSERT_TRUE(test::isOk(PadLighting::load(folder(), lighting)));
    EXPECT_EQ(lighting.brightness, 5);
}

// The shared file has its own ranges. The selected slot may be -1, the mode stops at 7, and
// brightness stops at 7 rather than 255. A refused load must leave the passed record exactly as it
// was.
TEST(SharedLightingRulesTest, AFileThatBreaksARuleDoesNotLoad) {
    test::TempDir dir;
    const fs::path file = dir / "PublicLedconfig.json";
    const json shipped = json::parse(
        test::readTextFile(test::sourceResDir() / "Home/LightShow/PublicLedconfig.json"));
    const std::vector<BadFile> cases{
        {"slot below none", [](json& o) { o["colsel_"] = -2; },
         "PublicLedconfig.PublicLed.colsel_: -2 is outside -1..6"},
        {"mode past the eight", [](json& o) { o["curselmode"] = 8; },
         "PublicLedconfig.PublicLed.curselmode: 8 is outside 0..7"},
        {"brightness", [](json& o) { o["brightnessvalue"] = 8; },
         "PublicLedconfig.PublicLed.brightnessvalue: 8 is outside 0..7"},
        {"speed", [](json& o) { o["frequencyvalue"] = 9; },
         "PublicLedconfig.PublicLed.frequencyvalue: 9 is outside 0..5"},
        {"direction", [](json& o) { o["directionsel"] = 5; },
         "PublicLedconfig.PublicLed.directionsel: 5 is outside 0..3"},
        {"LED count", [](json& o) { o["led_num"] = -3; },
         "PublicLedconfig.PublicLed.led_num: -3 is outside 0..255"},
        {"colour", [](json& o) { o["ctrl_PublicLed_Col0"][1] = -1; },
         "PublicLedconfig.PublicLed.ctrl_PublicLed_Col0[1]: -1 is outside 0..4294967295"},
    };
    SharedLighting before;
    test::writeTextFile(file, shipped.dump(4));
    // The record is first loaded from the shipped file, so the equality checks below can detect a
    // partial overwrite.
    ASSERT_TRUE(test::isOk(SharedLighting::load(file, before)));
    for (const BadFile& bad : cases) {
        json document = shipped;
        bad.change(document["PublicLedconfig"]["PublicLed"]);
        test::writeTextFile(file, document.dump(4));
        SharedLighting lighting = before;
        const Outcome loaded = SharedLighting::load(file, lighting);
        EXPECT_EQ(loaded.status, Status::Invalid) << bad.why;
        EXPECT_THAT(loaded.detail, HasSubstr(bad.detail)) << bad.why;
        EXPECT_EQ(lighting, before) << bad.why;
    }
    test::writeTextFile(file, shipped.dump(4));
    // One byte over MaxConfigFileBytes is enough for the size check to refuse the file.
    fs::resize_file(file, MaxConfigFileBytes + 1);
    const Outcome big = SharedLighting::load(file, before);
    EXPECT_EQ(big.status, Status::Invalid);
    EXPECT_THAT(big.detail, HasSubstr("the most a shared lighting file may be is 4 MB"));
}

// Both shipped shared files must load, save and load again. Every shipped pad JSON whose name
// contains "adconfig", such as Padconfig.json, must parse without throwing.
TEST(LightingRulesFilesTest, TheShippedAndWrittenFilesRead) {
    test::TempDir dir;
    for (const char* name : {"PublicLedconfig.json", "ResetPublicLedconfig.json"}) {
        SharedLighting lighting;
        EXPECT_TRUE(test::isOk(
            SharedLighting::load(test::sourceResDir() / "Home/LightShow" / name, lighting)))
            << name;
        ASSERT_TRUE(test::isOk(SharedLighting::save(dir / "shared.json", lighting)));
        EXPECT_TRUE(test::isOk(SharedLighting::load(dir / "shared.json", lighting))) << name;
    }
    for (const auto& entry : fs::recursive_directory_iterator(test::sourceResDir() / "PadKorv")) {
        if (entry.path().extension() != ".json" ||
            entry.path().filename().string().find("adconfig") == std::string::npos)
            continue;
        EXPECT_NO_THROW(PadLighting::fromJson(json::parse(test::readTextFile(entry.path()))))
            << entry.path();
    }
    // Creates the Config subfolder before saving, as the pad fixtures do.
    fs::create_directories(dir / "Pad/Config");
    ASSERT_TRUE(test::isOk(PadLighting::save(dir / "Pad", PadLighting::defaults())));
    PadLighting lighting;
    EXPECT_TRUE(test::isOk(PadLighting::load(dir / "Pad", lighting)));
}

} // namespace
} // namespace varnix
