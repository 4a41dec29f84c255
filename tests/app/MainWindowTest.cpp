// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on simulated devices: device bar, selection, tabs, closing, languages.
#include "UiFixture.h"
#include "app/CPopTipWnd.h"
#include "app/PopupService.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "device/HotplugMonitor.h"
#include "mouse/CPopPush.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/QtWait.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace varnix::test {
namespace {

// Each test builds its own UiFixture, optionally with a device list and the text of Set.ini, and
// opens the CMainWnd over simulated devices. It then acts through skin control names, menu item
// names, device change events, injected input reports or page messages. It checks the tab layout,
// the per-kind device selection, the current write handle, the settings file and the popups the
// window asks for. No window, backend or file is shared between tests, and loops over cases make a
// new fixture for each case. deviceIndex scans the catalogue for an exact DevName and gives -1
// when none matches, which then fails the comparison it feeds.
int deviceIndex(CMainWnd& window, const std::string& name) {
    const auto& devices = window.catalogue().DeviceList;
    for (int i = 0; i < int(devices.size()); ++i)
        if (devices[i].DevName == name)
            return i;
    return -1;
}

// Unlike the language test's click, this one does not pump events afterwards, so checks that
// depend on queued work pump themselves. The ASSERT_NE makes a fatal failure that returns only
// from this helper, so the calling test goes on after it.
void click(CMainWnd& window, const QString& name) {
    SkinControl* control = window.findControl(name);
    ASSERT_NE(control, nullptr) << name.toStdString();
    QTest::mouseClick(control->widget(), Qt::LeftButton);
}

// The default fixture has three demo devices, so the bar holds three cards, btn_display0 to
// btn_display2.
TEST(MainWindowTest, ThreeDemoDevicesGiveThreeCardsAndEnabledTabs) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    EXPECT_EQ(window.size(), QSize(CMainWnd::Width, CMainWnd::Height));
    EXPECT_EQ(window.barPositions().size(), 3u);
    for (int position = 0; position < 3; ++position) {
        SkinControl* card = window.findControl(QStringLiteral("btn_display%1").arg(position));
        ASSERT_NE(card, nullptr);
        // A bar position is not a catalogue index: barPositions() maps position to index, and the
        // card's text and normal picture must come from that record.
        const DeviceRecord& record = window.catalogue().DeviceList[window.barPositions()[position]];
        EXPECT_EQ(card->text().toStdString(), record.UITextName);
        EXPECT_TRUE(card->image(QStringLiteral("normalimage"))
                        .file()
                        .endsWith(QString::fromStdString(record.NormalImage)));
    }
    // Three devices give no fourth card, so the lookup yields nullptr.
    EXPECT_EQ(window.findControl(QStringLiteral("btn_display3")), nullptr);
    // These lookups are dereferenced unchecked, so the skin must define each of these names.
    for (const char* name : {"btn_Mac", "btn_console", "tab_console"})
        EXPECT_TRUE(window.findControl(QString::fromLatin1(name))->isControlEnabled()) << name;
    // Device tabs stay hidden until a device is picked; the home page is shown.
    for (const char* name : {"btn_Null", "btn_kb", "btn_pad"})
        EXPECT_FALSE(window.findControl(QString::fromLatin1(name))->isControlVisible()) << name;
    EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), PageHome);
    // Before any click, each kind already has its demo device selected, found by name rather than
    // by a fixed index.
    EXPECT_EQ(window.selectedDevice(TabMouse), deviceIndex(window, "Tavro_Quenra-Rum1"));
    EXPECT_EQ(window.selectedDevice(TabKeyboard), deviceIndex(window, "Tavro_Quenra-Sel1"));
    EXPECT_EQ(window.selectedDevice(TabPad), deviceIndex(window, "Tavro_Quenra-Wel1"));
}

TEST(MainWindowTest, NoDeviceDisablesMacroAndHome) {
    // An empty device list leaves the bar empty, turns the macro and home controls off and still
    // shows the home page.
    UiFixture ui(std::vector<VirtualDeviceSetup>{});
    CMainWnd& window = ui.open();
    EXPECT_TRUE(window.barPositions().empty());
    for (const char* name : {"btn_Mac", "btn_console", "tab_console"})
        EXPECT_FALSE(window.findControl(QString::fromLatin1(name))->isControlEnabled()) << name;
    EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), PageHome);
}

