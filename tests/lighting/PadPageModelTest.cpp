// SPDX-License-Identifier: GPL-3.0-or-later
// The pad page's model: loading a model folder, the brightness cap, the file commands and the
// image of an apply.
#include "lighting/PadPageModel.h"

#include "lighting/LedMode.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PadPageModelTest : public ::testing::Test {
protected:
    PadPageModelTest() {
        // fs::copy creates only the last directory of the target path, so the PadKorv parent has
        // to exist before the recursive copy.
        fs::create_directories(dir.path() / "PadKorv");
        fs::copy(test::sourceResDir() / "PadKorv/PadA", folder(), fs::copy_options::recursive);
        // Removing the saved config makes the copied folder look as if it was never loaded, so the
        // first load in a test has to create the file and report Status::Created.
        fs::remove(PadLighting::configPath(folder()));
    }
    fs::path folder() const { return dir.path() / "PadKorv/PadA"; }
    // The saved config is read as plain text so that tests can compare it byte for byte before and
    // after a command that should be refused.
    std::string savedFile() const { return test::readTextFile(PadLighting::configPath(folder())); }
    // An exchange file of the shipped factory lighting made for `padName`.
    fs::path exchangeFile(const std::string& padName, const std::string& fileName) {
        json document = json::parse(test::readTextFile(PadLighting::resetPath(folder())));
        // PadName is stored as an array of character codes, one int per char, so a name of "Ab" is
        // written as [65, 98].
        json name = json::array();
        for (char c : padName)
            name.push_back(static_cast<int>(c));
        document["PadName"] = name;
        // Setting the mode to Flow lets a successful import be told apart from a refused one,
        // because the tests expect a refused import to leave the loaded mode at LedModeMute.
        document["Padconfig"]["Padled"]["curselmode"] = LedModeFlow;
        const fs::path file = dir.path() / fileName;
        test::writeTextFile(file, document.dump(4));
        return file;
    }

    test::TempDir dir;
    PadPageModel model;
};

// The folder has no config at first, so load writes the defaults and reports Created, and the
// brightness cap is read from the folder's Setup.ini.
TEST_F(PadPageModelTest, AFirstLoadWritesTheDefaultsAndCapsTheBrightness) {
    const Outcome loaded = model.load(folder(), "Tavro_Quenra-Wel1");
    EXPECT_EQ(loaded.status, Status::Created);
    EXPECT_TRUE(fs::exists(PadLighting::configPath(folder())));
    EXPECT_EQ(model.brightMax(), 5); // the shipped PadA's Setup.ini
    EXPECT_EQ(model.lighting().direction, PadLighting::defaults().direction);
    // The cap reaches the view as the max attribute of the brightness slider's row.
    EXPECT_THAT(model.show(), ::testing::Contains(ViewRow{"slider_PadLed_BrightVal", "max", "5"}));

    // A saved brightness of 9 is above the cap of 5, so it must come back as 5 after a reload.
    PadLighting bright = PadLighting::defaults();
    bright.brightness = 9;
    ASSERT_TRUE(test::isOk(PadLighting::save(folder(), bright)));
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    EXPECT_EQ(model.panel().effect().brightness, 5);
    // A panel edit above the cap is also clamped, so asking for 7 leaves the lighting at 5.
    model.panel().setBrightness(7);
    EXPECT_EQ(model.lighting().brightness, 5);
}

TEST_F(PadPageModelTest, AFileThatDoesNotReadIsHeldWithTheDefaultsShown) {
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    // Choosing Neon first shows that a failed load replaces the panel's state with the defaults
    // instead of keeping the earlier choice.
    model.panel().chooseMode("Neon");
    // The text is valid JSON, but Padconfig is a number and not an object, so the file parses and
    // still does not read as lighting.
    test::writeTextFile(PadLighting::configPath(folder()), "{\"Padconfig\": 3}");
    const Outcome loaded = model.load(folder(), "Tavro_Quenra-Wel1");
    EXPECT_EQ(loaded.status, Status::Held);
    EXPECT_EQ(test::shownKeys(loaded),
              (std::pair<std::string, std::string>{"Error", "File_Unreadable"}));
    EXPECT_EQ(model.panel().effect().mode, PadLighting::defaults().mode);
    // While the model is held, save is refused and the unreadable file stays exactly as written,
    // so the defaults never overwrite it.
    EXPECT_EQ(model.save().status, Status::Held);
    EXPECT_EQ(test::readTextFile(PadLighting::configPath(folder())), "{\"Padconfig\": 3}");
}

