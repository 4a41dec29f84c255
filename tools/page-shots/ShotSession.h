// SPDX-License-Identifier: GPL-3.0-or-later
// What the shots share: the main window, the output folder, the failure log, clicks and waits.
#pragma once

#include "tools/window-drive/WindowDrive.h"

#include <QDir>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace varnix {
class CMainWnd;
}

namespace varnix::shots {

// How long a wait for a paint or a state lasts before it counts as a failure.
constexpr int WaitTimeoutMs = 10000;
// A timer this short runs its call on the next turn of the event loop as a timer event; a zero
// timer would be a queued call, and the event loops nested in a queued call do not deliver the
// queued calls and repaints posted before it ends.
constexpr int TimerTurnMs = 1;

// The failures of a run, one line each, how many pictures were saved, and the texts and lists
// that a person would not see whole (see app/skin/FitCheck.h).
struct ShotLog {
    QStringList failures;
    QStringList misfits;
    int saved = 0;
    void fail(const QString& what) { failures.append(what); }
};

using drive::PaintWatch;

// Repaints `target` and runs the event loop until that paint has finished; false when the
// widget is not on screen or no paint came in time.
inline bool waitForPaint(QWidget* target, int timeoutMs = WaitTimeoutMs) {
    return drive::waitForPaint(target, timeoutMs, true);
}
// Runs the event loop for `ms` milliseconds.
void settle(int ms);
// Runs the event loop until `condition` holds; false after the timeout.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = WaitTimeoutMs) {
    return drive::waitUntil(condition, timeoutMs);
}

class ShotSession {
public:
    ShotSession(CMainWnd& window, const QDir& outDir, ShotLog& log);

    CMainWnd& window() { return window_; }
    const QDir& outDir() const { return outDir_; }
    void fail(const QString& what) { log_.fail(what); }
    void addMisfits(const QStringList& lines) { log_.misfits.append(lines); }

    // Saves `picture` as OUT/<relative>.png (folders made as needed); a failure when the
    // picture is empty or cannot be written.
    bool save(const QPixmap& picture, const QString& relative);
    // The main window as it is now, after its pending paints.
    bool saveWindow(const QString& relative);
    // Left click (or `button`) on a control of the main window; a failure when it is missing.
    bool click(const QString& control, Qt::MouseButton button = Qt::LeftButton);
    // The widget of a control of the main window, or null.
    QWidget* controlWidget(const QString& control);
    // Switches the window to a language of LanguageTable as the settings menu does.
    bool switchLanguage(int index);
    // The menu name ("lan_de") of a language index.
    static QString languageName(int index);
    static QString languageFile(int index);
    // Moves the pointer off the window, so that no control in the pictures shows its hover look.
    void parkPointer();
    // Waits until the macro file read ahead after the first paint is parsed.
    void waitForMacroReadAhead();

private:
    CMainWnd& window_;
    QDir outDir_;
    ShotLog& log_;
};

} // namespace varnix::shots