TEST(MainWindowTest, CardClickShowsAndSelectsTheDeviceTab) {
    struct Case {
        int position;
        const char* tab;
        int page;
        int kind;
    };
    // Each case pairs a card position with the tab control it should reveal, the page index of
    // tab_main and the tab kind. With the demo ordering, position 0 is the mouse, 1 the keyboard
    // and 2 the pad.
    for (const Case& c :
         {Case{0, "btn_Null", PageMouse, TabMouse}, Case{1, "btn_kb", PageKeyboard, TabKeyboard},
          Case{2, "btn_pad", PagePad, TabPad}}) {
        UiFixture ui;
        CMainWnd& window = ui.open();
        // The index is the catalogue index behind this bar position, which every later check
        // compares against.
        const int index = window.barPositions()[c.position];
        const DeviceRecord& record = window.catalogue().DeviceList[index];
        click(window, QStringLiteral("btn_display%1").arg(c.position));
        auto* tab = window.find<SkinOption>(QString::fromLatin1(c.tab));
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isControlVisible()) << c.tab;
        EXPECT_TRUE(tab->isSelected()) << c.tab;
        EXPECT_FALSE(window.find<SkinOption>(QStringLiteral("btn_console"))->isSelected());
        EXPECT_EQ(tab->text(), QString::fromStdString(record.UITextName).trimmed());
        EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), c.page);
        EXPECT_EQ(window.currentTabKind(), c.kind);
        EXPECT_EQ(window.shownDevice(), index);
        EXPECT_EQ(window.selectedDevice(c.kind), index);
        // A handle is asserted first so that the next comparison cannot pass with both sides null.
        ASSERT_TRUE(record.WriteHandle);
        EXPECT_EQ(CurrentWriteHandle().get(), record.WriteHandle);
        // The page for this kind has been told of the click, with type ClickDevice and wParam
        // holding the catalogue index.
        ShellPage* page = window.pageOfKind(c.kind);
        EXPECT_GT(page->notificationCount(), 0);
        EXPECT_EQ(page->lastNotification().type, QStringLiteral("ClickDevice"));
        EXPECT_EQ(page->lastNotification().wParam, index);

        // Back home and to the tab again: the same device is shown.
        click(window, QStringLiteral("btn_console"));
        // Going home and back through the tab, not the card, must restore the same page and the
        // same shown device.
        EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), PageHome);
        click(window, QString::fromLatin1(c.tab));
        EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), c.page);
        EXPECT_EQ(window.shownDevice(), index);
    }
}

