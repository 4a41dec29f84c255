// SPDX-License-Identifier: GPL-3.0-or-later
// A write that did not finish: the window asks once, when the device is there, and writes the
// saved settings when told to.
#include "UiFixture.h"
#include "app/PopupService.h"
#include "device/ApplyJournal.h"
#include "device/DeviceChange.h"
#include "mouse/MouseModelImage.h"

#include <gtest/gtest.h>

namespace varnix::test {
namespace {

class InterruptedApplyTest : public ::testing::Test {
protected:
    InterruptedApplyTest() {
        PopupService::setResponder([this](const PopupRequest& request) {
            asked.push_back(request.text);
            return answer;
        });
    }
    ~InterruptedApplyTest() override { PopupService::setResponder({}); }

    ApplyJournal journal() const { return ApplyJournal(ApplyJournal::folderUnder(ui.root())); }

    // Simulated device `device` (product id `pid`) pulled out and plugged in again, each change
    // told to the window as the hot-plug monitor tells it.
    void replug(CMainWnd& window, int device, unsigned pid) {
        const auto name = [&] {
            return deviceInterfaceName(FamilyVendorId, pid, ui.backend.readPath(device));
        };
        ui.backend.unplug(device);
        window.OnDeviceChange(DeviceChangeEvent::Removal, name());
        ui.backend.plug(device);
        window.OnDeviceChange(DeviceChangeEvent::Arrival, name());
    }

    UiFixture ui;
    std::vector<QString> asked;
    int answer = 1;
};

TEST_F(InterruptedApplyTest, TheSavedSettingsAreWrittenOnceTheUserAgrees) {
    // The mouse's last write was cut; it is back under another path.
    ASSERT_TRUE(journal().begin({"Tavro_Quenra-Rum1", "a path that is gone"}));
    CMainWnd& window = ui.open();
    pumpEvents(300);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("The last write to %1 did not finish. Write the saved "
                                       "settings now?")
                            .arg(QString::fromStdString(
                                     window.catalogue().DeviceList[0].UITextName)
                                     .trimmed()));
    EXPECT_TRUE(journal().entries().empty());
    // What the device holds now is the image of the saved configuration.
    const auto image = MouseModelImage::build(ui.root(), ui.root() / "MouseKorv/MouseA");
    ASSERT_TRUE(image) << image.outcome().detail;
    const std::vector<std::uint8_t> memory = ui.backend.memory(0);
    int compared = 0;
    for (const auto& [address, value] : image->entries()) {
        ASSERT_LT(std::size_t(address), memory.size());
        EXPECT_EQ(memory[std::size_t(address)], value) << "address " << address;
        ++compared;
    }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(ui.backend.activationCount(0), 1);
}

TEST_F(InterruptedApplyTest, AskedOnceARunAndLaterForADeviceThatArrives) {
    answer = 0;
    ASSERT_TRUE(journal().begin({"Tavro_Quenra-Rum1", "old mouse path"}));
    CMainWnd& window = ui.open();
    pumpEvents(200);
    ASSERT_EQ(asked.size(), 1u);
    // Declined: nothing written, and the note stays for the command line and the next run.
    EXPECT_EQ(ui.backend.activationCount(0), 0);
    EXPECT_EQ(journal().entries().size(), 1u);

    // The mouse comes and goes: not asked again. The pad's write is cut meanwhile; when the pad
    // arrives, it is asked about.
    replug(window, 0, 0x1441);
    pumpEvents(200);
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_TRUE(journal().begin({"Tavro_Quenra-Wel1", "old pad path"}));
    replug(window, 2, 0x3031);
    pumpEvents(200);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].contains(QStringLiteral("did not finish"))) << asked[1].toStdString();
}

TEST_F(InterruptedApplyTest, AHiddenWindowAsksWhenItIsShown) {
    ASSERT_TRUE(journal().begin({"Tavro_Quenra-Rum1", "old mouse path"}));
    // Started in the tray: built, never shown.
    CMainWnd::Options options;
    options.resourceRoot = ui.root();
    options.backend = &ui.backend;
    options.useTray = false;
    CMainWnd window(options);
    ASSERT_TRUE(window.createMainWindow());
    pumpEvents(200);
    EXPECT_TRUE(asked.empty());
    window.show();
    pumpEvents(300);
    EXPECT_EQ(asked.size(), 1u);
}

} // namespace
} // namespace varnix::test
