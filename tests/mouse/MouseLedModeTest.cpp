// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse's fourteen lighting modes: the items of the page's mode list, the controls each mode
// shows, the mode the page saves and the LED mode byte the simulated mouse holds after an apply.
#include "device/MouseWriter.h"
#include "device/SimulatedBackend.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseLedModes.h"
#include "mouse/MouseModelImage.h"
#include "mouse/MousePageModel.h"
#include "tests/mouse/MouseTestFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

// The mouse's mode table. Columns of `shown`: colours (label, buttons, enable boxes),
// brightness, speed, symmetry, direction (Backward, Positive), two-way, cover.
struct ModeCase {
    int mode;
    const char* textKey;
    const char* shown;
    int modeByte; // address 28 with the speed slider at 3 (speed code 2)
};
const ModeCase Modes[] = {
    {0, "Led_Mode_Neon", "-SS----", 0x0A},      {1, "Led_Mode_Breathing", "SSS----", 0x1A},
    {2, "Led_Mode_Response", "-S-----", 0x27},  {3, "Led_Mode_Flow", "SSSSSSS", 0x3A},
    {4, "Led_Mode_CometTail", "SSSSSS-", 0x4A}, {5, "Led_Mode_Single", "SSSSSS-", 0x5A},
    {6, "Led_Mode_Flashing", "-SS----", 0x6A},  {7, "Led_Mode_Ambilight", "-SSSS--", 0x7A},
    {8, "Led_Mode_Rainbow", "-SS----", 0x8A},   {9, "Led_Mode_Partition", "-S-----", 0x97},
    {10, "Led_Mode_Wave", "-SS-S--", 0xAA},     {11, "Led_Mode_BreathingAll", "SSS----", 0xBA},
    {12, "Led_Mode_Constant", "SS-----", 0xC7}, {13, "Led_Mode_Mute", "-------", 0xD7},
};

const std::vector<std::vector<std::string>> Columns = {
    {"label_MouseLed_ColText", "btn_MouseLed_ColVal0", "btn_MouseLed_ColVal6",
     "chk_MouseLed_ColEn0", "chk_MouseLed_ColEn6"},
    {"label_MouseLed_BrightText", "slider_MouseLed_BrightVal", "label_MouseLed_BrightValText"},
    {"label_MouseLed_SpeedText", "slider_MouseLed_SpeedVal", "label_MouseLed_SpeedValText"},
    {"label_MouseLed_SymmeText", "Chk_MouseLed_SymnetryVal"},
    {"label_MouseLed_DirtectText", "opt_MouseLed_BackwardVal", "opt_MouseLed_PositiveVal"},
    {"opt_MouseLed_TwowayVal"},
    {"opt_MouseLed_CoverVal"},
};

// The last row a control gets for an attribute: what the page shows once the rows are applied.
std::optional<std::string> last(const ViewRows& rows, const std::string& control,
                                const std::string& attribute) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->control == control && row->attribute == attribute)
            return row->value;
    return std::nullopt;
}

// (item name, text key) of the mode list in the shipped skin, in item order.
std::vector<std::pair<std::string, std::string>> skinModeItems() {
    const std::string skin = readTextFile(sourceResDir() / "MousePage.xml");
    const std::size_t begin = skin.find("<Combo name=\"btn_MouseLed_LedMode\"");
    const std::size_t end = skin.find("</Combo>", begin);
    EXPECT_NE(begin, std::string::npos);
    const std::string list = skin.substr(begin, end - begin);
    const std::regex item(R"re(<Item name="([^"]*)"[^>]*textid="([^"]*)")re");
    std::vector<std::pair<std::string, std::string>> items;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
         it != std::sregex_iterator(); ++it)
        items.emplace_back((*it)[1], (*it)[2]);
    return items;
}