TEST(MainWindowTest, DeviceTabsShareTheCaptionBarEvenly) {
    struct Case {
        int language; // 0 Chinese, 1 English: the shipped languages
        std::vector<int> cards;
        bool updateButtons = false; // the updater's two caption buttons shown as well
    };
    // Each case sets the language and the cards clicked in order; for example {0, {2, 1}} writes
    // Language=0 and clicks the pad card and then the keyboard card, so two device tabs are shown.
    // The last case also forces the two updater buttons visible.
    const std::vector<Case> cases = {{1, {0}},       {1, {0, 1}}, {1, {0, 1, 2}},
                                     {0, {0, 1, 2}}, {0, {2, 1}}, {1, {0, 1, 2}, true}};
    for (const Case& c : cases) {
        UiFixture ui(demoDevices(),
                     "[Set]\nLanguage=" + std::to_string(c.language) + "\nDpiPopEn=0\n");
        CMainWnd& window = ui.open();
        for (int card : c.cards)
            click(window, QStringLiteral("btn_display%1").arg(card));
        // These buttons are normally hidden, so they are made visible directly to test the crowded
        // bar.
        if (c.updateButtons)
            for (const char* name : {"btn_update", "modal_popwnd_btn"})
                window.findControl(QString::fromLatin1(name))->setControlVisible(true);
        const std::string label = "language " + std::to_string(c.language) + ", " +
                                  std::to_string(c.cards.size()) + " tabs";

        // The caption bar's controls in their order, each inside the window, none overlapping.
        std::vector<QRect> row;
        std::vector<int> deviceTabWidths;
        // The list is the expected left-to-right order, and hidden controls are skipped, so only
        // what is shown must follow this order.
        for (const char* name :
             {"btn_console", "btn_Mac", "btn_Null", "btn_kb", "btn_pad", "btn_update",
              "modal_popwnd_btn", "btn_set", "btn_min", "btn_close"}) {
            SkinControl* control = window.findControl(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            QWidget* widget = control->widget();
            if (!widget->isVisible())
                continue;
            // The widget's top left is mapped into window coordinates, so its area can be checked
            // against window.rect().
            const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(window.rect().contains(area)) << label << ": " << name;
            if (!row.empty()) {
                // QRect::right() is inclusive: a control at x 0 with width 10 has right() 9. A
                // neighbour starting at 10 passes, while one starting at 9 overlaps by a pixel and
                // fails.
                EXPECT_LT(row.back().right(), area.left()) << label << ": " << name;
            }
            row.push_back(area);
            if (std::string_view(name) == "btn_Null" || std::string_view(name) == "btn_kb" ||
                std::string_view(name) == "btn_pad")
                deviceTabWidths.push_back(area.width());
        }
        // Exactly one device tab is shown per card clicked.
        ASSERT_EQ(deviceTabWidths.size(), c.cards.size()) << label;
        // All device tabs must match the first one's width and stay between 100 and 170 pixels, in
        // both languages and with the updater buttons.
        for (int width : deviceTabWidths) {
            EXPECT_EQ(width, deviceTabWidths.front()) << label;
            EXPECT_LE(width, 170) << label;
            EXPECT_GE(width, 100) << label;
        }
        // Each shown tab names its device in full in its tooltip.
        for (int card : c.cards) {
            const DeviceRecord& record = window.catalogue().DeviceList[window.barPositions()[card]];
            // The tab is chosen from DevType: mouse gives btn_Null, pad gives btn_pad, and any
            // other type gives btn_kb.
            const char* tab = record.DevType == DevTypeMouse ? "btn_Null"
                              : record.DevType == DevTypePad ? "btn_pad"
                                                             : "btn_kb";
            EXPECT_EQ(window.findControl(QString::fromLatin1(tab))->widget()->toolTip(),
                      QString::fromStdString(record.UITextName).trimmed())
                << label;
        }
    }
}

// A picture is drawn whole and unscaled when its destination rectangle has the pixmap's own size
// and lies inside the card's widget.
TEST(MainWindowTest, CardPicturesAreDrawnWholeAndUnscaled) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    for (int position = 0; position < int(window.barPositions().size()); ++position) {
        SkinControl* card = window.findControl(QStringLiteral("btn_display%1").arg(position));
        ASSERT_NE(card, nullptr);
        // All three button states must load a picture, not only the normal one.
        for (const char* state : {"normalimage", "hotimage", "pushedimage"}) {
            const SkinImage picture = card->image(QString::fromLatin1(state));
            const QPixmap pixels = picture.pixmap();
            ASSERT_FALSE(pixels.isNull()) << position << " " << state;
            EXPECT_EQ(picture.dest().size(), pixels.size()) << position << " " << state;
            EXPECT_TRUE(card->widget()->rect().contains(picture.dest()))
                << position << " " << state;
        }
    }
}

// The names of the controls Tab reaches from the one with the focus, `steps` times.
QStringList tabWalk(CMainWnd& window, int steps) {
    QStringList names;
    for (int step = 0; step < steps; ++step) {
        // The focus is recorded before Tab is pressed, so the first name is the starting control.
        // Names are object names, so the skin's control names must be set as object names.
        QWidget* focus = QApplication::focusWidget();
        names << (focus ? focus->objectName() : QStringLiteral("(none)"));
        // With no focus widget, Tab is sent to the window itself, and the walk records "(none)".
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&window), Qt::Key_Tab);
    }
    return names;
}

TEST(MainWindowTest, TabWalksTabsThenCaptionButtonsThenCards) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Clicking all three cards shows all three device tabs. The pad, clicked last, leaves its page
    // shown, and that page's first control ends the expected walk.
    for (int card = 0; card < 3; ++card)
        click(window, QStringLiteral("btn_display%1").arg(card));
    // Events are pumped so the clicks' layout and page changes are done before focus is set.
    pumpEvents(20);
    window.findControl(QStringLiteral("btn_console"))->widget()->setFocus(Qt::TabFocusReason);
    // After the cards comes the page shown: the pad's, whose first control is its mode list.
    // The version window's button is in the caption; the updater's is not (none is installed).
    const QStringList wanted = {
        "btn_console",      "btn_Mac",      "btn_Null",          "btn_kb",    "btn_pad",
        "modal_popwnd_btn", "btn_set",      "btn_min",           "btn_close", "btn_display0",
        "btn_display1",     "btn_display2", "btn_PadLed_LedMode"};
    EXPECT_EQ(tabWalk(window, int(wanted.size())), wanted);
}

