// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page on the main window: recording, renames, limits, group files, bound macros.
#include "macro/MacroPage.h"

#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinEdit.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinTree.h"
#include "app/skin/SkinTreeNode.h"
#include "macro/CPopMacroSetWnd.h"
#include "macro/KeyNameProvider.h"
#include "macro/MacroFileCache.h"
#include "tests/app/UiFixture.h"
#include "tests/support/QtWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

// Fixture that opens the main window on the macro page and gives each test helpers to click skin
// controls by name, pick tree nodes, and feed key events the way X11 delivers them.
class MacroPageTest : public ::testing::Test {
protected:
    // Each test starts with the macro tab clicked and events pumped; the assertion stops the test
    // at once if the page did not build its controls.
    void SetUp() override {
        window = &ui.open();
        click(QStringLiteral("btn_Mac"));
        pumpEvents(20);
        ASSERT_TRUE(page().isBuilt());
    }
    // Responders are static and the lambdas set in tests capture locals by reference, so both are
    // cleared here before those locals go out of scope and before the next test runs.
    void TearDown() override {
        FileDialogService::setResponder({});
        CPopMacroSetWnd::setResponder({});
    }
    // The window hands back its macro page through a base reference; the cast gives access to the
    // macro page's own members.
    MacroPage& page() { return static_cast<MacroPage&>(window->macroPage()); }
    // The store reached through the page's model is the in-memory one the page edits and saves;
    // reloaded() reads the file on disk instead.
    MacroStore& store() { return page().model().store(); }
    // Finds a control by its skin name and sends a left click to its widget; a missing name fails
    // the test and prints the name.
    void click(const QString& name) {
        SkinControl* control = window->findControl(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        QTest::mouseClick(control->widget(), Qt::LeftButton);
    }
    SkinTree* tree() { return window->find<SkinTree>(QStringLiteral("tre_Macro_GroupDisplay")); }
    SkinList* items() { return window->find<SkinList>(QStringLiteral("list_Macro_KeyDisplay")); }
    // Clicks the tree node of macro m of group g.
    void selectMacro(int g, int m) {
        // Turns the group and macro numbers into a row of the flat tree; a negative index means
        // the model has no such node.
        const int index = page().model().treeIndexOf(g, m);
        ASSERT_GE(index, 0);
        auto* node = dynamic_cast<SkinTreeNode*>(tree()->itemAt(index));
        ASSERT_NE(node, nullptr);
        // Clicks a point inside the node's widget, then pumps events so the page can react to the
        // selection before the test looks at it.
        QTest::mouseClick(node->widget(), Qt::LeftButton, {}, QPoint(60, 10));
        pumpEvents(10);
    }
    // A key event to the window that grabs the keyboard, 10 ms after the one before unless
    // `sameTime` (as X11 stamps an auto-repeat pair).
    void key(QEvent::Type type, Qt::Key qtKey, int evdev, bool sameTime = false) {
        // While recording or capturing, the page grabs the keyboard, so events go to the grabber
        // rather than the focus widget; with no grabber the helper fails instead of dropping the
        // key.
        QWidget* grabber = QWidget::keyboardGrabber();
        ASSERT_NE(grabber, nullptr) << "nothing grabs the keyboard";
        // The native scan code is the evdev code plus 8, as X11 numbers keys; virtual key and
        // native modifiers are left at 0.
        QKeyEvent event(type, qtKey, Qt::NoModifier, quint32(evdev + 8), 0, 0);
        if (!sameTime)
            keyTime_ += 10;
        // Timestamps start at 1010 and step by 10 ms, so recorded delays can be worked out from
        // the call order.
        event.setTimestamp(keyTime_);
        QApplication::sendEvent(grabber, &event);
    }
    // A key held down long enough to repeat, as X11 delivers it: release/press pairs.
    void holdKey(Qt::Key qtKey, int evdev, int repeats) {
        // Sends one press and then `repeats` release/press pairs with equal stamps; it sends no
        // final release, so the caller ends the hold itself.
        key(QEvent::KeyPress, qtKey, evdev);
        for (int i = 0; i < repeats; ++i) {
            key(QEvent::KeyRelease, qtKey, evdev);
            key(QEvent::KeyPress, qtKey, evdev, true);
        }
    }
    // A key sent to the widget with the focus, as a keyboard user types it.
    void type(Qt::Key qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Unlike key(), this goes to the widget with the focus through QTest, as real typing
        // would, and fails if nothing has the focus.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, qtKey, modifiers);
    }
    SkinCheckBox* recordBox() {
        return window->find<SkinCheckBox>(QStringLiteral("btn_Macro_Record"));
    }
    // Starts at 1000; key() adds 10 before each event unless it is the second half of a repeat
    // pair.
    unsigned long keyTime_ = 1000;
    // Loads a fresh store from the fixture's root so the checks see what the page wrote to disk,
    // not its in-memory state; a failed load is reported but the empty store is still returned.
    MacroStore reloaded() {
        MacroStore again(ui.root());
        EXPECT_TRUE(again.LoadMacroFile());
        return again;
    }

    // The fixture owns the window; `window` points into it and is set in SetUp.
    UiFixture ui;
    CMainWnd* window = nullptr;
};

// The shipped file holds one group of three macros, so the tree shows four nodes: the group plus
// one per macro.
TEST_F(MacroPageTest, TheShippedGroupIsShownAndAMacroShowsItsItems) {
    ASSERT_EQ(store().groups.size(), 1u);
    EXPECT_EQ(tree()->count(), 4);
    selectMacro(0, 0);
    EXPECT_EQ(page().model().selectedMacro(), 0);
    EXPECT_EQ(items()->count(), 4);
}

// Traced: A is pressed at 1010 and repeats 40 times up to 1410; Tab goes down at 1420 and up at
// 1430; A is released at 1440. The 80 repeat events leave no items, so four items remain: A down,
// Tab down, Tab up, A up.
TEST_F(MacroPageTest, RecordingTakesKeysTabIncludedButNeitherRepeatsNorMouseClicks) {
    Popups popups;
    selectMacro(0, 1);
    click(QStringLiteral("btn_Macro_Record"));
    pumpEvents(10);
    ASSERT_TRUE(page().isRecording());
    EXPECT_TRUE(recordBox()->getCheck());
    // Tab would normally move the focus; while recording it must be taken as a key, which the
    // check against this widget proves.
    QWidget* focusBefore = QApplication::focusWidget();
    // A held for a while: X11 sends its repeats as release/press pairs.
    holdKey(Qt::Key_A, 30, 40);
    pumpEvents(15);
    key(QEvent::KeyPress, Qt::Key_Tab, 15);
    key(QEvent::KeyRelease, Qt::Key_Tab, 15);
    key(QEvent::KeyRelease, Qt::Key_A, 30);
    EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "Tab moved the focus";
    // The list is filled asynchronously, so the count is polled until it reaches four rows.
    QTRY_COMPARE(items()->count(), 4);
    // A click on the item list is not recorded: it ends the recording, which keeps its items.
    QTest::mouseClick(items()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    pumpEvents(10);
    EXPECT_FALSE(page().isRecording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(recordBox()->getCheck());
    EXPECT_EQ(items()->count(), 4);

    // Read back from disk, so this also checks that ending the recording saved the macro.
    const MacroData data = reloaded().groups[0].macros[1].data;
    ASSERT_EQ(data.num, 4);
    // Values follow the press order traced above: the first and last items carry A's value, the
    // middle two Tab's; state 1 is a press and 2 a release.
    const std::uint8_t values[] = {0x04, 0x2B, 0x2B, 0x04};
    const std::uint8_t states[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.macVal[i], values[i]);
        EXPECT_EQ(data.macSta[i], states[i]);
        EXPECT_LT(data.macDly[i], 60000);
    }
    // A went down at 1010 and Tab at 1420, so the pause after the first item stays well above 10
    // ms even though the repeats in between were dropped.
    EXPECT_GE(data.macDly[0], 10) << "the pause after A was kept";
    EXPECT_EQ(data.macDly[3], 20);
    EXPECT_EQ(data.macRpt, 1);
    EXPECT_TRUE(popups.requests.empty());
}

TEST_F(MacroPageTest, AKeyboardUserStartsAndStopsARecordingWithTheStopChordWhichIsNotRecorded) {
    Popups popups;
    selectMacro(0, 1);
    // Kept to show that a recording stopped before any key leaves the stored macro exactly as it
    // was.
    const MacroData before = store().groups[0].macros[1].data;
    SkinControl* hint = window->findControl(QStringLiteral("lab_Macro_RecordHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isControlVisible());

    // Started with Space on the record box, ended at once with the chord: nothing recorded,
    // the macro is as it was.
    recordBox()->widget()->setFocus();
    type(Qt::Key_Space);
    ASSERT_TRUE(page().isRecording());
    EXPECT_TRUE(hint->isControlVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Ctrl+Shift+Esc")))
        << hint->text().toStdString();
    // Ctrl, Shift and Escape pressed in turn form the stop chord; none of them reach the macro, so
    // the saved data equals `before`.
    key(QEvent::KeyPress, Qt::Key_Control, 29);
    key(QEvent::KeyPress, Qt::Key_Shift, 42);
    key(QEvent::KeyPress, Qt::Key_Escape, 1);
    EXPECT_FALSE(page().isRecording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(hint->isControlVisible());
    // Ending the recording gives the focus back to the record box, so a keyboard user can start
    // again from the same place.
    EXPECT_EQ(QApplication::focusWidget(), recordBox()->widget());
    EXPECT_EQ(reloaded().groups[0].macros[1].data, before);
    EXPECT_EQ(items()->count(), int(before.num));

    // Started with Enter: Ctrl+B is recorded, the chord (Ctrl still held) is not, and Ctrl is
    // let go at the end.
    QTest::keyPress(recordBox()->widget(), Qt::Key_Return);
    ASSERT_TRUE(page().isRecording());
    key(QEvent::KeyRelease, Qt::Key_Return, 28); // the release of the key that started it
    key(QEvent::KeyPress, Qt::Key_Control, 29);
    // Ctrl is still held when Shift and Escape follow, so the page has to add Ctrl's release
    // itself when the chord ends the recording.
    holdKey(Qt::Key_B, 48, 5);
    key(QEvent::KeyRelease, Qt::Key_B, 48);
    // This Shift uses a different evdev code from the first chord's, and the chord is still
    // recognised.
    key(QEvent::KeyPress, Qt::Key_Shift, 54);
    key(QEvent::KeyPress, Qt::Key_Escape, 1);
    EXPECT_FALSE(page().isRecording());
    const MacroData data = reloaded().groups[0].macros[1].data;
    ASSERT_EQ(data.num, 4);
    // By order: Ctrl down, B down, B up, Ctrl up; the five repeat pairs of B leave no items, and
    // Shift and Escape are not stored.
    const std::uint8_t values[] = {0xE0, 0x05, 0x05, 0xE0};
    const std::uint8_t states[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.macVal[i], values[i]) << i;
        EXPECT_EQ(data.macSta[i], states[i]) << i;
    }
    EXPECT_EQ(data.macDly[3], 20);
    EXPECT_TRUE(popups.requests.empty());
}

TEST_F(MacroPageTest, TheTreeWorksFromTheKeyboard) {
    // The constructor argument is the answer the popups give; 1 accepts the delete question asked
    // later in this test.
    Popups popups(1); // "DelMacro" is answered yes
    selectMacro(0, 1);
    tree()->setFocus();
    ASSERT_TRUE(tree()->hasFocus());
    // F2 renames the selected macro.
    type(Qt::Key_F2);
    // The rename edit lives inside the macro's tree node, so the node is looked up again by group
    // and macro index.
    auto* node = dynamic_cast<SkinTreeNode*>(tree()->itemAt(page().model().treeIndexOf(0, 1)));
    ASSERT_NE(node, nullptr);
    auto* edit = dynamic_cast<SkinEdit*>(node->findSubControl(QStringLiteral("EditMacNode")));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isControlVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit->widget());
    // A non-ASCII name checks that the rename survives saving and reloading as UTF-8.
    edit->setText(QStringLiteral("Einfügen"));
    type(Qt::Key_Return);
    EXPECT_EQ(reloaded().groups[0].macros[1].name, "Einfügen");

    // The menu key and Shift+F10 open the node's menu below it; its entries work by keyboard.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // The focus is set again on each pass because the menu closed at the end of the last pass
        // took it away.
        tree()->setFocus();
        type(modifiers == Qt::NoModifier ? Qt::Key_Menu : Qt::Key_F10, modifiers);
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList names;
        for (QAction* action : menu->actions())
            names << action->objectName();
        EXPECT_TRUE(names.contains(QStringLiteral("marco_rename")))
            << names.join(',').toStdString();
        const QRect nodeRect(node->widget()->mapToGlobal(QPoint(0, 0)), node->widget()->size());
        // The menu's top edge must lie within 2 pixels of the node's bottom, so a keyboard-opened
        // menu appears at the node and not at the mouse.
        EXPECT_LE(std::abs(menu->pos().y() - nodeRect.bottom()), 2)
            << "the menu is not at the node";
        menu->close();
        pumpEvents(5);
        // Closing a popup menu can leave no active window under the test platform, so the window
        // is made active again before the next key.
        QApplication::setActiveWindow(window); // the platform gives it back to the window
    }

    // Delete deletes the selected macro (asking first when it is bound).
    const std::size_t macros = store().groups[0].macros.size();
    selectMacro(0, 1);
    tree()->setFocus();
    ASSERT_TRUE(tree()->hasFocus());
    type(Qt::Key_Delete);
    pumpEvents(5);
    EXPECT_EQ(reloaded().groups[0].macros.size(), macros - 1);
}

TEST_F(MacroPageTest, LeavingThePageEndsTheRecordingAndKeepsIt) {
    selectMacro(0, 0);
    click(QStringLiteral("btn_Macro_Record"));
    // Only a press of B is sent, so switching to the console page must end the recording and save
    // that single item.
    key(QEvent::KeyPress, Qt::Key_B, 48);
    click(QStringLiteral("btn_console"));
    pumpEvents(10);
    EXPECT_FALSE(page().isRecording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // One item: the press of B, with no release, since none was sent before leaving.
    EXPECT_EQ(reloaded().groups[0].macros[0].data.num, 1);
}

TEST_F(MacroPageTest, RecordingAGroupAsksForAMacro) {
    Popups popups;
    // Selecting the group node leaves no macro to record into, so the record click asks the user
    // with the "SelMacro" message and recording does not start.
    selectMacro(0, -1);
    click(QStringLiteral("btn_Macro_Record"));
    pumpEvents(10);
    EXPECT_FALSE(page().isRecording());
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].text, window->messageText(QStringLiteral("SelMacro")));
}

TEST_F(MacroPageTest, RenameToEmptyRestoresTheName) {
    selectMacro(0, 0);
    auto* node = dynamic_cast<SkinTreeNode*>(tree()->itemAt(page().model().treeIndexOf(0, 0)));
    // Simulates choosing the rename entry of the node's context menu: wParam points at the entry's
    // name, which is valid because notify runs before `item` goes out of scope.
    SkinNotify menu;
    menu.type = QStringLiteral("MyMenuClick");
    QString item = QStringLiteral("marco_rename");
    menu.wParam = reinterpret_cast<qintptr>(&item);
    QTest::mouseClick(node->widget(), Qt::RightButton, {}, QPoint(60, 10));
    page().notify(menu);
    auto* edit = dynamic_cast<SkinEdit*>(node->findSubControl(QStringLiteral("EditMacNode")));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isControlVisible());
    // Confirming an empty name hides the edit and keeps the old name both on the node and in the
    // saved file.
    edit->setText(QString());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isControlVisible());
    EXPECT_EQ(node->itemText(), QStringLiteral("Copy"));
    EXPECT_EQ(reloaded().groups[0].macros[0].name, "Copy");
}

