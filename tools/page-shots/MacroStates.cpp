// SPDX-License-Identifier: GPL-3.0-or-later
// Macro page states: selections, the item popup, the tree menus, a long list and a recording.
#include "tools/page-shots/MacroStates.h"

#include "app/CMainWnd.h"
#include "app/LanguageTable.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinTree.h"
#include "macro/CPopMacroSetWnd.h"
#include "macro/KeyNames.h"
#include "macro/MacroData.h"
#include "macro/MacroPage.h"
#include "tools/page-shots/PageShots.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace varnix::shots {
namespace {

const QString Folder = QStringLiteral("macro-states/");
constexpr int LongMacroItems = 50;
// Where a click on a tree node lands: on its text, clear of the fold arrow.
const QPoint NodeTextPoint(60, 10);

class MacroStates {
public:
    explicit MacroStates(ShotSession& session)
        : session_(session), window_(session.window()),
          page_(static_cast<MacroPage&>(session.window().macroPage())) {}

    void run();

private:
    MacroPageModel& model() { return page_.model(); }
    SkinTree* tree() { return window_.find<SkinTree>(QStringLiteral("tre_Macro_GroupDisplay")); }
    SkinList* items() { return window_.find<SkinList>(QStringLiteral("list_Macro_KeyDisplay")); }
    QWidget* nodeWidget(int group, int macro);
    bool select(int group, int macro);
    void shootItemPopup(const char* menuItem, const QString& name);
    void shootTreeMenu(int group, int macro, const QString& name);
    void shootLongMacro(int group, int macro);
    void shootRecording(int group, int macro);

