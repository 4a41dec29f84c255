// SPDX-License-Identifier: GPL-3.0-or-later
// The pages as one program, on the simulated demo devices: what one page changes the others show,
// and every Apply writes exactly what the pages show (the device's memory holds the image
// varnixctl builds from the saved files). One test per way the pages used to drift apart.
#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinEdit.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTree.h"
#include "app/skin/SkinTreeNode.h"
#include "device/DeviceChange.h"
#include "keyboard/CPopSetWnd.h"
#include "keyboard/KeyboardPage.h"
#include "lighting/HomePage.h"
#include "macro/KeyNameProvider.h"
#include "macro/KeyNames.h"
#include "macro/KeyboardLayout.h"
#include "macro/MacroPage.h"
#include "macro/XkbKeyboardLayout.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceValues.h"
#include "mouse/MousePage.h"
#include "mouse/PopMouseKeySel.h"
#include "tests/app/UiFixture.h"
#include "tests/support/QtWait.h"
#include "workspace/Workspace.h"

#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

// The demo devices: their index in the simulated backend and their catalogue row.
struct Demo {
    int simulated;
    int row;
    const char* kind;
};
constexpr Demo DemoMouse{0, 0, "mouse"};
constexpr Demo DemoKeyboard{1, 5, "keyboard"};

class CrossPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the program names the keys of macro items.
        installMacroItemKeyNames();
        window = &ui.open();
    }
    void TearDown() override {
        setKeyNameProvider({});
        CPopSetWnd::setOpenedHook({});
        PopMouseKeySel::setResponder({});
        setActiveKeyboardLayout({});
    }

    MousePage& mousePage() { return static_cast<MousePage&>(window->mousePage()); }
    KeyboardPage& keyboardPage() { return static_cast<KeyboardPage&>(window->keyboardPage()); }
    MacroPage& macroPage() { return static_cast<MacroPage&>(window->macroPage()); }
    HomePage& homePage() { return static_cast<HomePage&>(window->homePage()); }
    MacroStore& store() { return window->workspace().macros(); }

    void click(const QString& name, SkinWindow* in = nullptr) {
        SkinControl* control = (in ? in : window)->findControl(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        QTest::mouseClick(control->widget(), Qt::LeftButton);
        pumpEvents(20);
    }
    QString text(const QString& name) {
        SkinControl* control = window->findControl(name);
        return control ? control->text() : QString();
    }
    bool visible(const QString& name) {
        SkinControl* control = window->findControl(name);
        return control && control->isControlVisible();
    }
    void showMouse() { click(QStringLiteral("btn_display0")); }
    void showKeyboard() { click(QStringLiteral("btn_display1")); }
    void showMacros() { click(QStringLiteral("btn_Mac")); }
    void showHome() { click(QStringLiteral("btn_console")); }

    // Binds key `key` of the mouse shown to macro `macro` of the first group, through its popup.
    void bindMouseKey(int key, int macro) {
        PopMouseKeySel::setResponder([macro](const KeyOpening&) -> std::optional<MouseKeyChoice> {
            return MouseKeyChoice::macro(0, macro);
        });
        click(QStringLiteral("btn_MouseKey_Click%1").arg(key));
        PopMouseKeySel::setResponder({});
    }
    // Binds a keyboard key to the first macro through its popup.
    void bindKeyboardKey(const QString& key) {
        bool opened = false;
        CPopSetWnd::setOpenedHook([&](CPopSetWnd& popup) {
            opened = true;
            click(QStringLiteral("opt_KBSet_Macro"), &popup);
            click(QStringLiteral("btn_KBSet_Apply"), &popup);
        });
        click(key);
        QTRY_VERIFY(opened);
        CPopSetWnd::setOpenedHook({});
    }
    // The tree node of a macro (or a group, with macro -1) on the macro page.
    SkinTreeNode* node(int group, int macro) {
        auto* tree = window->find<SkinTree>(QStringLiteral("tre_Macro_GroupDisplay"));
        const int index = macroPage().model().treeIndexOf(group, macro);
        return tree && index >= 0 ? dynamic_cast<SkinTreeNode*>(tree->itemAt(index)) : nullptr;
    }
    void selectMacro(int group, int macro) {
        SkinTreeNode* shown = node(group, macro);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown->widget(), Qt::LeftButton, {}, QPoint(60, 10));
        pumpEvents(10);
    }
    void macroMenu(int group, int macro, const char* item) {
        SkinTreeNode* shown = node(group, macro);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown->widget(), Qt::RightButton, {}, QPoint(60, 10));
        SkinNotify menu;
        menu.type = QStringLiteral("MyMenuClick");
        QString name = QString::fromLatin1(item);
        menu.wParam = reinterpret_cast<qintptr>(&name);
        macroPage().notify(menu);
        pumpEvents(10);
    }
    // Compares the device's memory with what varnixctl builds from the saved files; the number
    // of bytes compared.
    int expectMemoryHoldsTheSavedFiles(const Demo& demo) {
        const std::string base = demo.row == DemoKeyboard.row ? " --base 0" : "";
        const CommandResult printed = runShellCommand(
            "env -u VARNIX_BACKEND -u VARNIX_SIM -u VARNIX_DEBUG '" VARNIXCTL_PATH "' --res '" +
            ui.root().string() + "' image " + demo.kind + base + " --device " +
            std::to_string(demo.row));
        EXPECT_EQ(printed.status, 0) << printed.err;
        const std::vector<std::uint8_t> memory = ui.backend.memory(demo.simulated);
        std::istringstream lines(printed.out);
        int compared = 0;
        for (std::string address, byte; lines >> address >> byte; ++compared) {
            const auto at = std::size_t(std::stoi(address, nullptr, 16));
            EXPECT_LT(at, memory.size());
            if (at < memory.size()) {
                EXPECT_EQ(int(memory[at]), std::stoi(byte, nullptr, 16))
                    << "address " << address << " of " << demo.kind;
            }
        }
        return compared;
    }
    int framesTo(int simulated) {
        const std::vector<SimulatedFrame> frames = ui.backend.frames();
        return int(std::count_if(frames.begin(), frames.end(), [&](const SimulatedFrame& frame) {
            return frame.device == simulated;
        }));
    }
    MacroStore macroFile() {
        MacroStore file(ui.root());
        EXPECT_TRUE(file.LoadMacroFile().ok());
        return file;
    }
    MouseConfigModel mouseFile() {
        MouseConfigModel saved;
        EXPECT_TRUE(MouseConfigFile::load(
                        MouseConfigFile::configPath(ui.root() / "MouseKorv/MouseA"), saved)
                        .ok());
        return saved;
    }

    UiFixture ui;
    CMainWnd* window = nullptr;
};

TEST_F(CrossPageTest, AMacroEditedOnTheMacroPageIsTheOneTheKeyboardWrites) {
    Popups popups;
    // F5 plays the first macro; the keyboard page has read its macros.
    showKeyboard();
    bindKeyboardKey(QStringLiteral("btn_KBKey_F5"));

    // The macro gets two more items on the macro page.
    showMacros();
    selectMacro(0, 0);
    const int before = store().groups[0].macros[0].data.num;
    ASSERT_TRUE(macroPage().model().insertItem(-1, {4, "A", 1, 10}).ok());
    ASSERT_TRUE(macroPage().model().insertItem(-1, {4, "A", 2, 10}).ok());
    // And a macro made now is there for the keyboard's popup.
    ASSERT_TRUE(macroPage().model().addMacro("New Group", "Made later").ok());
    pumpEvents(20);

    showKeyboard();
    const auto& macros = keyboardPage().model().macros().groups[0].macros;
    EXPECT_TRUE(std::any_of(macros.begin(), macros.end(),
                            [](const MacroRecord& macro) { return macro.name == "Made later"; }));
    bool listed = false;
    CPopSetWnd::setOpenedHook([&](CPopSetWnd& popup) {
        click(QStringLiteral("opt_KBSet_Macro"), &popup);
        auto* macros = popup.find<SkinCombo>(QStringLiteral("btn_KBSet_MacroVal"));
        listed = macros && macros->findText(QStringLiteral("Made later")) >= 0;
        click(QStringLiteral("btn_KBSet_Cancel"), &popup);
    });
    click(QStringLiteral("btn_KBKey_F6"));
    QTRY_VERIFY(listed);
    CPopSetWnd::setOpenedHook({});

    click(QStringLiteral("btn_KB_apply"));
    EXPECT_TRUE(popups.requests.empty()) << popups.requests.front().text.toStdString();
    EXPECT_EQ(macroFile().groups[0].macros[0].data.num, before + 2);
    EXPECT_GT(expectMemoryHoldsTheSavedFiles(DemoKeyboard), 100);
}

