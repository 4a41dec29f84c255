// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page on the simulated mouse: the named controls, Apply, the key popup, the more
// menu's commands and the DPI notice a DPI key raises.
#include "mouse/MousePage.h"

#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinListElement.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinSlider.h"
#include "lighting/CPopColorWnd.h"
#include "mouse/CPopPush.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceEvents.h"
#include "mouse/MouseImageBuilder.h"
#include "mouse/MouseLedModes.h"
#include "mouse/MouseModelImage.h"
#include "mouse/PopMouseKeySel.h"
#include "tests/app/UiFixture.h"
#include "tests/support/QtWait.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sstream>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

constexpr int SimulatedMouse = 0; // the first demo device, a MouseA

// The default settings select language 1 and turn the DPI popup on.
class MousePageTest : public ::testing::Test {
protected:
    explicit MousePageTest(const std::string& settings = "[Set]\nLanguage=1\nDpiPopEn=1\n")
        : ui(demoDevices(), settings) {}
    void SetUp() override {
        // Opens the main window and clicks the first device button to show the mouse page, then
        // makes sure the simulated mouse is shown.
        window = &ui.open();
        click("btn_display0");
        pumpEvents(20);
        ASSERT_EQ(page().shownDevice(), SimulatedMouse);
    }
    // The responders are set through static functions, so they are cleared here; otherwise a stub
    // from one test would answer the next test's dialogs.
    void TearDown() override {
        CPopColorWnd::setResponder({});
        FileDialogService::setResponder({});
        PopMouseKeySel::setResponder({});
    }

    // Takes the window's mouse page to be a MousePage.
    MousePage& page() { return static_cast<MousePage&>(window->mousePage()); }
    // The live config the page edits, not the saved file.
    MouseConfigModel& model() { return page().model().model(); }
    fs::path folder() { return ui.root() / "MouseKorv/MouseA"; }

    // A failed ASSERT here returns only from this helper; the test itself goes on.
    void click(const char* name) {
        SkinControl* control = window->findControl(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control->widget(), Qt::LeftButton);
    }
    // Landing on the value by a single step raises the same change the keyboard does. This assumes
    // a single step of 1.
    void slide(const char* name, int value) {
        auto* slider = window->find<SkinSlider>(QString::fromLatin1(name));
        ASSERT_NE(slider, nullptr);
        // As the keyboard moves it: one step onto the value.
        slider->setValue(value - 1);
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        pumpEvents(20);
    }
    // False both for an unticked option and for a name that finds no option.
    bool selected(const char* name) {
        auto* option = window->find<SkinOption>(QString::fromLatin1(name));
        return option && option->isSelected();
    }
    QString text(const char* name) {
        SkinControl* control = window->findControl(QString::fromLatin1(name));
        return control ? control->text() : QString();
    }
    // Every byte varnixctl builds for the saved files, compared with the mouse's memory.
    void expectMemoryHoldsTheSavedFile() {
        // The VARNIX_BACKEND, VARNIX_SIM and VARNIX_DEBUG variables are removed, so the printed
        // image depends only on the --res folder and the device index.
        const CommandResult printed = runShellCommand(
            "env -u VARNIX_BACKEND -u VARNIX_SIM -u VARNIX_DEBUG '" VARNIXCTL_PATH "' --res '" +
            ui.root().string() + "' image mouse --device " + std::to_string(SimulatedMouse));
        ASSERT_EQ(printed.status, 0) << printed.err;
        const std::vector<std::uint8_t> memory = ui.backend.memory(SimulatedMouse);
        std::istringstream lines(printed.out);
        int compared = 0;
        // Each output line is read as a hex address and a hex byte, until the stream fails; every
        // pair is checked against memory.
        for (std::string address, byte; lines >> address >> byte; ++compared) {
            const auto at = std::size_t(std::stoi(address, nullptr, 16));
            ASSERT_LT(at, memory.size());
            EXPECT_EQ(int(memory[at]), std::stoi(byte, nullptr, 16)) << "address " << address;
        }
        // More than 100 pairs must be compared, so an empty or cut-short output cannot pass.
        EXPECT_GT(compared, 100);
    }