// Each case names the control focused, the key pressed and the expected state. A new fixture per
// case keeps a minimised or hidden window from carrying into the next case.
TEST(MainWindowTest, ReturnOrSpaceOnAFocusedControlPressesOnlyIt) {
    struct Case {
        const char* control;
        Qt::Key key;
        int tabKind;    // the device tab shown afterwards
        bool minimized; // only btn_min minimises
        bool visible;   // only btn_close hides (and, without a tray, ends the program)
    };
    for (const Case& c : {Case{"btn_display1", Qt::Key_Return, TabKeyboard, false, true},
                          Case{"btn_display2", Qt::Key_Space, TabPad, false, true},
                          Case{"btn_Mac", Qt::Key_Return, TabNone, false, true},
                          Case{"btn_min", Qt::Key_Return, TabNone, true, true},
                          Case{"btn_min", Qt::Key_Space, TabNone, true, true},
                          Case{"btn_close", Qt::Key_Return, TabNone, false, false}}) {
        UiFixture ui;
        CMainWnd& window = ui.open();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The spy counts exitRequested, so a case can tell the program's end from the window only
        // hiding.
        QSignalSpy exits(&window, &CMainWnd::exitRequested);
        QWidget* control = window.findControl(QString::fromLatin1(c.control))->widget();
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, c.key);
        pumpEvents(20);
        const std::string label = std::string(c.control) + " " + std::to_string(c.key);
        EXPECT_EQ(window.currentTabKind(), c.tabKind) << label;
        EXPECT_EQ(window.isMinimized(), c.minimized) << label;
        EXPECT_EQ(window.isVisible(), c.visible) << label;
        // An exit is expected exactly when the window ends up hidden, which only btn_close does
        // here.
        EXPECT_EQ(exits.count(), c.visible ? 0 : 1) << label;
        // The pages heard that control last (the home page takes everything while it is shown).
        const std::string_view name(c.control);
        // The macro tab reports to the macro page; for the other TabNone cases the home page,
        // still shown, must have heard the pressed control.
        if (name == "btn_Mac") {
            EXPECT_EQ(window.macroPage().lastNotification().senderName, QStringLiteral("btn_Mac"));
        } else if (c.tabKind == TabNone) {
            // The focus moving on as the window hides is no press.
            const SkinNotify& heard = window.homePage().lastNotification();
            if (heard.type != QLatin1String(notify::SetFocus) &&
                heard.type != QLatin1String(notify::KillFocus)) {
                EXPECT_EQ(heard.senderName, QString::fromLatin1(c.control)) << label;
            }
        }
    }
}

TEST(MainWindowTest, NewlyPluggedMouseBecomesTheSelectedMouse) {
    // The second mouse is created unplugged, so only one card shows at the start.
    UiFixture ui(
        {simDevice(0x1441, "Tavro_Quenra-Rum1"), simDevice(0x1441, "Tavro_Quenra-Rum2", false)});
    CMainWnd& window = ui.open();
    const int first = deviceIndex(window, "Tavro_Quenra-Rum1");
    const int second = deviceIndex(window, "Tavro_Quenra-Rum2");
    EXPECT_EQ(window.selectedDevice(TabMouse), first);
    EXPECT_EQ(window.barPositions().size(), 1u);

    ui.backend.plug(1);
    // The device change name is built from the vendor id, the product id and the backend's read
    // path of device 1, the form the window matches on arrival and removal.
    const std::string name = deviceInterfaceName(FamilyVendorId, 0x1441, ui.backend.readPath(1));
    // OnDeviceChange returns true when it handled the event. The new mouse takes the bar's second
    // slot and becomes the selected mouse; removing it hands the selection back to the first.
    EXPECT_TRUE(window.OnDeviceChange(DeviceChangeEvent::Arrival, name));
    EXPECT_EQ(window.barPositions().size(), 2u);
    EXPECT_EQ(window.selectedDevice(TabMouse), second);

    ui.backend.unplug(1);
    EXPECT_TRUE(window.OnDeviceChange(DeviceChangeEvent::Removal, name));
    EXPECT_EQ(window.barPositions().size(), 1u);
    EXPECT_EQ(window.selectedDevice(TabMouse), first);
}