// A macro recorded from the keyboard (ended with the stop chord) is what the mouse writes next.
TEST_F(CrossPageTest, AMacroRecordedOnTheMacroPageIsTheOneTheMouseWrites) {
    Popups popups(0);
    showMouse();
    bindMouseKey(3, 1);
    click(QStringLiteral("btn_Mouse_Apply"));

    showMacros();
    selectMacro(0, 1);
    click(QStringLiteral("btn_Macro_Record"));
    ASSERT_TRUE(macroPage().isRecording());
    unsigned long time = 1000;
    auto key = [&](QEvent::Type type, int evdev) {
        QWidget* grabber = QWidget::keyboardGrabber();
        ASSERT_NE(grabber, nullptr);
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, quint32(evdev + 8), 0, 0);
        event.setTimestamp(time += 30);
        QApplication::sendEvent(grabber, &event);
    };
    for (int evdev : {44, 45}) { // Z, X
        key(QEvent::KeyPress, evdev);
        key(QEvent::KeyRelease, evdev);
    }
    key(QEvent::KeyPress, 29); // Ctrl+Shift+Esc
    key(QEvent::KeyPress, 42);
    key(QEvent::KeyPress, 1);
    ASSERT_FALSE(macroPage().isRecording());
    const MacroData recorded = macroFile().groups[0].macros[1].data;
    ASSERT_EQ(recorded.num, 4);
    EXPECT_EQ(recorded.macVal[0], 0x1D); // Z
    EXPECT_EQ(recorded.macVal[2], 0x1B); // X

    showMouse();
    click(QStringLiteral("btn_Mouse_Apply"));
    EXPECT_TRUE(popups.requests.empty()) << popups.requests.front().text.toStdString();
    EXPECT_GT(expectMemoryHoldsTheSavedFiles(DemoMouse), 100);
}

TEST_F(CrossPageTest, TheMouseKeepsItsBoundMacrosWhateverTheKeyboardSaves) {
    Popups popups(0);
    showMouse();
    bindMouseKey(3, 1);
    click(QStringLiteral("btn_Mouse_Apply"));
    // The keyboard saves its own keys afterwards.
    showKeyboard();
    bindKeyboardKey(QStringLiteral("btn_KBKey_F5"));
    click(QStringLiteral("btn_KB_apply"));
    const std::string mouseName = window->catalogue().DeviceList[DemoMouse.row].DevName;
    EXPECT_EQ(macroFile().groups[0].macros[1].bindings.count(mouseName), 1u);

    // The macro page knows the mouse plays the macro: it lists the key and asks before a delete.
    showMacros();
    selectMacro(0, 1);
    EXPECT_EQ(text(QStringLiteral("label_bindkeys_num")), QStringLiteral("1"));
    EXPECT_EQ(window->find<SkinList>(QStringLiteral("VLayout_BindKeys"))->count(), 1);
    macroMenu(0, 1, "marco_delete");
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].text, window->messageText(QStringLiteral("DelMacro")));
    EXPECT_EQ(store().groups[0].macros.size(), 3u) << "declined: kept";

    // A rename keeps the record and reaches the mouse's key.
    macroMenu(0, 1, "marco_rename");
    auto* edit = dynamic_cast<SkinEdit*>(node(0, 1)->findSubControl(QStringLiteral("EditMacNode")));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Renamed"));
    QTest::keyClick(edit, Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(macroFile().groups[0].macros[1].bindings.count(mouseName), 1u);

    showMouse();
    EXPECT_EQ(text(QStringLiteral("btn_MouseKey_Click3")), QStringLiteral("M:Renamed"));
    click(QStringLiteral("btn_Mouse_Apply"));
    EXPECT_GT(expectMemoryHoldsTheSavedFiles(DemoMouse), 100);
    // The key plays the macro on the device, not nothing.
    const std::vector<std::uint8_t> memory = ui.backend.memory(DemoMouse.simulated);
    EXPECT_NE(std::find(memory.begin() + 8, memory.begin() + 17, mousedevice::TypeMacro),
              memory.begin() + 17);
    EXPECT_EQ(popups.requests.size(), 1u) << popups.requests.back().text.toStdString();
}