    UiFixture ui;
    CMainWnd* window = nullptr;
};

TEST_F(MousePageTest, EveryEditReachesTheMouseOnApply) {
    // Collects every popup the page raises during the test.
    Popups popups;
    // DPI level 2: its value, its colour through the picker; the polling rate.
    click("chk_MouseAdv_SelDPI2");
    EXPECT_EQ(model().cruseldpi, 2u);
    slide("btn_MouseAdv_DpiSlider", 10);
    EXPECT_EQ(model().dpiLevels[2].dpiIndex, 10);
    EXPECT_EQ(text("chk_MouseAdv_SelDPI2"), QString::fromStdString(dpiText(10)));
    // The picker is answered with a fixed ARGB colour instead of opening.
    CPopColorWnd::setResponder(
        [](const ColorPickerRequest&) -> std::optional<std::uint32_t> { return 0xFF20C0E0; });
    click("btn_MouseAdv_Color2");
    pumpEvents(30);
    EXPECT_EQ(model().dpiLevels[2].colour, 0xFF20C0E0u);
    click("opt_MouseAdv_Rate3");
    EXPECT_EQ(model().rateusbvalue, 3u);
    slide("btn_MouseAdv_FireCtrl", 120);
    EXPECT_EQ(text("lab_MouseAdv_FireValue"), QStringLiteral("120"));
    // Key 4 becomes Mute through the key popup.
    int asked = 0;
    // The stub checks that key 4 opens on the mouse tab, then answers code 36 from the media tab.
    PopMouseKeySel::setResponder([&](const KeyOpening& opening) -> std::optional<MouseKeyChoice> {
        ++asked;
        EXPECT_EQ(opening.key, 4);
        EXPECT_EQ(opening.tab, mousekeysel::TabMouse);
        return MouseKeyChoice::listItem(mousekeysel::TabMedia, 36);
    });
    click("btn_MouseKey_Click4");
    pumpEvents(30);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("btn_MouseKey_Click4"), QStringLiteral("Mute"));

    click("btn_Mouse_Apply");
    pumpEvents(30);
    // The streamed message is only evaluated when the check fails.
    EXPECT_TRUE(popups.requests.empty()) << popups.requests.front().text.toStdString();
    MouseConfigModel saved;
    ASSERT_TRUE(MouseConfigFile::load(MouseConfigFile::configPath(folder()), saved).ok());
    EXPECT_EQ(saved.profiles[0]["btn_MouseKey_Click4"].code, 36);
    EXPECT_EQ(saved.dpiLevels[2].dpiIndex, 10);
    EXPECT_EQ(saved.rateusbvalue, 3u);
    // The saved file, the mouse's memory and a single backend activation together show that Apply
    // saved and wrote once.
    expectMemoryHoldsTheSavedFile();
    EXPECT_EQ(ui.backend.activationCount(SimulatedMouse), 1);
}

TEST_F(MousePageTest, DpiLevelBoxesKeepOneLevelOn) {
    // The levels are turned on in the model directly, and any box that does not show this yet is
    // ticked.
    for (int n = 0; n < 6; ++n)
        model().dpiLevels[std::size_t(n)].enabled = 1;
    for (const char* box : {"chk_MouseAdv_PDIEn0", "chk_MouseAdv_PDIEn1", "chk_MouseAdv_PDIEn2",
                            "chk_MouseAdv_PDIEn3", "chk_MouseAdv_PDIEn4", "chk_MouseAdv_PDIEn5"})
        if (!selected(box))
            click(box);
    // Unticking all six in order turns 0 to 4 off. The last one is refused, because one level must
    // stay on.
    for (const char* box : {"chk_MouseAdv_PDIEn0", "chk_MouseAdv_PDIEn1", "chk_MouseAdv_PDIEn2",
                            "chk_MouseAdv_PDIEn3", "chk_MouseAdv_PDIEn4", "chk_MouseAdv_PDIEn5"})
        click(box);
    pumpEvents(20);
    // The last one clicked stays ticked and on; it is the current level now.
    EXPECT_TRUE(selected("chk_MouseAdv_PDIEn5"));
    EXPECT_EQ(model().dpiLevels[5].enabled, 1);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(model().dpiLevels[std::size_t(n)].enabled, 0) << n;
    EXPECT_EQ(model().cruseldpi, 5u);
    EXPECT_TRUE(selected("chk_MouseAdv_SelDPI5"));
    SkinControl* level0 = window->findControl(QStringLiteral("chk_MouseAdv_SelDPI0"));
    ASSERT_NE(level0, nullptr);
    // Level 0 is off, so its selection box is disabled.
    EXPECT_FALSE(level0->widget()->isEnabled());
}