    ShotSession& session_;
    CMainWnd& window_;
    MacroPage& page_;
};

// The menu open now, or null.
QMenu* shownMenu() {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        return popup;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

QWidget* MacroStates::nodeWidget(int group, int macro) {
    SkinTree* nodes = tree();
    const int index = model().treeIndexOf(group, macro);
    SkinControl* node = nodes && index >= 0 ? nodes->itemAt(index) : nullptr;
    return node ? node->widget() : nullptr;
}

bool MacroStates::select(int group, int macro) {
    QWidget* node = nodeWidget(group, macro);
    if (!node) {
        session_.fail(QStringLiteral("%1: no tree node of group %2, macro %3")
                          .arg(Folder)
                          .arg(group)
                          .arg(macro));
        return false;
    }
    QTest::mouseClick(node, Qt::LeftButton, {}, NodeTextPoint);
    if (!waitUntil(
            [&] { return model().selectedGroup() == group && model().selectedMacro() == macro; })) {
        session_.fail(QStringLiteral("%1: a click did not select group %2, macro %3")
                          .arg(Folder)
                          .arg(group)
                          .arg(macro));
        return false;
    }
    return true;
}

// The popup is modal: a timer started before it opens grabs it from inside its own event loop
// and closes it with its Cancel button. A zero timer would be a queued call, and the waits
// nested in it would not see the popup's paints.
void MacroStates::shootItemPopup(const char* menuItem, const QString& name) {
    const QString shot = Folder + name;
    bool ran = false;
    QTimer::singleShot(TimerTurnMs, &window_, [&] {
        ran = true;
        CPopMacroSetWnd* popup = CPopMacroSetWnd::shown();
        if (!popup) {
            session_.fail(shot + QStringLiteral(".png: the item popup did not open"));
            return;
        }
        waitForPaint(popup);
        settle(100);
        session_.save(popup->grab(), shot);
        QPointer<CPopMacroSetWnd> open(popup);
        SkinControl* cancel = popup->findControl(QStringLiteral("btn_Motify_Cancel"));
        if (cancel) {
            QTest::mouseClick(cancel->widget(), Qt::LeftButton);
        } else {
            session_.fail(shot + QStringLiteral(".png: the popup has no btn_Motify_Cancel"));
            popup->close();
        }
        // A popup that stays open would hold the run in its loop.
        QTimer::singleShot(WaitTimeoutMs, &window_, [this, open, shot] {
            if (open && CPopMacroSetWnd::shown() == open) {
                session_.fail(shot + QStringLiteral(".png: Cancel did not close the popup"));
                open->close();
            }
        });
    });
    // The insert menu's item, as the menu hands it to the window.
    window_.onMenuItem(QString::fromLatin1(menuItem));
    if (!waitUntil([&ran] { return ran; }))
        session_.fail(shot + QStringLiteral(".png: the popup's timer never ran"));
    waitUntil([] { return CPopMacroSetWnd::shown() == nullptr; });
}

// The menus are windows of their own, opened without a loop of their own: grabbed once shown,
// closed with Escape.
void MacroStates::shootTreeMenu(int group, int macro, const QString& name) {
    const QString shot = Folder + name;
    QWidget* node = nodeWidget(group, macro);
    if (!node) {
        session_.fail(shot + QStringLiteral(".png: no tree node to open it on"));
        return;
    }
    // The menu opens at the pointer.
    QCursor::setPos(node->mapToGlobal(NodeTextPoint));
    QTest::mouseClick(node, Qt::RightButton, {}, NodeTextPoint);
    QPointer<QMenu> menu;
    if (!waitUntil([&menu] { return (menu = shownMenu()) != nullptr; })) {
        session_.fail(shot + QStringLiteral(".png: the menu did not open"));
        return;
    }
    waitForPaint(menu);
    session_.save(menu->grab(), shot);
    QTest::keyClick(menu, Qt::Key_Escape);
    if (!waitUntil([&menu] { return !menu || !menu->isVisible(); })) {
        session_.fail(shot + QStringLiteral(".png: Escape did not close the menu"));
        if (menu)
            menu->close();
    }
    session_.parkPointer();
}

void MacroStates::shootLongMacro(int group, int macro) {
    if (!select(group, macro))
        return;
    // Key presses and releases, A to Z, added at the top in reverse so that they read in order.
    const int missing = LongMacroItems - int(model().store().current.data.num);
    for (int i = missing - 1; i >= 0; --i) {
        const std::uint32_t usage = 4 + std::uint32_t(i / 2 % 26);
        const MacroItemView item{usage, KeyNameForUsage(usage),
                                 i % 2 ? MacroStatusRelease : MacroStatusPress, 20 + i % 7 * 10};
        if (const Outcome added = model().insertItem(-1, item); !added) {
            session_.fail(Folder + QStringLiteral("items-50.png: item %1 refused: %2")
                                       .arg(i)
                                       .arg(QString::fromStdString(added.detail)));
            return;
        }
    }
    // The list shows the macro's items again once it is selected anew.
    const int other = macro == 0 ? 1 : 0;
    if (!select(group, other) || !select(group, macro))
        return;
    SkinList* list = items();
    if (!list || !waitUntil([list] { return list->count() == LongMacroItems; })) {
        session_.fail(
            Folder +
            QStringLiteral("items-50.png: the list does not show %1 items").arg(LongMacroItems));
        return;
    }
    settle(100);
    session_.saveWindow(Folder + QStringLiteral("items-50"));
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle(100);
    if (bar->maximum() == 0 || bar->value() != bar->maximum())
        session_.fail(Folder + QStringLiteral("items-50-end.png: the list did not scroll"));
    session_.saveWindow(Folder + QStringLiteral("items-50-end"));
}

void MacroStates::shootRecording(int group, int macro) {
    if (!select(group, macro) || !session_.click(QStringLiteral("btn_Macro_Record")))
        return;
    if (!waitUntil([this] { return page_.isRecording(); })) {
        session_.fail(Folder + QStringLiteral("recording.png: the recording did not start"));
        return;
    }
    settle(100);
    session_.saveWindow(Folder + QStringLiteral("recording"));
    session_.click(QStringLiteral("btn_Macro_Record"));
    if (!waitUntil([this] { return !page_.isRecording(); })) {
        session_.fail(Folder + QStringLiteral("recording.png: the recording did not stop"));
        page_.stopRecording();
    }
}

void MacroStates::run() {
    if (!session_.switchLanguage(LanguageTable::EnglishIndex) ||
        !showPage(session_, QStringLiteral("macro"), Folder))
        return;
    const auto& groups = model().store().groups;
    int group = -1;
    for (int g = 0; g < int(groups.size()); ++g)
        if (groups[std::size_t(g)].name == "Default")
            group = g;
    if (group < 0 || groups[std::size_t(group)].macros.empty()) {
        session_.fail(Folder + QStringLiteral(": no \"Default\" group with macros"));
        return;
    }
    const int macros = int(groups[std::size_t(group)].macros.size());
    if (select(group, 0))
        session_.saveWindow(Folder + QStringLiteral("default-first-macro"));

    shootItemPopup("menu_Macro_InsertKB", QStringLiteral("popup-keyboard"));
    shootItemPopup("menu_Macro_InsertMouse", QStringLiteral("popup-mouse"));
    shootItemPopup("menu_Macro_InsertXY", QStringLiteral("popup-move"));
    shootTreeMenu(group, -1, QStringLiteral("menu-group"));
    shootTreeMenu(group, 0, QStringLiteral("menu-macro"));

    // The long macro and the recording use the other macros, so the first keeps its items.
    shootLongMacro(group, std::min(1, macros - 1));
    shootRecording(group, std::min(2, macros - 1));
}

} // namespace

void shootMacroStates(ShotSession& session) {
    MacroStates(session).run();
}

} // namespace varnix::shots