TEST_F(CrossPageTest, AReportedDpiLevelIsNeitherLostNorWrittenOver) {
    showMouse();
    MouseConfigModel& model = mousePage().model().model();
    model.binding(0, 5)->code = 6; // key 5 switches DPI levels
    mousePage().model().selectProfile(0);
    for (DpiLevel& level : model.dpiLevels)
        level.enabled = 1;
    click(QStringLiteral("btn_Mouse_Apply"));
    ASSERT_EQ(mouseFile().binding(0, 5)->code, 6);

    // Shown: the page selects the level and the file keeps it, without the page's other edits.
    const std::uint32_t fire = mouseFile().firevalue;
    mousePage().model().setFire(fire == 100 ? 101 : 100);
    window->postMessage(WM_DpiStage, qintptr(dpiStageParam(5, 2)), DemoMouse.row);
    pumpEvents(30);
    EXPECT_TRUE(window->find<SkinOption>(QStringLiteral("chk_MouseAdv_SelDPI2"))->isSelected());
    QTRY_COMPARE(mouseFile().cruseldpi, 2u);
    EXPECT_EQ(mouseFile().firevalue, fire);

    // Hidden: stored, shown when the page comes back, and leaving the page keeps it.
    showHome();
    window->postMessage(WM_DpiStage, qintptr(dpiStageParam(5, 4)), DemoMouse.row);
    QTRY_COMPARE(mouseFile().cruseldpi, 4u);
    showMouse();
    EXPECT_TRUE(window->find<SkinOption>(QStringLiteral("chk_MouseAdv_SelDPI4"))->isSelected());
    showKeyboard(); // leaving for another device page saves the mouse
    EXPECT_EQ(mouseFile().cruseldpi, 4u);
}

TEST_F(CrossPageTest, ADevicePulledOutLosesItsTabAndTakesNoApply) {
    Popups popups;
    showMouse();
    showKeyboard();
    ASSERT_TRUE(visible(QStringLiteral("btn_Null")));
    const auto name = [&] {
        return deviceInterfaceName(FamilyVendorId, 0x1441,
                                   ui.backend.readPath(DemoMouse.simulated));
    };
    const std::string path = name();
    ui.backend.unplug(DemoMouse.simulated);
    window->OnDeviceChange(DeviceChangeEvent::Removal, path);
    pumpEvents(20);
    EXPECT_FALSE(visible(QStringLiteral("btn_Null"))) << "the mouse's tab stays";
    EXPECT_TRUE(visible(QStringLiteral("btn_kb")));
    EXPECT_EQ(mousePage().shownDevice(), -1);

    // Whatever still reaches the page writes nothing and says why.
    const int frames = framesTo(DemoMouse.simulated);
    mousePage().deviceConfig(2);
    SkinNotify apply;
    apply.type = QLatin1String(notify::Click);
    apply.senderName = QStringLiteral("btn_Mouse_Apply");
    mousePage().notify(apply);
    EXPECT_EQ(framesTo(DemoMouse.simulated), frames);

    // Back again: the edits the page held are there, and Apply writes.
    ui.backend.plug(DemoMouse.simulated);
    window->OnDeviceChange(DeviceChangeEvent::Arrival, name());
    pumpEvents(20);
    showMouse();
    ASSERT_EQ(mousePage().shownDevice(), DemoMouse.row);
    click(QStringLiteral("btn_Mouse_Apply"));
    EXPECT_GT(expectMemoryHoldsTheSavedFiles(DemoMouse), 100);
}