TEST_F(MousePageTest, TheOnlyLeftClickKeyAsksAndOpensNoPopup) {
    Popups popups;
    int asked = 0;
    PopMouseKeySel::setResponder([&](const KeyOpening&) -> std::optional<MouseKeyChoice> {
        ++asked;
        return std::nullopt;
    });
    // Key 0 starts as the only left click, so clicking it shows OnlyOneKey and never calls the
    // popup stub.
    ASSERT_EQ(model().profiles[0]["btn_MouseKey_Click0"].code, 1);
    click("btn_MouseKey_Click0");
    pumpEvents(20);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(popups.shown(window->messageText(QStringLiteral("OnlyOneKey"))));
    // A second key with the left click lets the first one change.
    model().profiles[0]["btn_MouseKey_Click3"].code = 1;
    click("btn_MouseKey_Click0");
    pumpEvents(20);
    EXPECT_EQ(asked, 1);
}

TEST_F(MousePageTest, ExportImportAndResetGoThroughTheFileDialog) {
    Popups popups;
    const fs::path exchange = ui.dir.path() / "mine";
    // The stub returns a path with no extension; the check below expects the page to add
    // .Mouse.Config.
    FileDialogService::setResponder([&](FileDialogKind, const FileDialogRequest& request) {
        EXPECT_TRUE(request.filter.contains(QStringLiteral("*.Mouse.Config")));
        return QString::fromStdString(exchange.string());
    });
    click("btn_Mouse_Apply");
    pumpEvents(30);
    window->onMenuItem(QStringLiteral("Export"));
    pumpEvents(20);
    ASSERT_TRUE(fs::exists(exchange.string() + ".Mouse.Config"));

    // An edit applied, then the exported file brings the old value back.
    const int before = model().dpiLevels[0].dpiIndex;
    click("chk_MouseAdv_SelDPI0");
    slide("btn_MouseAdv_DpiSlider", before + 3);
    click("btn_Mouse_Apply");
    pumpEvents(30);
    FileDialogService::setResponder([&](FileDialogKind, const FileDialogRequest&) {
        return QString::fromStdString(exchange.string() + ".Mouse.Config");
    });
    window->onMenuItem(QStringLiteral("Import"));
    pumpEvents(20);
    EXPECT_EQ(model().dpiLevels[0].dpiIndex, before);
    EXPECT_EQ(text("chk_MouseAdv_SelDPI0"), QString::fromStdString(dpiText(before)));
    EXPECT_TRUE(popups.requests.empty());

    // Another mouse's file is refused.
    const fs::path other = ui.dir.path() / "other.Mouse.Config";
    // A file exported under another device name, Rum2, is refused on import.
    ASSERT_TRUE(MouseConfigFile::exportTo(folder(), other, "Tavro_Quenra-Rum2").ok());
    FileDialogService::setResponder([&](FileDialogKind, const FileDialogRequest&) {
        return QString::fromStdString(other.string());
    });
    window->onMenuItem(QStringLiteral("Import"));
    pumpEvents(20);
    EXPECT_TRUE(popups.shown(window->messageText(QStringLiteral("ImportErr"))));

    // Reset: the factory file, shown and written to the mouse.
    slide("btn_MouseAdv_FireCtrl", 200);
    const int activations = ui.backend.activationCount(SimulatedMouse);
    window->onMenuItem(QStringLiteral("Reset"));
    pumpEvents(30);
    MouseConfigModel factory;
    ASSERT_TRUE(MouseConfigFile::load(MouseConfigFile::resetPath(folder()), factory).ok());
    EXPECT_EQ(model().firevalue, factory.firevalue);
    EXPECT_EQ(text("lab_MouseAdv_FireValue"), QString::number(factory.firevalue));
    EXPECT_EQ(ui.backend.activationCount(SimulatedMouse), activations + 1);
    expectMemoryHoldsTheSavedFile();
}

