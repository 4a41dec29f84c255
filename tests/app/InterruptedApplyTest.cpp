// SPDX-License-Identifier: GPL-3.0-or-later
// A write that did not finish: the window asks once, when the device is there, and writes the
// saved settings when told to.
#include "UiFixture.h"
#include "app/CMsgWnd.h"
#include "app/PopupService.h"
#include "app/skin/SkinControl.h"
#include "device/ApplyJournal.h"
#include "device/DeviceChange.h"
#include "device/MouseWriter.h"
#include "mouse/MouseModelImage.h"

#include <QTest>
#include <QTimer>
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

    // Writes the mouse's saved configuration completely, as a page's Apply does.
    void writeMouseCompletely(CMainWnd& window) {
        const auto image = MouseModelImage::build(ui.root(), ui.root() / "MouseKorv/MouseA");
        ASSERT_TRUE(image) << image.outcome().detail;
        FindDev device(ui.backend);
        MouseWriter writer(device, *image);
        writer.setTarget(window.catalogue().DeviceList[0]);
        ASSERT_TRUE(writer.write({}).completed());
    }

    JournalEntry mouseEntry(CMainWnd& window) const {
        const DeviceRecord& mouse = window.catalogue().DeviceList[0];
        return {mouse.DevName, mouse.DevicePath};
    }

    UiFixture ui;
    std::vector<QString> asked;
    int answer = 1;
};

// The message box on screen, if any.
CMsgWnd* openBox() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<CMsgWnd*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

TEST_F(InterruptedApplyTest, TheSavedSettingsAreWrittenOnceTheUserAgrees) {
    // The mouse's last write was cut, noted by an earlier version (model and path alone); it is
    // back under another path.
    const JournalEntry cut{"Tavro_Quenra-Rum1", "a path that is gone"};
    std::filesystem::create_directories(journal().folder());
    writeTextFile(journal().noteFileOf(cut),
                  R"({"model": "Tavro_Quenra-Rum1", "path": "a path that is gone"})");
    CMainWnd& window = ui.open();
    pumpEvents(300);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(
        asked[0],
        QStringLiteral("The last write to %1 did not finish. Write the saved "
                       "settings now?")
            .arg(QString::fromStdString(window.catalogue().DeviceList[0].UITextName).trimmed()));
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
    ASSERT_TRUE(journal().markInterrupted({"Tavro_Quenra-Rum1", "old mouse path"}));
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
    ASSERT_TRUE(journal().markInterrupted({"Tavro_Quenra-Wel1", "old pad path"}));
    replug(window, 2, 0x3031);
    pumpEvents(200);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].contains(QStringLiteral("did not finish"))) << asked[1].toStdString();
}

TEST_F(InterruptedApplyTest, AHiddenWindowAsksWhenItIsShown) {
    ASSERT_TRUE(journal().markInterrupted({"Tavro_Quenra-Rum1", "old mouse path"}));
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

TEST_F(InterruptedApplyTest, AWriteInProgressIsNotOfferedUntilItEndsBadly) {
    CMainWnd& window = ui.open();
    pumpEvents(100);
    // This process writes the mouse now (its note names a writer that runs).
    const JournalEntry mouse = mouseEntry(window);
    ASSERT_TRUE(journal().begin(mouse));
    replug(window, 0, 0x1441);
    pumpEvents(200);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ui.backend.activationCount(0), 0);
    // The write ends badly: now the device is asked about.
    ASSERT_TRUE(journal().markInterrupted(mouse));
    replug(window, 0, 0x1441);
    pumpEvents(200);
    EXPECT_EQ(asked.size(), 1u);
}

// The real box: a complete write of the device while the question is open takes its note away,
// and the box closes by itself without writing.
TEST_F(InterruptedApplyTest, AnOpenQuestionIsWithdrawnWhenACompleteWriteRemovesTheNote) {
    PopupService::setResponder({});
    CMainWnd& window = ui.open();
    pumpEvents(100);
    ASSERT_TRUE(journal().markInterrupted(mouseEntry(window)));
    bool boxSeen = false;
    bool boxAnswered = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!boxSeen && openBox()) {
            boxSeen = true;
            writeMouseCompletely(window);
        }
    });
    watcher.start();
    // A box that stayed up is confirmed much later, which writes again and fails the test.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        if (CMsgWnd* box = openBox()) {
            boxAnswered = true;
            QTest::mouseClick(box->findControl(QStringLiteral("confirm_btn"))->widget(),
                              Qt::LeftButton);
        }
    });
    fallback.start(5000);
    replug(window, 0, 0x1441);
    QElapsedTimer waited;
    waited.start();
    while (!(boxSeen && !openBox()) && waited.elapsed() < 6000)
        pumpEvents(20);
    watcher.stop();
    pumpEvents(100);
    ASSERT_TRUE(boxSeen);
    EXPECT_FALSE(boxAnswered);
    EXPECT_EQ(openBox(), nullptr);
    EXPECT_EQ(ui.backend.activationCount(0), 1); // the complete write only
    EXPECT_TRUE(journal().entries().empty());
}

TEST_F(InterruptedApplyTest, OkAfterTheNoteHasGoneWritesNothing) {
    CMainWnd& window = ui.open();
    pumpEvents(100);
    ASSERT_TRUE(journal().markInterrupted(mouseEntry(window)));
    // While the question is open the device is written completely; OK is pressed before the
    // box has looked again.
    bool validAfterWrite = true;
    PopupService::setResponder([&](const PopupRequest& request) {
        asked.push_back(request.text);
        EXPECT_TRUE(request.stillValid && request.stillValid());
        writeMouseCompletely(window);
        validAfterWrite = request.stillValid();
        return 1;
    });
    replug(window, 0, 0x1441);
    pumpEvents(300);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(validAfterWrite);
    EXPECT_EQ(ui.backend.activationCount(0), 1);
}

TEST_F(InterruptedApplyTest, AQuestionWithdrawnBecauseTheDeviceLeftIsAskedWhenItIsBack) {
    CMainWnd& window = ui.open();
    pumpEvents(100);
    ASSERT_TRUE(journal().markInterrupted(mouseEntry(window)));
    const auto path = [&] {
        return deviceInterfaceName(FamilyVendorId, 0x1441, ui.backend.readPath(0));
    };
    std::vector<bool> validWhenAnswered;
    PopupService::setResponder([&](const PopupRequest& request) {
        asked.push_back(request.text);
        if (asked.size() == 1) {
            // Pulled out while the question is open.
            ui.backend.unplug(0);
            window.OnDeviceChange(DeviceChangeEvent::Removal, path());
        }
        validWhenAnswered.push_back(request.stillValid());
        return validWhenAnswered.back() ? 0 : PopupService::Withdrawn;
    });
    replug(window, 0, 0x1441);
    pumpEvents(200);
    ASSERT_EQ(asked.size(), 1u);
    // Back: asked again; declined this time, so not again.
    ui.backend.plug(0);
    window.OnDeviceChange(DeviceChangeEvent::Arrival, path());
    pumpEvents(200);
    ASSERT_EQ(asked.size(), 2u);
    replug(window, 0, 0x1441);
    pumpEvents(200);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(validWhenAnswered, (std::vector<bool>{false, true}));
    EXPECT_EQ(ui.backend.activationCount(0), 0);
    EXPECT_EQ(journal().entries().size(), 1u);
}

} // namespace
} // namespace varnix::test