TEST_F(CrossPageTest, AnApplyThatMeetsAKeyboardJustPulledOutIsRefusedAndSaid) {
    Popups popups;
    showKeyboard();
    const std::string path =
        deviceInterfaceName(FamilyVendorId, 0x2351, ui.backend.readPath(DemoKeyboard.simulated));
    ui.backend.unplug(DemoKeyboard.simulated);
    window->OnDeviceChange(DeviceChangeEvent::Removal, path);
    EXPECT_FALSE(visible(QStringLiteral("btn_kb")));
    // Apply reaches the page before it has heard that its keyboard left.
    const int frames = framesTo(DemoKeyboard.simulated);
    SkinNotify apply;
    apply.type = QLatin1String(notify::Click);
    apply.senderName = QStringLiteral("btn_KB_apply");
    keyboardPage().notify(apply);
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].text, window->messageText(QStringLiteral("Device_NotConnected")));
    EXPECT_EQ(framesTo(DemoKeyboard.simulated), frames);
    // Once it has heard, the page forgets the keyboard.
    pumpEvents(20);
    EXPECT_EQ(keyboardPage().shownDevice(), -1);
}

TEST_F(CrossPageTest, ALanguageSwitchReachesTheHomeStatusThePadAndTheBoundKeys) {
    showMouse();
    bindMouseKey(3, 0);
    click(QStringLiteral("btn_Mouse_Apply"));
    showMacros();
    selectMacro(0, 0);
    auto boundKeyText = [&] {
        auto* list = window->find<SkinList>(QStringLiteral("VLayout_BindKeys"));
        auto* row =
            list && list->count() > 0 ? dynamic_cast<SkinContainer*>(list->itemAt(0)) : nullptr;
        SkinControl* key = row ? row->findSubControl(QStringLiteral("DeviceKey")) : nullptr;
        return key ? key->text() : QString();
    };
    const QString english = boundKeyText();
    ASSERT_FALSE(english.isEmpty());
    const QString englishStatus = text(QStringLiteral("label_PublicLed_Status"));

    // The pad page on screen when the language changes.
    click(QStringLiteral("btn_display2"));
    ASSERT_EQ(text(QStringLiteral("label_PadLed_ModeText")), QStringLiteral("Effect"));
    ASSERT_TRUE(window->SelectLanguage(QStringLiteral("lan_de")));
    pumpEvents(30);
    EXPECT_EQ(text(QStringLiteral("label_PadLed_ModeText")), QStringLiteral("Effekt"));
    auto* modes = window->find<SkinCombo>(QStringLiteral("btn_PadLed_LedMode"));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->itemText(0), window->messageText(QStringLiteral("Led_Mode_Mute")));
    showMacros();
    selectMacro(0, 0);
    EXPECT_NE(boundKeyText(), english) << "the bound key kept its English name";
    EXPECT_NE(text(QStringLiteral("label_PublicLed_Status")), englishStatus);
    EXPECT_EQ(text(QStringLiteral("label_PublicLed_Status")),
              window->messageText(QStringLiteral("PublicLed_StatusIdle")));
}