TEST_F(MousePageTest, ADpiKeyMovesThePageAndShowsTheNoticeWithoutTakingTheFocus) {
    CPopPush* notice = window->dpiPopup();
    ASSERT_NE(notice, nullptr);
    // A short hide delay, so the notice hides within the test's waits.
    notice->setHideDelay(300);
    window->activateWindow();
    SkinControl* apply = window->findControl(QStringLiteral("btn_Mouse_Apply"));
    // The focused widget is recorded, to show the notice never takes the focus.
    apply->widget()->setFocus();
    pumpEvents(20);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(model().profiles[0]["btn_MouseKey_Click5"].code, 6); // the DPI key
    // A snapshot of the file before the report, compared below.
    const std::string fileBefore = readTextFile(MouseConfigFile::configPath(folder()));

    // Key 6 of the device is button 5; the long-hold switch is on, so bit 7 marks a DPI event.
    ui.backend.injectInputReport(SimulatedMouse, {6, 240 + 6, 0x80 | 3});
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 5000);
    EXPECT_EQ(model().cruseldpi, 3u);
    // The page hears of the report once the step that stored it is over, maybe after the notice.
    QTRY_VERIFY_WITH_TIMEOUT(selected("chk_MouseAdv_SelDPI3"), 5000);
    auto* slider = window->find<SkinSlider>(QStringLiteral("btn_MouseAdv_DpiSlider"));
    EXPECT_EQ(slider->value(), model().dpiLevels[3].dpiIndex);
    // Stage 3 is shown as level 4, counted from one.
    EXPECT_EQ(notice->findControl(QStringLiteral("dpilevel"))->text(), QStringLiteral("4"));
    EXPECT_EQ(notice->findControl(QStringLiteral("dpivalue"))->text().toStdString(),
              dpiText(model().dpiLevels[3].dpiIndex));
    EXPECT_EQ(notice->findControl(QStringLiteral("dev_name"))->text(),
              QStringLiteral("Tavro_Quenra-Rum1"));
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(notice->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    // The level is the mouse's own state: the file keeps it at once, and nothing else.
    MouseConfigModel before;
    MouseConfigModel after;
    // The snapshot with only cruseldpi set to 3 must match the file. QTRY retries until the file
    // reads and holds 3.
    MouseConfigFile::fromJson(nlohmann::json::parse(fileBefore), before);
    QTRY_VERIFY(MouseConfigFile::load(MouseConfigFile::configPath(folder()), after).ok() &&
                after.cruseldpi == 3u);
    before.cruseldpi = 3;
    EXPECT_EQ(MouseConfigFile::toJson(after), MouseConfigFile::toJson(before));

    // A second change while it shows: the latest values.
    ui.backend.injectInputReport(SimulatedMouse, {6, 240 + 6, 0x80 | 1});
    QTRY_COMPARE_WITH_TIMEOUT(notice->findControl(QStringLiteral("dpilevel"))->text(),
                              QStringLiteral("2"), 5000);
    EXPECT_TRUE(notice->isVisible());
    // Quiet: it hides.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 5000);
    EXPECT_EQ(QApplication::focusWidget(), focused);
}

TEST_F(MousePageTest, AProfileKeySelectsTheProfileOnThePage) {
    // A report from a key that does not switch profiles changes nothing.
    window->postMessage(2032, 5 * 256 + 6, SimulatedMouse);
    pumpEvents(20);
    EXPECT_EQ(page().model().currentProfile(), 0);
    // A profile key's report: the profile on the page and its key texts. (The device's keys are
    // what was saved: the report is checked against them.)
    const QString firstProfileText = text("btn_MouseKey_Click1");
    // Key 5 switches profiles in all four profiles, and profile 2's key 1 gets its own text.
    // Saving matters, because the report is checked against the saved keys.
    for (int profile = 0; profile < 4; ++profile)
        model().profiles[std::size_t(profile)]["btn_MouseKey_Click5"].code = FirstProfileSwitchCode;
    model().profiles[2]["btn_MouseKey_Click1"].code = 3;
    model().profiles[2]["btn_MouseKey_Click1"].text = "Third";
    ASSERT_TRUE(page().model().save());
    window->postMessage(2032, 5 * 256 + 6, SimulatedMouse); // profile 6 & 3 = 2
    QTRY_COMPARE_WITH_TIMEOUT(page().model().currentProfile(), 2, 2000);
    EXPECT_NE(firstProfileText, QStringLiteral("Third"));
    QTRY_COMPARE_WITH_TIMEOUT(text("btn_MouseKey_Click1"), QStringLiteral("Third"), 2000);
}