TEST(MainWindowTest, AKeyboardPluggedInLeavesTheShownKeyboardTheWriteTarget) {
    UiFixture ui(
        {simDevice(0x2351, "Tavro_Quenra-Sel1"), simDevice(0x2351, "Tavro_Quenra-Sel2", false)});
    CMainWnd& window = ui.open();
    click(window, QStringLiteral("btn_display0"));
    const int shown = deviceIndex(window, "Tavro_Quenra-Sel1");
    ASSERT_EQ(window.shownDevice(), shown);
    // A second keyboard arriving must not move the shown page or the write handle away from the
    // keyboard being edited.
    ui.backend.plug(1);
    EXPECT_TRUE(
        window.OnDeviceChange(DeviceChangeEvent::Arrival,
                              deviceInterfaceName(FamilyVendorId, 0x2351, ui.backend.readPath(1))));
    EXPECT_EQ(window.barPositions().size(), 2u);
    EXPECT_EQ(window.shownDevice(), shown);
    EXPECT_EQ(CurrentWriteHandle().get(), window.catalogue().DeviceList[shown].WriteHandle);
}

TEST(MainWindowTest, ShownDeviceLeavingReturnsToHome) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    click(window, QStringLiteral("btn_display1"));
    ASSERT_EQ(window.currentTabKind(), TabKeyboard);
    // The device behind the shown keyboard tab leaves: its tab hides, the window returns home and
    // the bar drops from three cards to two.
    ui.backend.unplug(1);
    EXPECT_TRUE(
        window.OnDeviceChange(DeviceChangeEvent::Removal,
                              deviceInterfaceName(FamilyVendorId, 0x2351, ui.backend.readPath(1))));
    EXPECT_FALSE(window.findControl(QStringLiteral("btn_kb"))->isControlVisible());
    EXPECT_EQ(window.find<SkinTabLayout>(QStringLiteral("tab_main"))->currentSel(), PageHome);
    EXPECT_EQ(window.barPositions().size(), 2u);
}