TEST_F(CrossPageTest, AKeyboardLayoutSwitchRenamesLegendsAndMacroItems) {
    showKeyboard();
    ASSERT_EQ(text(QStringLiteral("btn_KBKey_Y")), QStringLiteral("Y"));
    showMacros();
    selectMacro(0, 0);
    // An item for the key that German layouts call Z.
    ASSERT_TRUE(macroPage().model().insertItem(-1, {0x1C, "Y", 1, 10}).ok()); // usage of Y
    pumpEvents(20);
    auto* items = window->find<SkinList>(QStringLiteral("list_Macro_KeyDisplay"));
    auto firstItem = [&] {
        auto* row = dynamic_cast<SkinContainer*>(items->itemAt(0));
        SkinControl* key = row ? row->findSubControl(QStringLiteral("key")) : nullptr;
        return key ? key->text() : QString();
    };
    ASSERT_EQ(firstItem(), QStringLiteral("Y"));

    auto german = XkbKeyboardLayout::fromNames("de");
    ASSERT_TRUE(german);
    setActiveKeyboardLayout(std::shared_ptr<const KeyboardLayout>(std::move(*german)));
    window->workspace().keyboardLayoutChanged();
    pumpEvents(30);
    EXPECT_EQ(firstItem(), QStringLiteral("Z"));
    showKeyboard();
    EXPECT_EQ(text(QStringLiteral("btn_KBKey_Y")), QStringLiteral("Z"));
    EXPECT_EQ(text(QStringLiteral("btn_KBKey_Z")), QStringLiteral("Y"));
}

TEST_F(CrossPageTest, TheHomeStatusSaysSoWhenAnotherWriteEndsTheRepeat) {
    // An effect that repeats, applied on the home page.
    showHome();
    HomePageModel& shared = homePage().model();
    for (int position = 0; position < 8 && !shared.repeatIntervalMs(); ++position)
        shared.panel().chooseModePosition(position);
    ASSERT_TRUE(shared.repeatIntervalMs()) << "no shipped effect repeats";
    click(QString::fromLatin1(HomePage::ApplyButton));
    homePage().waitForWrite();
    pumpEvents(30);
    ASSERT_TRUE(window->lightingRepeatActive());
    const QString inStep = text(QStringLiteral("label_PublicLed_Status"));

    // Something else writes a device's own settings while the home page is on screen.
    window->stopLightingRepeat();
    pumpEvents(20);
    EXPECT_NE(text(QStringLiteral("label_PublicLed_Status")), inStep);
    EXPECT_TRUE(text(QStringLiteral("label_PublicLed_Status"))
                    .contains(window->messageText(QStringLiteral("PublicLed_StatusStopped"))));
}

TEST_F(CrossPageTest, EditsSurviveTabsAndTheWindowAsksBeforeTheyAreLost) {
    showMouse();
    const std::uint32_t fire = mouseFile().firevalue;
    mousePage().model().setFire(fire == 100 ? 101 : 100);
    showHome();
    showMacros();
    showMouse();
    EXPECT_EQ(mousePage().model().model().firevalue, fire == 100 ? 101u : 100u);
    // Leaving for the home page saved it; a new edit waits on the keyboard.
    showKeyboard();
    keyboardPage().model().selectProfile(keyboardPage().model().profile() == 1 ? 2 : 1);
    ASSERT_EQ(window->workspace().unappliedEdits().size(), 1u);

    {
        Popups cancel(0);
        EXPECT_FALSE(window->settleUnappliedEdits());
        ASSERT_EQ(cancel.requests.size(), 1u);
        EXPECT_EQ(cancel.requests[0].kind, PopupKind::Choice);
        EXPECT_EQ(cancel.requests[0].buttons.size(), 3);
        EXPECT_EQ(window->workspace().unappliedEdits().size(), 1u);
    }
    {
        Popups apply(2);
        EXPECT_TRUE(window->settleUnappliedEdits());
        EXPECT_TRUE(window->workspace().unappliedEdits().empty());
        EXPECT_EQ(ui.backend.activationCount(DemoKeyboard.simulated), 1);
        EXPECT_GT(expectMemoryHoldsTheSavedFiles(DemoKeyboard), 100);
    }
    // Nothing left to ask about.
    Popups none;
    EXPECT_TRUE(window->settleUnappliedEdits());
    EXPECT_TRUE(none.requests.empty());
}

} // namespace
} // namespace varnix::test