TEST_F(MacroPageTest, AFullMacroRefusesTheInsertMenu) {
    Popups popups;
    selectMacro(0, 0);
    // The model fills the current macro to 110 items directly; after that the insert button must
    // show the "Exceed" message instead of opening its menu.
    while (store().current.data.num < 110)
        ASSERT_TRUE(page().model().insertItem(-1, {4, "A", 1, 10}));
    click(QStringLiteral("btn_Macro_InsertKey"));
    pumpEvents(20);
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].text, window->messageText(QStringLiteral("Exceed")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
}

TEST_F(MacroPageTest, TheInsertMenuAndThePopupAddAnItemAfterTheRow) {
    selectMacro(0, 0);
    // Row 1 is selected, and the "insert after" option picked below makes the new item land at row
    // 2.
    items()->selectItem(1, false);
    // Stands in for the item popup: it answers with the request's item changed to a move entry
    // whose text carries two numbers and status 6.
    CPopMacroSetWnd::setResponder([](const MacroItemRequest& request) {
        MacroItemView item = request.item;
        item.text = "[→]:12,[↑]:7";
        item.status = 6;
        return std::optional<MacroItemView>(item);
    });
    SkinNotify menu;
    menu.type = QStringLiteral("MyMenuClick");
    QString after = QStringLiteral("opt_InsertAfter");
    QString move = QStringLiteral("menu_Macro_InsertXY");
    menu.wParam = reinterpret_cast<qintptr>(&after);
    // Two menu notifications in order: the first picks the insert position, the second opens the
    // insert popup that the responder answers.
    page().notify(menu);
    menu.wParam = reinterpret_cast<qintptr>(&move);
    page().notify(menu);
    pumpEvents(10);
    EXPECT_EQ(items()->count(), 5);
    EXPECT_EQ(items()->currentSel(), 2);
    const MacroData data = reloaded().groups[0].macros[0].data;
    // The two numbers in the text come back in extVal, and the item's value is 246 in the saved
    // file.
    EXPECT_EQ(data.macVal[2], 246);
    EXPECT_EQ(data.extVal[2], (MacroExtValue{12, 7}));
}