TEST(MainWindowTest, CloseHidesToTheTrayAndOnlyExitEnds) {
    UiFixture ui;
    // open(true) gives a tray icon, so btn_close only hides the window.
    CMainWnd& window = ui.open(true);
    ASSERT_TRUE(window.hasTray());
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    click(window, QStringLiteral("btn_close"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(exits.count(), 0);
    // The tray menu's show item brings the window back, and only its exit item emits
    // exitRequested, once, and removes the tray.
    window.onMenuItem(QStringLiteral("show"));
    EXPECT_TRUE(window.isVisible());
    window.onMenuItem(QStringLiteral("exit"));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_FALSE(window.hasTray());
}

TEST(MainWindowTest, WithoutATrayClosingEndsTheProgram) {
    UiFixture ui;
    CMainWnd& window = ui.open(false);
    ASSERT_FALSE(window.hasTray());
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    // Without a tray, a plain close emits exitRequested once.
    window.close();
    EXPECT_EQ(exits.count(), 1);
}

TEST(MainWindowTest, LanguageOutsideTheTableShowsEnglishAndWritesNothing) {
    const std::string settings = "[Set]\nLanguage=99\nDpiPopEn=0\n";
    UiFixture ui(demoDevices(), settings);
    CMainWnd& window = ui.open();
    // The stored index 99 is kept as it is, while every text, including the window title, falls
    // back to English.
    EXPECT_EQ(window.languageIndex(), 99);
    EXPECT_EQ(window.findControl(QStringLiteral("lab_PublicLed_title"))->text(),
              QStringLiteral("One effect for all devices"));
    EXPECT_EQ(window.findControl(QStringLiteral("btn_Mac"))->text(), QStringLiteral("Macros"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Varnix"));
    // Startup with an index outside the table rewrites nothing: Set.ini stays byte for byte as
    // written.
    EXPECT_EQ(readTextFile(ui.root() / "Set.ini"), settings);
    // The settings menu marks English as the language shown.
    auto menu = window.buildSettingsMenu();
    ASSERT_TRUE(menu);
    auto* english = menu->findChild<QAction*>(QStringLiteral("lan_en"));
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(english->isChecked());
    // The menu holds at least 25 actions, counting the language items and the other settings.
    EXPECT_EQ(menu->findChildren<QAction*>().size() >= 25, true);
}

TEST(MainWindowTest, ChoosingTheActiveLanguageWritesNothingAnotherSwitchesTexts) {
    const std::string settings = "[Set]\nLanguage=1\nDpiPopEn=0\n";
    UiFixture ui(demoDevices(), settings);
    CMainWnd& window = ui.open();
    // Choosing the language already active returns false and writes nothing.
    EXPECT_FALSE(window.SelectLanguage(QStringLiteral("LAN_EN")));
    EXPECT_EQ(readTextFile(ui.root() / "Set.ini"), settings);
    // The mouse page has had one language change, from startup; the refused switch added none, and
    // the real switch below makes it 2.
    EXPECT_EQ(window.mousePage().languageChanges(), 1);

    // The Chinese menu item switches to index 0, stores Language=0 and re-labels the home page's
    // title in Chinese.
    window.onMenuItem(QStringLiteral("lan_cn"));
    EXPECT_EQ(window.languageIndex(), 0);
    EXPECT_NE(readTextFile(ui.root() / "Set.ini").find("Language=0"), std::string::npos);
    EXPECT_EQ(window.findControl(QStringLiteral("lab_PublicLed_title"))->text(),
              QString::fromUtf8("所有设备，同一灯效"));
    EXPECT_EQ(window.mousePage().languageChanges(), 2);
}

TEST(MainWindowTest, EachLanguageSetsItsFaceAndSizesFromTheSkinsFonts) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    // Font 0 from the skin is the reference: Thai takes its own face at a larger pixel size, and
    // German must return to the skin's size.
    const QFont skinFont = window.manager().font(0);
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_th")));
    EXPECT_EQ(window.manager().font(0).family(), QStringLiteral("Noto Sans Thai UI"));
    EXPECT_GT(window.manager().font(0).pixelSize(), skinFont.pixelSize());
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_de")));
    EXPECT_EQ(window.manager().font(0).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(window.manager().font(0).pixelSize(), skinFont.pixelSize()) << "Thai's size stayed";
}

TEST(MainWindowTest, AWidthOfOneLanguageDoesNotStayForTheNext) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    SkinControl* tab = window.findControl(QStringLiteral("btn_console"));
    ASSERT_NE(tab, nullptr);
    // The skin's fixed width of the Home tab is recorded to prove that a language's widening is
    // undone by the next language.
    const int skinWidth = tab->fixedWidth();
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_tu")));
    ASSERT_NE(tab->fixedWidth(), skinWidth) << "Turkish no longer widens the Home tab";
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_de")));
    EXPECT_EQ(tab->fixedWidth(), skinWidth);
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_tu")));
    // Selecting Turkish while it is active returns false, so the width set by the first Turkish
    // switch is the one English must undo.
    EXPECT_FALSE(window.SelectLanguage(QStringLiteral("lan_tu"))); // the same one: nothing to do
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_en")));
    EXPECT_EQ(tab->fixedWidth(), skinWidth);
}

TEST(MainWindowTest, TheAutostartItemWritesAndRemovesTheEntryAndShowsWhyItCannot) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    TempDir config;
    // XDG_CONFIG_HOME points at a temporary folder, so the entry goes to autostart/varnix.desktop
    // inside it.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().string());
    const std::filesystem::path entry = config / "autostart/varnix.desktop";
    // The menu is rebuilt on each call, so the checkmark reflects the state on disk at that
    // moment.
    auto checked = [&window] {
        auto menu = window.buildSettingsMenu();
        auto* item = menu ? menu->findChild<QAction*>(QStringLiteral("autostart")) : nullptr;
        return item && item->isCheckable() && item->isChecked();
    };
    EXPECT_FALSE(checked());
    window.onMenuItem(QStringLiteral("autostart"));
    ASSERT_TRUE(std::filesystem::exists(entry));
    // The entry starts the program's own executable with --hidden.
    EXPECT_NE(readTextFile(entry).find(QCoreApplication::applicationFilePath().toStdString() +
                                       " --hidden"),
              std::string::npos);
    EXPECT_TRUE(checked());
    // A second toggle removes the file and clears the checkmark.
    window.onMenuItem(QStringLiteral("autostart"));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(checked());

    // The folder cannot be made: the user is told, with the reason.
    std::vector<PopupRequest> shown;
    // The responder captures each popup instead of showing it and answers 0. It is cleared
    // afterwards, so later tests show popups again.
    PopupService::setResponder([&shown](const PopupRequest& request) {
        shown.push_back(request);
        return 0;
    });
    // A regular file stands where the config folder should be, so the autostart folder cannot be
    // created under it.
    writeTextFile(config / "blocked", "a file where a folder should be");
    ScopedEnvironment blocked("XDG_CONFIG_HOME", (config / "blocked").string());
    window.onMenuItem(QStringLiteral("autostart"));
    PopupService::setResponder({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("The setting to start Varnix")))
        << shown[0].text.toStdString();
    EXPECT_FALSE(checked());
}

TEST(MainWindowTest, DpiPopupItemFlipsAndStoresTheFlag) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.onMenuItem(QStringLiteral("dpipopck"));
    EXPECT_TRUE(window.settings().dpiPopupEnabled());
    EXPECT_NE(readTextFile(ui.root() / "Set.ini").find("DpiPopEn=1"), std::string::npos);
}

TEST(MainWindowTest, ASettingsFileThatDoesNotReadIsSaidOnceAndNeverWritten) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    };
    // The two cases make Set.ini unreadable: one removes all its permission bits, the other
    // replaces it with a folder that holds a file, so that nothing inside is touched.
    const Case cases[] = {
        {"no permission", [](const std::filesystem::path& f) { ::chmod(f.c_str(), 0); }},
        {"a folder",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
             writeTextFile(f / "inside", "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file asks for Language=4 and DPI popups on, but neither can be read once make has
        // run.
        UiFixture ui(demoDevices(), "[Set]\nLanguage=4\nDpiPopEn=1\n");
        const std::filesystem::path file = ui.root() / "Set.ini";
        c.make(file);
        // Popups records the window's popup requests from here on, so exactly one must come from
        // startup.
        Popups popups;
        FilePermissionsApply asUser;
        CMainWnd& window = ui.open();
        ASSERT_EQ(popups.requests.size(), 1u);
        // In the language of a missing file (Chinese), naming the file.
        EXPECT_TRUE(popups.shown(QString::fromUtf8("无法读取设置文件")));
        EXPECT_TRUE(popups.shown(QString::fromStdString(file.string())));
        // The settings menu works in memory and writes nothing, and says nothing more.
        window.onMenuItem(QStringLiteral("dpipopck"));
        // Changes still apply in memory, and a later language switch works, yet no second popup
        // appears.
        EXPECT_TRUE(window.settings().dpiPopupEnabled());
        ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_en")));
        EXPECT_EQ(window.findControl(QStringLiteral("btn_Mac"))->text(), QStringLiteral("Macros"));
        EXPECT_EQ(popups.requests.size(), 1u);
        // For the folder case the inner file must be intact; for the unreadable case, permissions
        // are restored only to read back the unchanged original.
        if (std::filesystem::is_directory(file)) {
            EXPECT_EQ(readTextFile(file / "inside"), "kept");
        } else {
            ::chmod(file.c_str(), 0644);
            EXPECT_EQ(readTextFile(file), "[Set]\nLanguage=4\nDpiPopEn=1\n");
        }
    }
}

TEST(MainWindowTest, ASettingThatCannotBeSavedIsShownWithTheFile) {
    const std::string settings = "[Set]\nLanguage=1\nDpiPopEn=0\n";
    // false makes Set.ini read-only, and true makes its folder read-only (0555), so the write
    // fails either way.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        UiFixture ui(demoDevices(), settings);
        const std::filesystem::path file = ui.root() / "Set.ini";
        CMainWnd& window = ui.open();
        // Popups starts after the window opens, so only the three failed saves below count.
        Popups popups;
        ::chmod(folder ? ui.root().c_str() : file.c_str(), 0555);
        {
            // The three actions each try to save: the DPI flag, the update check and a switch to
            // German.
            FilePermissionsApply asUser;
            window.onMenuItem(QStringLiteral("dpipopck"));
            window.onMenuItem(QStringLiteral("updatecheck"));
            ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_de")));
        }
        ::chmod(ui.root().c_str(), 0755);
        ::chmod(file.c_str(), 0644);
        // One box for each setting, each naming the file, the last in the language just chosen.
        ASSERT_EQ(popups.requests.size(), 3u);
        // Every message names the file. The first is in English, the starting language, and the
        // third, raised by the switch, is already in German.
        for (const PopupRequest& request : popups.requests)
            EXPECT_TRUE(request.text.contains(QString::fromStdString(file.string())))
                << request.text.toStdString();
        EXPECT_TRUE(popups.requests[0].text.startsWith(QStringLiteral("The setting could not")));
        EXPECT_TRUE(popups.requests[2].text.startsWith(QStringLiteral("Die Einstellung konnte")));
        // The flag keeps its new value for this run even though the file still holds the old
        // settings.
        EXPECT_TRUE(window.settings().dpiPopupEnabled()); // kept for this run
        EXPECT_EQ(readTextFile(file), settings);
    }
}