TEST_F(PadPageModelTest, SaveAndImageFollowWhatTheUserChanged) {
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    model.panel().chooseMode("Constant");
    model.panel().setColour(2, 0xFF10E0F0);
    model.panel().chooseColourSlot(2);
    model.panel().setSpeed(4);
    ASSERT_TRUE(test::isOk(model.save()));
    // Reading the file back through PadLighting::load checks what reached disk, not only the
    // model's copy in memory.
    PadLighting saved;
    ASSERT_TRUE(test::isOk(PadLighting::load(folder(), saved)));
    EXPECT_EQ(saved.effect(), model.panel().effect());
    // Fields the panel does not edit, such as response, keep the values that were read from the
    // file.
    EXPECT_EQ(saved.response, PadLighting::defaults().response); // kept as read
    // image() must equal the image built from the saved file's device values, which ties the bytes
    // of an apply to the saved file.
    EXPECT_EQ(model.image(), PadImageBuilder::build(PadDeviceValues::fromLighting(saved)));
    // The test expects the mode byte to be the chosen mode ORed with 0x30.
    EXPECT_EQ(model.image().at(padimage::Mode), 0x30 | LedModeConstant);
}

TEST_F(PadPageModelTest, OnlyAnExchangeFileOfThisPadIsImported) {
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    const std::string before = savedFile();
    test::writeTextFile(dir.path() / "broken.Light.Config",
                        "{\"PadName\": [84], \"Padconfig\": 1}");
    // All three must be refused: an exchange file whose pad name differs only in its last
    // character, a file with a one-element name and a non-object Padconfig, and a path that does
    // not exist.
    const fs::path refused[] = {exchangeFile("Tavro_Quenra-Wel2", "other.Light.Config"),
                                dir.path() / "broken.Light.Config",
                                dir.path() / "absent.Light.Config"};
    for (const fs::path& file : refused) {
        const Outcome imported = model.importFrom(file);
        EXPECT_FALSE(imported) << file;
        EXPECT_EQ(test::shownKeys(imported),
                  (std::pair<std::string, std::string>{"Error", "ImportErr"}))
            << file;
        // A refused import must leave both the saved file and the panel unchanged.
        EXPECT_EQ(savedFile(), before) << file;
        EXPECT_EQ(model.panel().effect().mode, LedModeMute) << file;
    }
    ASSERT_TRUE(
        test::isOk(model.importFrom(exchangeFile("tavro_quenra-WEL1", "mine.Light.Config"))));
    EXPECT_EQ(model.panel().effect().mode, LedModeFlow);
    EXPECT_NE(savedFile(), before);
}

TEST_F(PadPageModelTest, ExportNamesTheFileAsAnExchangeFile) {
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    // A bare name gets .Light.Config added, a name ending in .Config alone also becomes
    // evening.Light.Config, and a name that already ends in .Light.Config is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"evening", "evening.Light.Config"},
        {"evening.Config", "evening.Light.Config"},
        {"evening.Light.Config", "evening.Light.Config"},
    };
    for (const auto& [chosen, written] : cases) {
        fs::path file;
        ASSERT_TRUE(test::isOk(model.exportTo(dir.path() / chosen, &file))) << chosen;
        EXPECT_EQ(file, dir.path() / written);
        const json document = json::parse(test::readTextFile(file));
        // PadName holds one entry per character of the name passed to load, which is 17 entries
        // for this name.
        EXPECT_EQ(document["PadName"].size(), std::string("Tavro_Quenra-Wel1").size());
        // The file is removed so that each case starts without a file of that name.
        fs::remove(file);
    }
    // A second model on the same folder must accept what the first one exported, so an export
    // passes the pad-name check of an import.
    PadPageModel other;
    ASSERT_TRUE(test::isOk(other.load(folder(), "Tavro_Quenra-Wel1")));
    // The lambda runs the export as the argument is built, so the import reads the path that
    // exportTo reported, with .Light.Config added to "round".
    EXPECT_TRUE(test::isOk(other.importFrom([&] {
        fs::path file;
        EXPECT_TRUE(test::isOk(model.exportTo(dir.path() / "round", &file)));
        return file;
    }())));
}

TEST_F(PadPageModelTest, ResetLoadsTheFactoryLighting) {
    ASSERT_TRUE(test::isOk(model.load(folder(), "Tavro_Quenra-Wel1")));
    // Saving Wave first makes the saved file differ from the factory one, so the later checks show
    // that reset rewrote the file.
    model.panel().chooseMode("Wave");
    ASSERT_TRUE(test::isOk(model.save()));
    ASSERT_TRUE(test::isOk(model.reset()));
    PadLighting factory;
    ASSERT_TRUE(test::isOk(PadLighting::load(folder(), factory)));
    EXPECT_EQ(model.panel().effect(), factory.effect());
    // After a reset, the saved config is a byte-for-byte copy of the reset file.
    EXPECT_EQ(savedFile(), test::readTextFile(PadLighting::resetPath(folder())));

    fs::remove(PadLighting::resetPath(folder()));
    // Once the factory file is gone, reset returns a false outcome.
    EXPECT_FALSE(model.reset());
}

} // namespace
} // namespace varnix