TEST_F(MacroPageTest, TheItemPopupTakesEscapeAsAKeyAndThenClosesWithIt) {
    selectMacro(0, 0);
    const MacroData before = store().groups[0].macros[0].data;
    bool closed = false;
    // Queued with zero delay so it runs inside the item popup's modal loop, which notify below
    // starts and which does not return until the popup closes.
    QTimer::singleShot(0, [&] {
        CPopMacroSetWnd* popup = CPopMacroSetWnd::shown();
        ASSERT_NE(popup, nullptr) << "no item popup";
        auto* field = dynamic_cast<SkinCheckBox*>(
            popup->findControl(QStringLiteral("chk_Modify_KeyboardValue")));
        ASSERT_NE(field, nullptr);
        field->widget()->setFocus();
        QTest::keyClick(field->widget(), Qt::Key_Space); // armed from the keyboard
        ASSERT_TRUE(popup->capturing());
        // While capturing, Escape is taken as the key for the field instead of closing the popup.
        key(QEvent::KeyPress, Qt::Key_Escape, 1);
        key(QEvent::KeyRelease, Qt::Key_Escape, 1);
        EXPECT_FALSE(popup->capturing());
        EXPECT_EQ(field->text(), QStringLiteral("Escape"));
        // The grab is released asynchronously, so the check polls until no widget holds the
        // keyboard.
        QTRY_COMPARE(QWidget::keyboardGrabber(), nullptr);
        // Listening has ended: Escape now closes the popup.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Either the popup has been removed or it is hidden; both count as closed.
        closed = CPopMacroSetWnd::shown() == nullptr || !popup->isVisible();
    });
    SkinNotify menu;
    menu.type = QStringLiteral("MyMenuClick");
    QString keyboard = QStringLiteral("menu_Macro_InsertKB");
    menu.wParam = reinterpret_cast<qintptr>(&keyboard);
    page().notify(menu);
    pumpEvents(10);
    EXPECT_TRUE(closed) << "Escape did not close the popup once its field had its key";
    // The popup was closed with Escape rather than Apply, so the macro on disk must match the copy
    // taken before it opened.
    EXPECT_EQ(reloaded().groups[0].macros[0].data, before) << "a cancelled popup changed the macro";
}