TEST_F(MousePageTest, ThePopupsRowChoosesTheFunctionAtOnceAndHoverMarksTheKey) {
    // The real popup: its media tab, the row of code 36 (named by its code), a click.
    bool answered = false;
    // The timer fires after the click has opened the real popup. It finds the popup among the
    // visible top-level widgets, opens the media tab and clicks the row named KeyItem__36.
    QTimer::singleShot(50, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<PopMouseKeySel*>(top);
            if (!popup || !popup->isVisible())
                continue;
            EXPECT_EQ(popup->opening().key, 2);
            EXPECT_EQ(popup->opening().tab, mousekeysel::TabMouse);
            QTest::mouseClick(popup->findControl(QStringLiteral("opt_MouseKey_Media"))->widget(),
                              Qt::LeftButton);
            auto* list = popup->find<SkinList>(QStringLiteral("list_MouseKey_Media"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                if (list->itemAt(i)->name() == QStringLiteral("KeyItem__36")) {
                    QTest::mouseClick(list->itemAt(i)->widget(), Qt::LeftButton);
                    answered = true;
                }
        }
    });
    click("btn_MouseKey_Click2");
    pumpEvents(30);
    EXPECT_TRUE(answered);
    EXPECT_EQ(model().profiles[0]["btn_MouseKey_Click2"].code, 36);
    EXPECT_EQ(text("btn_MouseKey_Click2"), QStringLiteral("Mute"));

    // Entering a key button marks its key; leaving clears the mark.
    SkinNotify enter{QStringLiteral("mouseenter"), QStringLiteral("btn_MouseKey_Click3")};
    // Entering key 3's button marks key 3 only; leaving clears the mark.
    page().notify(enter);
    EXPECT_TRUE(selected("btn_MouseKey_Mark3"));
    EXPECT_FALSE(selected("btn_MouseKey_Mark2"));
    page().notify({QStringLiteral("mouseleave"), QStringLiteral("btn_MouseKey_Click3")});
    EXPECT_FALSE(selected("btn_MouseKey_Mark3"));
    // Keys the model lacks are hidden: MouseA has six.
    EXPECT_TRUE(window->findControl(QStringLiteral("btn_MouseKey_Click5"))->isControlVisible());
    EXPECT_FALSE(window->findControl(QStringLiteral("btn_MouseKey_Click6"))->isControlVisible());
}

TEST_F(MousePageTest, TryWritesTheMouseWithoutSavingOrTheProgressPopup) {
    Popups popups;
    const std::string before = readTextFile(MouseConfigFile::configPath(folder()));
    click("opt_MouseAdv_Rate2");
    // Try writes the edit to the mouse without saving. waitForTry blocks until the worker is done.
    click("btn_Mouse_TempButn");
    // The write runs on its own worker; the window goes on.
    const ApplyResult result = page().waitForTry();
    EXPECT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(ui.backend.activationCount(SimulatedMouse), 1);
    // The file is unchanged and no popup was raised, not even a progress popup, yet the mouse was
    // written once.
    EXPECT_EQ(readTextFile(MouseConfigFile::configPath(folder())), before);
    EXPECT_TRUE(popups.requests.empty());
}