TEST(MainWindowTest, ABrokenLanguageFileShowsEnglishTextsAndIsNamedOnce) {
    struct Case {
        const char* file;
        int language;
        void (*make)(const std::filesystem::path&);
    };
    // Three ways a language file fails: German cut before its [Keyboard] section, English with all
    // its permission bits removed, and French replaced by a folder.
    const Case cases[] = {
        // Cut short: the keyboard's messages and the key functions are gone.
        {"lan_de.ini", 4,
         [](const std::filesystem::path& f) {
             const std::string text = readTextFile(f);
             writeTextFile(f, text.substr(0, text.find("[Keyboard]")));
         }},
        {"lan_en.ini", 1, [](const std::filesystem::path& f) { ::chmod(f.c_str(), 0); }},
        {"lan_fr.ini", 2,
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts in the language whose file the case breaks.
        UiFixture ui(demoDevices(), "[Set]\nLanguage=" + std::to_string(c.language) + "\n");
        const std::filesystem::path file = ui.root() / "Language" / c.file;
        c.make(file);
        Popups popups;
        FilePermissionsApply asUser;
        CMainWnd& window = ui.open();
        // No raw key anywhere the window looks one up.
        EXPECT_EQ(window.messageText(QStringLiteral("FullKeyWarn")).isEmpty(), false);
        EXPECT_NE(window.messageText(QStringLiteral("FullKeyWarn")), QStringLiteral("FullKeyWarn"));
        EXPECT_NE(window.messageText(QStringLiteral("Json Warn")), QStringLiteral("Json Warn"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Varnix"));
        // Told once, in English, naming the file.
        ASSERT_EQ(popups.requests.size(), 1u);
        // One popup, titled Error, starts with the English sentence and names the broken file's
        // path.
        EXPECT_TRUE(popups.requests[0].text.startsWith(QStringLiteral("The language file ")));
        EXPECT_TRUE(popups.shown(QString::fromStdString(file.string())));
        EXPECT_EQ(popups.requests[0].title, QStringLiteral("Error"));
    }
}

TEST(MainWindowTest, PageMessagesReachTheirPages) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.sendMessage(2034, 2, 1); // keyboard page, operation 1
    EXPECT_EQ(window.keyboardPage().lastNotification().type, QStringLiteral("WM_DeviceConfig"));
    window.sendMessage(2025, 4, 0); // colour picker for the home page
    EXPECT_EQ(window.homePage().lastNotification().type, QStringLiteral("popcolor_ok"));
    const int before = window.mousePage().notificationCount();
    // A page number no page has is consumed without notifying the mouse page.
    window.sendMessage(2025, 9, 0); // no such page: consumed
    EXPECT_EQ(window.mousePage().notificationCount(), before);
    // postMessage is queued, so events are pumped before the mouse page's count of device messages
    // can reach 1.
    window.postMessage(2031, 0x102, 0);
    pumpEvents(20);
    EXPECT_EQ(window.mousePage().deviceMessages(), 1);
}

TEST(MainWindowTest, DpiKeyOnTheMouseStoresTheStageAndShowsThePopup) {
    UiFixture ui(demoDevices(), "[Set]\nLanguage=1\nDpiPopEn=1\n");
    CMainWnd& window = ui.open();
    const std::filesystem::path config = ui.root() / "MouseKorv/MouseA/Config/MouseConfig.json";
    // Key 6 is button 5, which switches the DPI stage; the model holds the long-hold switch on.
    ui.backend.injectInputReport(0, {6, 240 + 6, 0x80 | 3});
    // The configuration is written after the report is handled, so the file is polled for up to
    // 3000 ms until it holds "cruseldpi": 3.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000 &&
           readTextFile(config).find("\"cruseldpi\": 3") == std::string::npos)
        pumpEvents(20);
    EXPECT_NE(readTextFile(config).find("\"cruseldpi\": 3"), std::string::npos);
    // The mouse's page is not shown: the stored stage and the mouse's name in the DPI notice.
    ASSERT_NE(window.dpiPopup(), nullptr);
    // The DPI popup is polled until shown, since it appears after the report is handled.
    QTRY_VERIFY_WITH_TIMEOUT(window.dpiPopup()->isVisible(), 3000);
    // The stored stage 3 is shown as level 4, together with the mouse's name, even though the
    // mouse's page is not open.
    EXPECT_EQ(window.dpiPopup()->findControl(QStringLiteral("dpilevel"))->text(),
              QStringLiteral("4"));
    EXPECT_EQ(window.dpiPopup()->findControl(QStringLiteral("dev_name"))->text(),
              QStringLiteral("Tavro_Quenra-Rum1"));
}

} // namespace
} // namespace varnix::test