TEST_F(MacroPageTest, TheRealItemPopupEditsARowWithACapturedKeyAndACutDelay) {
    selectMacro(0, 0);
    auto* row = dynamic_cast<SkinContainer*>(items()->itemAt(1));
    ASSERT_NE(row, nullptr);
    SkinControl* modify = row->findSubControl(QStringLiteral("modify"));
    ASSERT_NE(modify, nullptr);
    bool answered = false;
    // The popup is modal: it is answered from inside its own event loop.
    QTimer::singleShot(0, [&] {
        CPopMacroSetWnd* popup = CPopMacroSetWnd::shown();
        ASSERT_NE(popup, nullptr) << "no item popup";
        auto control = [popup](const char* name) {
            SkinControl* found = popup->findControl(QString::fromLatin1(name));
            EXPECT_NE(found, nullptr) << name;
            return found;
        };
        auto* field = dynamic_cast<SkinCheckBox*>(control("chk_Modify_KeyboardValue"));
        ASSERT_NE(field, nullptr);
        // Sends Key_unknown with only the native scan code, so the field has to name the key from
        // the scan code alone.
        auto keyToGrabber = [](QEvent::Type type, int evdev, unsigned long time) {
            QWidget* grabber = QWidget::keyboardGrabber();
            ASSERT_NE(grabber, nullptr);
            QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, quint32(evdev + 8), 0, 0);
            event.setTimestamp(time);
            QApplication::sendEvent(grabber, &event);
        };
        // Armed by a click: Tab is a key to take here, and the field then stops listening.
        QTest::mouseClick(field->widget(), Qt::LeftButton);
        ASSERT_TRUE(popup->capturing());
        EXPECT_TRUE(field->getCheck());
        // evdev 15 yields "Tab" in the field: taking a key ends capture and unchecks the field in
        // one step.
        keyToGrabber(QEvent::KeyPress, 15, 100);
        EXPECT_FALSE(popup->capturing());
        EXPECT_FALSE(field->getCheck()) << "the field looks armed after taking its key";
        EXPECT_EQ(field->text(), QStringLiteral("Tab"));
        keyToGrabber(QEvent::KeyRelease, 15, 150);
        QTRY_COMPARE(QWidget::keyboardGrabber(), nullptr);
        // Armed from the keyboard (Space on the focused field), then disarmed by a click on it.
        field->widget()->setFocus();
        QTest::keyClick(field->widget(), Qt::Key_Space);
        ASSERT_TRUE(popup->capturing());
        EXPECT_TRUE(field->getCheck());
        // A click on an armed field disarms it without taking a key.
        QTest::mouseClick(field->widget(), Qt::LeftButton);
        EXPECT_FALSE(popup->capturing());
        EXPECT_FALSE(field->getCheck()) << "a disarmed field looks armed";
        // Armed again: B replaces Tab.
        QTest::mouseClick(field->widget(), Qt::LeftButton);
        ASSERT_TRUE(popup->capturing());
        // evdev 48 replaces the Tab taken earlier; after Apply the saved value is 0x05, shown as
        // B.
        keyToGrabber(QEvent::KeyPress, 48, 300);
        keyToGrabber(QEvent::KeyRelease, 48, 350);
        EXPECT_EQ(QApplication::focusWidget(), field->widget()) << "the focus left the field";
        auto* delay = dynamic_cast<SkinEdit*>(control("edit_Motify_Delay"));
        ASSERT_NE(delay, nullptr);
        // The delay edit is cleared and typed into; input of 25000 reads back as 10000, which is
        // also the delay saved.
        delay->setText(QString());
        QTest::keyClicks(delay->widget(), QStringLiteral("25000"));
        EXPECT_EQ(delay->text(), QStringLiteral("10000"));
        // The status button turns the row's press into a release, saved as state 2.
        QTest::mouseClick(control("btn_Motify_Status")->widget(), Qt::LeftButton);
        QTest::mouseClick(control("btn_Motify_Apply")->widget(), Qt::LeftButton);
        answered = true;
    });
    // Clicking the row's modify control opens the real popup modally; the queued lambda answers
    // it, and `answered` shows the lambda reached its end.
    QTest::mouseClick(modify->widget(), Qt::LeftButton);
    pumpEvents(10);
    ASSERT_TRUE(answered);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the popup kept the keyboard";
    const MacroData data = reloaded().groups[0].macros[0].data;
    EXPECT_EQ(data.macVal[1], 0x05) << "B";
    EXPECT_EQ(data.macDly[1], 10000);
    EXPECT_EQ(data.macSta[1], 2) << "the status switch turned the press into a release";
    auto* key =
        dynamic_cast<SkinContainer*>(items()->itemAt(1))->findSubControl(QStringLiteral("key"));
    // The row's key label uses the same name function for the saved value, so the list and the
    // popup agree on the key's name.
    EXPECT_EQ(key->text().toStdString(), keyNameForUsage(0x05));
    EXPECT_EQ(items()->currentSel(), 1);
}