class MouseLedModeTest : public ::testing::Test, protected test::SimulatedMouse {
protected:
    void SetUp() override {
        fs::copy(sourceResDir() / "MouseKorv", dir.path() / "MouseKorv",
                 fs::copy_options::recursive);
        ASSERT_TRUE(page.loadFunctionTable(dir.path()).ok());
        ASSERT_TRUE(page.load(folder(), "Tavro_Quenra-Rum1").ok());
        page.panel().setSpeed(3);
        page.panel().chooseDirection(1);
    }
    fs::path folder() const { return dir.path() / "MouseKorv/MouseA"; }

    TempDir dir;
    MacroStore store{dir.path()};
    MousePageModel page{store};
};

TEST_F(MouseLedModeTest, EveryModeIsAnItemOfTheListInCodeOrder) {
    const auto items = skinModeItems();
    ASSERT_EQ(items.size(), std::size(Modes));
    const std::string english = readTextFile(sourceResDir() / "Language/lan_en.ini");
    for (const ModeCase& c : Modes) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(items[std::size_t(c.mode)].first, mouseLedModeItem(c.mode));
        EXPECT_EQ(items[std::size_t(c.mode)].second, c.textKey);
        EXPECT_NE(english.find(std::string("\n") + c.textKey + "="), std::string::npos);
    }
}

TEST_F(MouseLedModeTest, ChoosingAModeShowsItsControlsAndResetsTheDirection) {
    for (const ModeCase& c : Modes) {
        SCOPED_TRACE(c.mode);
        page.panel().chooseDirection(2);
        const ViewRows rows = page.chooseLedMode(c.mode);
        EXPECT_EQ(page.config().curselmode, std::uint32_t(c.mode));
        EXPECT_EQ(page.config().directionsel, 0u);
        EXPECT_EQ(last(rows, mouseled::ModeList, viewattr::SelectedItem), mouseLedModeItem(c.mode));
        EXPECT_EQ(last(rows, "opt_MouseLed_BackwardVal", viewattr::Selected), "true");
        for (std::size_t column = 0; column < Columns.size(); ++column)
            for (const std::string& control : Columns[column])
                EXPECT_EQ(last(rows, control, viewattr::Visible), viewBool(c.shown[column] == 'S'))
                    << control;
        // Mode 11 lights every colour: the enable boxes are ticked and cannot be changed.
        const bool locked = c.mode == 11;
        EXPECT_EQ(last(rows, "chk_MouseLed_ColEn6", viewattr::Enabled), viewBool(!locked));
        if (locked) {
            EXPECT_EQ(last(rows, "chk_MouseLed_ColEn6", viewattr::Selected), "true");
        }
        // The page shows the same when it is shown again.
        EXPECT_EQ(last(page.ledRows(), mouseled::ModeList, viewattr::SelectedItem),
                  mouseLedModeItem(c.mode));
    }
    // A position outside the list changes nothing.
    page.chooseLedMode(4);
    EXPECT_TRUE(page.chooseLedMode(14).empty());
    EXPECT_TRUE(page.chooseLedMode(-1).empty());
    EXPECT_EQ(page.config().curselmode, 4u);
}

TEST_F(MouseLedModeTest, AppliedModesReachTheMouseAndTheFile) {
    for (const ModeCase& c : Modes) {
        SCOPED_TRACE(c.mode);
        page.chooseLedMode(c.mode);
        ASSERT_TRUE(page.save().ok());
        MouseConfigModel saved;
        ASSERT_TRUE(MouseConfigFile::load(MouseConfigFile::configPath(folder()), saved).ok());
        EXPECT_EQ(saved.curselmode, std::uint32_t(c.mode));

        backend.setMemory(0, 0, std::vector<std::uint8_t>(16384, 0xEE));
        const Expected<ParameterImage> image =
            MouseModelImage::applyImage(dir.path(), folder(), page.config(), page.macros());
        ASSERT_TRUE(image) << image.outcome().detail;
        MouseWriter writer(dev, *image);
        ASSERT_TRUE(writer.write({}).completed());
        EXPECT_EQ(int(backend.memory(0)[28]), c.modeByte);
    }
}

} // namespace
} // namespace varnix::test