TEST_F(MousePageTest, EveryLightingModeIsInTheListAndApplyWritesItsModeByte) {
    Popups popups;
    click("opt_Mouse_TabLight");
    auto* modes = window->find<SkinCombo>(QString::fromLatin1(mouseled::ModeList));
    ASSERT_NE(modes, nullptr);
    // The combo must hold exactly ModeCount items, each with its table entry's text id.
    ASSERT_EQ(modes->count(), mouseled::ModeCount);
    SkinControl* speed = window->findControl(QStringLiteral("slider_MouseLed_SpeedVal"));
    ASSERT_NE(speed, nullptr);
    for (int mode = 0; mode < mouseled::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(modes->itemTextId(mode).toStdString(), mouseLedMode(mode)->textId);
        // Setting the index picks the mode as the user would. The speed slider shows only for
        // modes that have the Speed part.
        modes->setCurrentIndex(mode);
        pumpEvents(10);
        const MouseConfigModel chosen = page().model().config();
        EXPECT_EQ(chosen.curselmode, std::uint32_t(mode));
        EXPECT_EQ(speed->isControlVisible(), (mouseLedMode(mode)->parts & mouseled::Speed) != 0);
        click("btn_Mouse_Apply");
        pumpEvents(30);
        // The speed code is the speed value minus one, as the device takes it; byte 28 combines it
        // with the mode.
        const auto speedCode = static_cast<std::uint8_t>(chosen.frequencyvalue - 1);
        EXPECT_EQ(int(ui.backend.memory(SimulatedMouse)[28]),
                  int(mouseLedModeByte(std::uint8_t(mode), speedCode)));
    }
    EXPECT_TRUE(popups.requests.empty()) << popups.requests.front().text.toStdString();
    // One activation for each Apply, one per mode.
    EXPECT_EQ(ui.backend.activationCount(SimulatedMouse), mouseled::ModeCount);
}

TEST_F(MousePageTest, AShortcutKeyIsNotWrittenWithoutTheShortcutList) {
    // Without the shortcut list, a shortcut key can still be chosen, but Apply fails with ApplyErr
    // naming ShortCutMac.json and writes nothing.
    fs::remove(ui.root() / MouseShortcutFile);
    PopMouseKeySel::setResponder([](const KeyOpening&) -> std::optional<MouseKeyChoice> {
        return MouseKeyChoice::listItem(mousekeysel::TabShortcut, 40);
    });
    click("btn_MouseKey_Click4");
    pumpEvents(30);
    ASSERT_EQ(model().profiles[model().curporfile & 3]["btn_MouseKey_Click4"].code, 40);
    Popups popups;
    click("btn_Mouse_Apply");
    pumpEvents(30);
    EXPECT_TRUE(popups.shown(window->messageText(QStringLiteral("ApplyErr"))));
    EXPECT_TRUE(popups.shown(QStringLiteral("ShortCutMac.json")));
    EXPECT_EQ(ui.backend.activationCount(SimulatedMouse), 0);
}

TEST(MousePageFilesTest, AMissingPositionFileWarnsOnceAndThePageStillWorks) {
    UiFixture ui;
    // The key position file is removed before the window opens.
    std::filesystem::remove(ui.root() / "MouseKorv/MouseA/Position/mousekey.json");
    Popups popups;
    CMainWnd& window = ui.open();
    // The mouse page is shown twice, by going to the console and back. The Json Warn popup must
    // appear only once.
    for (int visit = 0; visit < 2; ++visit) {
        QTest::mouseClick(window.findControl(QStringLiteral("btn_console"))->widget(),
                          Qt::LeftButton);
        QTest::mouseClick(window.findControl(QStringLiteral("btn_display0"))->widget(),
                          Qt::LeftButton);
        pumpEvents(20);
    }
    const QString warning = window.messageText(QStringLiteral("Json Warn"));
    EXPECT_EQ(std::count_if(popups.requests.begin(), popups.requests.end(),
                            [&](const PopupRequest& r) { return r.text == warning; }),
              1);
    auto& page = static_cast<MousePage&>(window.mousePage());
    EXPECT_EQ(page.shownDevice(), SimulatedMouse);
    // Without the position file, the keys still load: key 0 reads Left.
    EXPECT_EQ(window.findControl(QStringLiteral("btn_MouseKey_Click0"))->text(),
              QStringLiteral("Left"));
}

} // namespace
} // namespace varnix::test