TEST_F(MacroPageTest, SwitchingBetweenLongAndShortMacrosShowsEachOnesRows) {
    selectMacro(0, 0);
    // The first macro is grown to 60 items so that switching between it and the short macro
    // exercises both long and short lists.
    while (store().current.data.num < 60)
        ASSERT_TRUE(page().model().insertItem(-1, {0x1D, "Z", 1, 10}));
    selectMacro(0, 1);
    selectMacro(0, 0);
    ASSERT_EQ(items()->count(), 60);
    items()->selectItem(59, false);
    selectMacro(0, 1);
    // The model's row count for the short macro is what the list must show after the switch.
    const std::size_t shortCount = page().model().listRows().size();
    ASSERT_EQ(items()->count(), int(shortCount));
    // Switching macros clears the list selection, so row 59 of the long macro must not stay
    // selected in the shorter list.
    EXPECT_EQ(items()->currentSel(), -1) << "the selection of the long macro stayed";
    const std::vector<MacroListRow> rows = page().model().listRows();
    // Each row must be visible and show the model's key and delay text, so no row left over from
    // the long macro remains.
    for (int i = 0; i < items()->count(); ++i) {
        auto* row = dynamic_cast<SkinContainer*>(items()->itemAt(i));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->widget()->isVisibleTo(items())) << i;
        EXPECT_EQ(row->findSubControl(QStringLiteral("key"))->text().toStdString(),
                  rows[std::size_t(i)].key)
            << i;
        EXPECT_EQ(row->findSubControl(QStringLiteral("delay"))->text().toStdString(),
                  rows[std::size_t(i)].delay)
            << i;
    }
    selectMacro(0, 0);
    ASSERT_EQ(items()->count(), 60);
    EXPECT_EQ(dynamic_cast<SkinContainer*>(items()->itemAt(59))
                  ->findSubControl(QStringLiteral("key"))
                  ->text()
                  .toStdString(),
              page().model().listRows()[59].key);
}

