// SPDX-License-Identifier: GPL-3.0-or-later
// Which DPI-stage and profile reports from a mouse count.
#include "mouse/MouseDeviceEvents.h"

#include "mouse/MouseConfigFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

class MouseDeviceEventsTest : public ::testing::Test {
protected:
    // Copies the shipped MouseA folder into a temporary folder, so tests read and change a copy;
    // the diagnostic capture starts only after the copy.
    MouseDeviceEventsTest() {
        fs::copy(test::sourceResDir() / "MouseKorv" / "MouseA", folder.path(),
                 fs::copy_options::recursive);
        quiet = std::make_unique<test::DiagnosticCapture>();
    }

    MouseConfigModel saved() {
        MouseConfigModel model;
        EXPECT_TRUE(MouseConfigFile::load(MouseConfigFile::configPath(folder.path()), model).ok());
        return model;
    }

    test::TempDir folder;
    std::unique_ptr<test::DiagnosticCapture> quiet;
};

TEST_F(MouseDeviceEventsTest, ReportsSplitTheirParameter) {
    // A parameter of 7 * 256 + 5 gives button 7 and value 5.
    EXPECT_EQ(dpiStageReport(7 * 256 + 5).button, 7);
    EXPECT_EQ(dpiStageReport(7 * 256 + 5).value, 5);
    // For a profile report the low byte 7 comes out as value 3, not as the raw byte.
    EXPECT_EQ(profileReport(2 * 256 + 7).value, 3);
    EXPECT_EQ(profileReport(2 * 256 + 7).button, 2);
}

TEST_F(MouseDeviceEventsTest, DpiStageCountsOnlyForDpiSwitchingKeys) {
    MouseConfigModel model = saved();
    const int profile = static_cast<int>(model.curporfile);
    for (const int code : {6, 11, 12}) {
        model.binding(profile, 5)->code = code;
        // Key 5 of the current profile is rebound before each check, and the report names that key
        // in its second member.
        EXPECT_TRUE(switchesDpiStage(model, {code == 6 ? 3 : 4, 5})) << code;
    }
    for (const int code : {1, 7, 22}) {
        model.binding(profile, 5)->code = code;
        EXPECT_FALSE(switchesDpiStage(model, {1, 5})) << code;
    }
    model.binding(profile, 5)->code = 6;
    // With code 6 still on key 5, a key of 40 or a stage of DpiLevelCount does not count.
    EXPECT_FALSE(switchesDpiStage(model, {1, 40})); // no such key
    EXPECT_FALSE(switchesDpiStage(model, {mousemodel::DpiLevelCount, 5})) << "past the levels";
}

TEST_F(MouseDeviceEventsTest, ProfileCountsForProfileSwitchingKeys) {
    MouseConfigModel model = saved();
    model.binding(static_cast<int>(model.curporfile), 3)->code = 22;
    EXPECT_TRUE(switchesProfile(model, {2, 3}));
    // Changing curporfile makes the check read the bindings of profile 2.
    model.curporfile = 2;
    EXPECT_FALSE(switchesProfile(model, {1, 0})); // key 0 of profile 2 clicks
}

} // namespace
} // namespace varnix
