// SPDX-License-Identifier: GPL-3.0-or-later
// The window never loses a byte of the user's files and never calls a failed write a success: a
// saved file that does not read is asked about and kept as a backup before anything takes its
// place, a save that fails writes nothing to the device, and a device that refuses frames ends
// the Apply as a failure.
#include "app/PopupService.h"
#include "app/skin/SkinControl.h"
#include "common/AtomicFile.h"
#include "device/SimulatedBackend.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePage.h"
#include "tests/app/UiFixture.h"
#include "workspace/Workspace.h"
#include "tests/support/QtWait.h"

#include <QTest>
#include <gtest/gtest.h>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

constexpr int SimulatedMouse = 0;
constexpr int SimulatedKeyboard = 1;

// Answers each question with the next answer of a list (0 once it is used up) and keeps it.
struct ScriptedPopups {
    explicit ScriptedPopups(std::vector<int> answers) : answers_(std::move(answers)) {
        PopupService::setResponder([this](const PopupRequest& request) {
            requests.push_back(request);
            if (request.kind == PopupKind::Information || request.kind == PopupKind::PlainMessage)
                return 0;
            return next_ < answers_.size() ? answers_[next_++] : 0;
        });
    }
    ~ScriptedPopups() { PopupService::setResponder({}); }
    int shown(const QString& text) const {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const PopupRequest& r) { return r.text.contains(text); }));
    }
    std::vector<PopupRequest> requests;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

class FileSafetyTest : public ::testing::Test {
protected:
    fs::path mouseFile() const { return ui.root() / "MouseKorv/MouseA/Config/MouseConfig.json"; }
    void click(const QString& name) {
        SkinControl* control = ui.window->findControl(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        QTest::mouseClick(control->widget(), Qt::LeftButton);
        pumpEvents(20);
    }
    int framesTo(int simulated) {
        const std::vector<SimulatedFrame> frames = ui.backend.frames();
        return int(std::count_if(frames.begin(), frames.end(), [&](const SimulatedFrame& frame) {
            return frame.device == simulated;
        }));
    }

    UiFixture ui;
};

TEST_F(FileSafetyTest, AMouseFileThatDoesNotReadIsAskedAboutAndOnlyReplacedWithABackup) {
    const std::string damaged = "{\"mouseconfig\": {\"firevalue\": ";
    writeTextFile(mouseFile(), damaged);
    {
        // Left as it is: the page shows the factory settings, and Apply neither saves nor writes.
        ScriptedPopups popups({0, 0});
        ui.open();
        click(QStringLiteral("btn_display0"));
        EXPECT_EQ(popups.shown(QStringLiteral("MouseConfig.json")), 1);
        ASSERT_FALSE(popups.requests.empty());
        EXPECT_EQ(popups.requests.front().buttons.size(), 2);
        click(QStringLiteral("btn_Mouse_Apply"));
        EXPECT_EQ(popups.shown(QStringLiteral("MouseConfig.json")), 2);
        EXPECT_EQ(readWholeFile(mouseFile()), damaged);
        EXPECT_EQ(framesTo(SimulatedMouse), 0);
        EXPECT_TRUE(backupsOf(mouseFile()).empty());
    }
    {
        // Kept as a backup: what the page shows is saved and written.
        ScriptedPopups popups({1});
        click(QStringLiteral("btn_Mouse_Apply"));
        const std::vector<fs::path> backups = backupsOf(mouseFile());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(readWholeFile(backups[0]), damaged);
        EXPECT_EQ(popups.shown(QString::fromStdString(backups[0].string())), 1);
        MouseConfigModel saved;
        EXPECT_TRUE(MouseConfigFile::load(mouseFile(), saved).ok());
        EXPECT_GT(framesTo(SimulatedMouse), 0);
    }
}

TEST_F(FileSafetyTest, AMacroFileThatDoesNotReadIsKeptBeforeTheFactoryMacrosTakeItsPlace) {
    const fs::path macros = ui.root() / "MacroKorv/MacroData/macroConfig.json";
    const std::string damaged = "{\"MacroGrpInfo\": 7}";
    writeTextFile(macros, damaged);
    ScriptedPopups popups({1});
    ui.open();
    click(QStringLiteral("btn_Mac"));
    // Asked once; then told where the old file is.
    EXPECT_EQ(popups.shown(ui.window->messageText(QStringLiteral("File_Damaged"))), 1);
    const std::vector<fs::path> backups = backupsOf(macros);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(popups.shown(QString::fromStdString(backups[0].string())), 1);
    EXPECT_EQ(readWholeFile(backups[0]), damaged);
    // The factory macros stand in its place, and the page works on them.
    MacroStore file(ui.root());
    ASSERT_TRUE(file.LoadMacroFile().ok());
    EXPECT_FALSE(file.groups.empty());
    EXPECT_EQ(ui.window->workspace().macros().groups.size(), file.groups.size());
    EXPECT_FALSE(ui.window->workspace().macros().held.held());
}

TEST_F(FileSafetyTest, ASaveThatFailsWritesNothingToTheDevice) {
    // A file where the keyboard's Config folder should be: nothing can be saved there.
    const fs::path config = ui.root() / "KeyboardKorv/KeyboardA/Config";
    fs::rename(config, ui.root() / "KeyboardKorv/KeyboardA/Config.moved");
    writeTextFile(config, "not a folder");
    ScriptedPopups popups({});
    ui.open();
    click(QStringLiteral("btn_display1"));
    popups.requests.clear();
    const int before = framesTo(SimulatedKeyboard);
    click(QStringLiteral("btn_KB_apply"));
    EXPECT_EQ(popups.shown(ui.window->messageText(QStringLiteral("Apply_SaveErr"))), 1);
    EXPECT_EQ(framesTo(SimulatedKeyboard), before);
    EXPECT_EQ(readWholeFile(config), "not a folder");
}

TEST_F(FileSafetyTest, FramesTheDeviceRefusesEndTheApplyAsAFailure) {
    ScriptedPopups popups({});
    ui.open();
    click(QStringLiteral("btn_display0"));
    int sent = 0;
    ui.backend.setFaultHook(SimulatedMouse, [&sent](const std::vector<std::uint8_t>&) {
        return ++sent % 7 == 0 ? FrameFate::Refuse : FrameFate::Accept;
    });
    popups.requests.clear();
    click(QStringLiteral("btn_Mouse_Apply"));
    QTRY_VERIFY(popups.shown(QStringLiteral("refused")) == 1);
    EXPECT_EQ(popups.shown(ui.window->messageText(QStringLiteral("ApplyErr"))), 1);
}

} // namespace
} // namespace varnix::test