TEST_F(MacroPageTest, AFullMacroIsShownWholeAndASwitchWhileItFillsLeavesNoneOfItsRows) {
    selectMacro(0, 0);
    // Fills the first macro to MacroSlotCount items, the number the file check after the deletion
    // below is based on.
    while (store().current.data.num < MacroSlotCount)
        ASSERT_TRUE(page().model().insertItem(-1, {0x1D, "Z", 1, 10}));
    const std::vector<MacroListRow> full = page().model().listRows();
    selectMacro(0, 1);
    const std::vector<MacroListRow> other = page().model().listRows();
    // Returns the widget of macro m's tree node in group 0.
    auto nodeOf = [this](int m) {
        return tree()->itemAt(page().model().treeIndexOf(0, m))->widget();
    };
    // Checks row count, visibility and key text against a model snapshot; an ASSERT ends the
    // lambda at the first wrong row.
    auto expectRows = [this](const std::vector<MacroListRow>& rows) {
        ASSERT_EQ(items()->count(), int(rows.size()));
        for (int i = 0; i < items()->count(); ++i) {
            auto* row = dynamic_cast<SkinContainer*>(items()->itemAt(i));
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->widget()->isVisibleTo(items())) << i;
            ASSERT_EQ(row->findSubControl(QStringLiteral("key"))->text().toStdString(),
                      rows[std::size_t(i)].key)
                << i;
        }
    };
    // The full macro, and straight away (before its rows are all there) the short one again.
    QTest::mouseClick(nodeOf(0), Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseClick(nodeOf(1), Qt::LeftButton, {}, QPoint(60, 10));
    // Both clicks are queued before any pumping, so the full macro's list is still being built
    // when the short one is chosen.
    pumpEvents(30);
    expectRows(other);
    selectMacro(0, 0);
    // The full list is built over several event turns, so the count is polled until it matches the
    // model.
    QTRY_COMPARE(items()->count(), int(full.size()));
    expectRows(full);
    // The last row, made after the first paint, is a row like the others.
    items()->selectItem(items()->count() - 1, false);
    click(QStringLiteral("btn_Macro_Delete"));
    pumpEvents(30);
    EXPECT_EQ(items()->count(), int(full.size()) - 1);
    EXPECT_EQ(reloaded().groups[0].macros[0].data.num, MacroSlotCount - 1);

    // Recording into it straight away: the list holds only what is recorded.
    Popups popups;
    selectMacro(0, 1);
    // The full macro is chosen and recording starts at once; the list must then hold only recorded
    // items, none of the full macro's rows.
    QTest::mouseClick(nodeOf(0), Qt::LeftButton, {}, QPoint(60, 10));
    click(QStringLiteral("btn_Macro_Record"));
    ASSERT_TRUE(page().isRecording());
    pumpEvents(30);
    EXPECT_EQ(items()->count(), 0);
    // A second click on the record box ends the recording.
    click(QStringLiteral("btn_Macro_Record"));
    EXPECT_FALSE(page().isRecording());
}

