// SPDX-License-Identifier: GPL-3.0-or-later
// Page shots: the controls that show each page, clicked as a person would, in every language.
#include "tools/page-shots/PageShots.h"

#include "app/CMainWnd.h"
#include "app/skin/FitCheck.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinTree.h"
#include "device/DeviceRecord.h"
#include "macro/MacroPage.h"

#include <QTest>
#include <QWidget>

namespace varnix::shots {
namespace {

// Time for what a page does on the turns after its paint (lists filled in steps, images).
constexpr int AfterPaintMs = 150;

// The bar position of the first card whose device is of `type`; -1 for none.
int cardOfType(CMainWnd& window, int type) {
    const std::vector<int>& positions = window.barPositions();
    const auto& devices = window.catalogue().DeviceList;
    for (int position = 0; position < int(positions.size()); ++position) {
        const int index = positions[std::size_t(position)];
        if (index >= 0 && index < int(devices.size()) &&
            devices[std::size_t(index)].DevType == type)
            return position;
    }
    return -1;
}

// Waits for `page` to be painted; a failure for `shot` when it is not on screen.
QWidget* painted(ShotSession& session, QWidget* page, const QString& shot) {
    if (!page || !waitForPaint(page)) {
        session.fail(QStringLiteral("%1: the page was not shown").arg(shot));
        return nullptr;
    }
    settle(AfterPaintMs);
    return page;
}

bool clickFor(ShotSession& session, const QString& control, const QString& shot) {
    if (session.controlWidget(control))
        return session.click(control);
    session.fail(QStringLiteral("%1: no control %2 in the window").arg(shot, control));
    return false;
}

QWidget* showDevicePage(ShotSession& session, int type, int tabKind, const char* tab,
                        const QString& shot) {
    CMainWnd& window = session.window();
    const int card = cardOfType(window, type);
    if (card < 0) {
        session.fail(QStringLiteral("%1: no card of such a device on the device bar").arg(shot));
        return nullptr;
    }
    if (!clickFor(session, QStringLiteral("btn_display%1").arg(card), shot))
        return nullptr;
    if (window.currentTabKind() != tabKind) {
        session.fail(
            QStringLiteral("%1: the card btn_display%2 opened another page").arg(shot).arg(card));
        return nullptr;
    }
    return painted(session, session.controlWidget(QString::fromLatin1(tab)), shot);
}

// The macro page with the first macro of the first group selected, so that its items show.
QWidget* showMacroPage(ShotSession& session, const QString& shot) {
    CMainWnd& window = session.window();
    if (!clickFor(session, QStringLiteral("btn_Mac"), shot))
        return nullptr;
    auto& page = static_cast<MacroPage&>(window.macroPage());
    auto* tree = window.find<SkinTree>(QStringLiteral("tre_Macro_GroupDisplay"));
    const int first = page.model().treeIndexOf(0, 0);
    if (tree && first >= 0 && !page.model().macroSelected() && tree->itemAt(first)) {
        QTest::mouseClick(tree->itemAt(first)->widget(), Qt::LeftButton, {}, QPoint(60, 10));
        waitUntil([&page] { return page.model().macroSelected(); });
    }
    return painted(session, session.controlWidget(QStringLiteral("tab_macro")), shot);
}

// The keyboard page on one of its two views (0 keys, 1 lighting).
QWidget* showKeyboardView(ShotSession& session, int view, const QString& shot) {
    QWidget* shown = showDevicePage(session, DevTypeKeyboard, TabKeyboard, "tab_keyboard", shot);
    auto* views = session.window().find<SkinTabLayout>(QStringLiteral("tab_KB_View"));
    if (!shown || !views)
        return shown;
    if (views->currentSel() == view)
        return shown;
    if (!clickFor(session,
                  view == 1 ? QStringLiteral("opt_KB_ViewLight")
                            : QStringLiteral("opt_KB_ViewKeys"),
                  shot))
        return nullptr;
    if (views->currentSel() != view) {
        session.fail(QStringLiteral("%1: the view did not change").arg(shot));
        return nullptr;
    }
    return painted(session, shown, shot);
}

// The texts that do not fit and the drop-down lists that hide items, on the page as shot;
// each list is saved as a picture of its own while it is open (<shot>-list-<control>.png).
void measure(ShotSession& session, const QString& shot) {
    CMainWnd& window = session.window();
    session.addMisfits(FitCheck::textMisfits(&window, shot, FitCheck::Scope::LanguageTexts));
    session.addMisfits(FitCheck::listMisfits(&window, shot, [&](SkinCombo& combo, QWidget& list) {
        session.save(list.grab(), QStringLiteral("%1-list-%2").arg(shot, combo.name()));
    }));
}

} // namespace

QWidget* showPage(ShotSession& session, const QString& page, const QString& shot) {
    if (page == QLatin1String("home"))
        return clickFor(session, QStringLiteral("btn_console"), shot)
                   ? painted(session, session.controlWidget(QStringLiteral("tab_console")), shot)
                   : nullptr;
    if (page == QLatin1String("macro"))
        return showMacroPage(session, shot);
    if (page == QLatin1String("keyboard"))
        return showKeyboardView(session, 0, shot);
    if (page == QLatin1String("mouse") || page == QLatin1String("mouse-lighting")) {
        // The keys and settings view, or the lighting view, whichever was shown before.
        QWidget* shown = showDevicePage(session, DevTypeMouse, TabMouse, "tab_mouse", shot);
        const QString view = page == QLatin1String("mouse") ? QStringLiteral("opt_Mouse_TabAdv")
                                                            : QStringLiteral("opt_Mouse_TabLight");
        return shown && clickFor(session, view, shot) ? painted(session, shown, shot) : nullptr;
    }
    if (page == QLatin1String("keyboard-lighting"))
        return showKeyboardView(session, 1, shot);
    if (page == QLatin1String("pad"))
        return showDevicePage(session, DevTypePad, TabPad, "tab_pad", shot);
    session.fail(QStringLiteral("%1: no such page").arg(shot));
    return nullptr;
}

void shootPages(ShotSession& session, const ShotOptions& options) {
    for (int language : options.languages) {
        const QString name = ShotSession::languageName(language);
        if (!session.switchLanguage(language))
            continue;
        for (const QString& page : options.pages) {
            const QString shot = page + QLatin1Char('/') + name;
            QWidget* shown = showPage(session, page, shot + QStringLiteral(".png"));
            if (!shown)
                continue;
            session.saveWindow(shot);
            measure(session, shot);
        }
    }
}

} // namespace varnix::shots
