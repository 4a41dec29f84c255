// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, clicking, waiting and the language switch of page_shots.
#include "tools/page-shots/ShotSession.h"

#include "app/CMainWnd.h"
#include "app/LanguageTable.h"
#include "app/skin/SkinControl.h"
#include "macro/MacroFileReadAhead.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace varnix::shots {

// A nested event loop quit by a single-shot timer. Unlike a sleep, it keeps the window handling
// paints, timers and input during the wait. The timer's context is the loop, so the timer cannot
// outlive it.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ShotSession::ShotSession(CMainWnd& window, const QDir& outDir, ShotLog& log)
    : window_(window), outDir_(outDir), log_(log) {}

// Builds the file path as OUT/<relative>.png and makes its folders first. For example,
// "home/lan_de" creates OUT/home. An empty picture or a failed write is logged as a failure. Only
// successful writes raise the saved count.
bool ShotSession::save(const QPixmap& picture, const QString& relative) {
    const QString file = outDir_.filePath(relative + QStringLiteral(".png"));
    if (picture.isNull()) {
        fail(QStringLiteral("%1: empty picture").arg(file));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !picture.save(file, "PNG")) {
        fail(QStringLiteral("%1: cannot write").arg(file));
        return false;
    }
    ++log_.saved;
    return true;
}

bool ShotSession::saveWindow(const QString& relative) {
    // The result of the wait is not used: the window is grabbed even when no paint came before the
    // timeout.
    waitForPaint(&window_);
    return save(window_.grab(), relative);
}

// Returns null when the window has no control of that name. A found control's widget is returned
// as it is.
QWidget* ShotSession::controlWidget(const QString& control) {
    SkinControl* found = window_.findControl(control);
    return found ? found->widget() : nullptr;
}

bool ShotSession::click(const QString& control, Qt::MouseButton button) {
    QWidget* widget = controlWidget(control);
    if (!widget) {
        fail(QStringLiteral("no control %1 in the window").arg(control));
        return false;
    }
    // With no position given, QTest clicks the middle of the widget.
    QTest::mouseClick(widget, button);
    return true;
}

QString ShotSession::languageName(int index) {
    // Expects an index into LanguageTable::entries(), as parseLanguages gives. The menu name is
    // read as Latin-1.
    const std::string_view name = LanguageTable::entries()[std::size_t(index)].menuItem;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString ShotSession::languageFile(int index) {
    const std::string_view name = LanguageTable::fileName(index);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A language already shown returns true without touching the menu. Otherwise the window's own
// language index is checked after one processEvents pass. A switch that did not take effect is
// logged, and false lets the caller skip that language's pictures.
bool ShotSession::switchLanguage(int index) {
    if (window_.languageIndex() == index)
        return true;
    // The settings menu's item: the choice is stored in Set.ini and the window's texts change.
    window_.onMenuItem(languageName(index));
    QCoreApplication::processEvents();
    if (window_.languageIndex() != index) {
        fail(QStringLiteral("%1: the window did not switch to it; no pictures in it")
                 .arg(languageName(index)));
        return false;
    }
    return true;
}

void ShotSession::parkPointer() {
    const QRect frame = window_.frameGeometry();
    // Puts the pointer 2 px above and to the left of the window frame. When that spot is off the
    // screen, for example with the window at the screen's top-left corner, the screen's
    // bottom-right corner is used instead.
    QPoint spot = frame.topLeft() - QPoint(2, 2);
    if (const QScreen* screen = window_.screen(); screen && !screen->geometry().contains(spot))
        spot = screen->geometry().bottomRight();
    QCursor::setPos(spot);
    QCoreApplication::processEvents();
}

void ShotSession::waitForMacroReadAhead() {
    MacroFileReadAhead* readAhead = window_.macroReadAhead();
    // Does nothing when the window has no read-ahead. Otherwise it polls idle() for up to
    // WaitTimeoutMs and logs a failure if the read-ahead is still busy.
    if (readAhead && !waitUntil([readAhead] { return readAhead->idle(); }))
        fail(QStringLiteral("the macro file was not read ahead in time"));
}

} // namespace varnix::shots