TEST_F(MacroPageTest, TheWindowReadsTheMacroFileAheadAndAgainAfterASave) {
    // The cache is a shared instance; the window fills it with a parse of the macro file in the
    // background.
    MacroFileCache& cache = MacroFileCache::instance();
    const fs::path file = store().filePath;
    QTRY_VERIFY_WITH_TIMEOUT(cache.holds(file), 5000);
    // A rename saves the file; the cache must drop the old parse and read the file again, so the
    // new name shows up there.
    ASSERT_EQ(page().model().renameMacro(0, 0, "Kopie"), "Kopie");
    EXPECT_FALSE(cache.holds(file)) << "the parse of the old file was kept";
    QTRY_VERIFY_WITH_TIMEOUT(cache.holds(file), 5000);
    EXPECT_EQ(cache.read(file)->groups[0].macros[0].name, "Kopie");
}

TEST_F(MacroPageTest, ImportingTwiceGivesTwoGroupsAndExportRoundTrips) {
    Popups popups;
    // Export and both imports use this one path, given by the dialog responder, which also checks
    // the filter and default suffix the page asks for.
    const fs::path file = ui.dir.path() / "Default.Macro.Config";
    FileDialogService::setResponder([&](FileDialogKind, const FileDialogRequest& request) {
        EXPECT_TRUE(request.filter.contains(QStringLiteral("Config Flie(*.Macro.Config)")));
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("Config"));
        return QString::fromStdString(file.string());
    });
    selectMacro(0, -1);
    SkinNotify menu;
    menu.type = QStringLiteral("MyMenuClick");
    QString exportItem = QStringLiteral("group_export");
    QString importItem = QStringLiteral("group_import");
    menu.wParam = reinterpret_cast<qintptr>(&exportItem);
    page().notify(menu);
    ASSERT_TRUE(fs::exists(file));
    menu.wParam = reinterpret_cast<qintptr>(&importItem);
    page().notify(menu);
    // The first import adds a group at index 1; selecting it and importing again adds a second.
    selectMacro(1, -1);
    page().notify(menu);
    EXPECT_TRUE(popups.requests.empty());
    const MacroStore again = reloaded();
    ASSERT_EQ(again.groups.size(), 3u);
    // Both imports take the file's stem and add a counter, giving distinct names and different
    // guids for two copies of the same group.
    EXPECT_EQ(again.groups[1].name, "Default0");
    EXPECT_EQ(again.groups[2].name, "Default1");
    EXPECT_NE(again.groups[1].guid, again.groups[2].guid);
    EXPECT_EQ(again.groups[1].macros, again.groups[0].macros) << "the same macros come back";
    EXPECT_EQ(page().model().selectedGroup(), 2) << "the imported group is selected";
    // Three groups of four nodes each: a group node and its three macros.
    EXPECT_EQ(tree()->count(), 12);
}

TEST_F(MacroPageTest, ABoundMacroAsksBeforeDeletionAndBindingsShow) {
    // A device page records its keys in the store every page shares, then tells (2047).
    MacroStore& device = store();
    // Marks the third macro as bound to one key and saves, as a device page would before posting
    // the message below.
    device.groups[0].macros[2].bindKeyCount = 1;
    device.groups[0].macros[2].bindings["Tavro Sel1"] = {{"KBProfile1", "F5"}};
    device.RebuildDocument();
    ASSERT_TRUE(device.SaveMacroFile());
    // The posted message makes the page read the bindings again; after it the binding panel shows
    // one entry for the bound macro.
    window->postMessage(WM_MacroTakeKeys, PageCodeKeyboard, 0);
    pumpEvents(20);
    selectMacro(0, 2);
    EXPECT_TRUE(window->findControl(QStringLiteral("VLayout_BindKeys_Info"))->isControlVisible());
    EXPECT_EQ(window->find<SkinList>(QStringLiteral("VLayout_BindKeys"))->count(), 1);

    SkinNotify menu;
    menu.type = QStringLiteral("MyMenuClick");
    QString item = QStringLiteral("marco_delete");
    menu.wParam = reinterpret_cast<qintptr>(&item);
    auto* node = dynamic_cast<SkinTreeNode*>(tree()->itemAt(page().model().treeIndexOf(0, 2)));
    {
        // The first attempt is refused with answer 0: a question is asked and the file still holds
        // three macros.
        Popups refuse(0);
        QTest::mouseClick(node->widget(), Qt::RightButton, {}, QPoint(60, 10));
        page().notify(menu);
        ASSERT_EQ(refuse.requests.size(), 1u);
        EXPECT_EQ(refuse.requests[0].kind, PopupKind::Question);
        EXPECT_EQ(reloaded().groups[0].macros.size(), 3u);
    }
    Popups confirm(1);
    QTest::mouseClick(node->widget(), Qt::RightButton, {}, QPoint(60, 10));
    page().notify(menu);
    // Confirmed with answer 1, the bound macro is deleted and the selection moves to the macro
    // before it, index 1.
    EXPECT_EQ(reloaded().groups[0].macros.size(), 2u);
    EXPECT_EQ(page().model().selectedMacro(), 1);
}

} // namespace
} // namespace varnix::test

namespace varnix::test {
namespace {

// The page's layout file places its controls over the skin's places; without it the page says
// so once and works on the skin's places.
TEST(MacroPageLayoutTest, TheLayoutFilePlacesTheControlsAndAMissingOneIsTold) {
    namespace fs = std::filesystem;
    // Each pass builds its own fixture and window, once with a layout file written and once with
    // it removed.
    for (const bool present : {true, false}) {
        UiFixture ui;
        Popups popups;
        const fs::path file = ui.root() / MacroPage::LayoutFile;
        if (present)
            writeTextFile(
                file,
                R"({"Containerinfo": {"containname": "Macro_Main", "width": 942, "height": 423,
                "bkimage": "", "normalimage": "", "overimage": "", "downimage": ""},
                "Controlinfo": [{"type": "button", "ctrlname": "btn_Macro_Delete",
                                 "pos": [300, 56, 150, 32]}]})");
        else
            fs::remove(file);
        CMainWnd& window = ui.open();
        QTest::mouseClick(window.findControl(QStringLiteral("btn_Mac"))->widget(), Qt::LeftButton);
        pumpEvents(20);
        auto& page = static_cast<MacroPage&>(window.macroPage());
        ASSERT_TRUE(page.isBuilt()) << present;
        // Where the skin alone puts the delete button; the layout file moves it to 300,56 and
        // widens it to 150.
        const QRect skinPlace(286, 56, 120, 32);
        EXPECT_EQ(window.findControl(QStringLiteral("btn_Macro_Delete"))->widget()->geometry(),
                  present ? QRect(300, 56, 150, 32) : skinPlace);
        // A missing layout file gives exactly one "Json Warn" popup; a present one gives none.
        ASSERT_EQ(popups.requests.size(), present ? 0u : 1u);
        if (!present) {
            EXPECT_EQ(popups.requests[0].text, window.messageText(QStringLiteral("Json Warn")));
        }
        // The tree is filled in both passes, so a missing layout file does not stop the page from
        // working.
        EXPECT_GT(page.model().treeIndexOf(0, 0), -1) << "the tree is shown either way";
    }
}

// Every control the shipped file names is where the file says.
TEST(MacroPageLayoutTest, TheShippedLayoutFilePlacesEveryControl) {
    UiFixture ui;
    // Reads the layout file the fixture ships and compares each entry with the built page.
    const nlohmann::json file =
        nlohmann::json::parse(readTextFile(ui.root() / MacroPage::LayoutFile));
    CMainWnd& window = ui.open();
    QTest::mouseClick(window.findControl(QStringLiteral("btn_Mac"))->widget(), Qt::LeftButton);
    pumpEvents(20);
    auto& page = static_cast<MacroPage&>(window.macroPage());
    // The page positions exactly as many controls as the file lists, so no entry is ignored and
    // none is added.
    EXPECT_EQ(page.positionedControls().size(), qsizetype(file.at("Controlinfo").size()));
    for (const nlohmann::json& entry : file.at("Controlinfo")) {
        const std::string name = entry.at("ctrlname").get<std::string>();
        SkinControl* control = window.findControl(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        const std::vector<int> pos = entry.at("pos").get<std::vector<int>>();
        // Each entry's pos is x, y, width and height, compared with the widget's geometry.
        EXPECT_EQ(control->widget()->geometry(), QRect(pos[0], pos[1], pos[2], pos[3])) << name;
    }
}

} // namespace
} // namespace varnix::test
