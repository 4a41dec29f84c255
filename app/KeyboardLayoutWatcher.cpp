// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyboardLayoutWatcher.h"

#include "app/WaylandLayoutEvents.h"
#include "app/X11LayoutEvents.h"
#include "common/Diagnostics.h"
#include "macro/KeyboardLayout.h"
#include "macro/XkbKeyboardLayout.h"

#include <QGuiApplication>
#include <algorithm>
#include <qpa/qplatformnativeinterface.h>

namespace varnix {

KeyboardLayoutWatcher::KeyboardLayoutWatcher(QObject* parent) : QObject(parent) {
    // Single-shot: noteChange() restarts it on each event of a burst, and settle() runs once it
    // fires.
    settleTimer_.setSingleShot(true);
    connect(&settleTimer_, &QTimer::timeout, this, &KeyboardLayoutWatcher::settle);
}

KeyboardLayoutWatcher::~KeyboardLayoutWatcher() {
    stop();
}

bool KeyboardLayoutWatcher::start() {
    // Ends any earlier watching first, so a second start() does not leave two watchers.
    stop();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration(
                                     QByteArrayLiteral("wl_display")))
                               : nullptr;
        if (!display) {
            debugOutput("keyboard layout: Qt names no Wayland display; layout switches are not "
                        "followed\n");
            return false;
        }
        // Qt's connection ends with the application: let go of it before.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &KeyboardLayoutWatcher::stop,
                Qt::UniqueConnection);
        // Set before startOnWayland(), whose own restart keeps the flag that is set on entry.
        qtDisplay_ = true;
        return startOnWayland(display);
    }

    // Any other platform tries the X server; on failure the object is deleted and the pointer
    // cleared, so stop() and settle() find no watcher.
    x11_ = new X11LayoutEvents(this);
    std::string error;
    if (!x11_->open(error)) {
        delete x11_;
        x11_ = nullptr;
        debugOutput("keyboard layout: " + error + "; layout switches are not followed\n");
        return false;
    }
    connect(x11_, &X11LayoutEvents::changed, this, &KeyboardLayoutWatcher::noteChange);
    // A lost connection is only logged; x11_ stays until stop().
    connect(x11_, &X11LayoutEvents::lost, this, [] {
        debugOutput("keyboard layout: the X connection broke; layout switches are no longer "
                    "followed\n");
    });
    return true;
}

bool KeyboardLayoutWatcher::startOnWayland(wl_display* display) {
    if (!display)
        return false;
    if (x11_ || wayland_) {
        // stop() clears qtDisplay_, so it is saved and restored across the restart.
        const bool qtDisplay = qtDisplay_;
        stop();
        qtDisplay_ = qtDisplay;
    }
    wayland_ = new WaylandLayoutEvents(this);
    connect(wayland_, &WaylandLayoutEvents::changed, this, &KeyboardLayoutWatcher::noteChange);
    wayland_->open(display);
    return true;
}

void KeyboardLayoutWatcher::stop() {
    settleTimer_.stop();
    delete x11_;
    x11_ = nullptr;
    if (wayland_) {
        // Without the application Qt's connection is gone, and so are the objects made on it.
        if (qtDisplay_ && !QCoreApplication::instance())
            wayland_->abandon();
        delete wayland_;
        wayland_ = nullptr;
        // Drops the layout that settle() set from the compositor's keymap.
        setSystemKeyboardLayout(nullptr);
    }
    qtDisplay_ = false;
}

void KeyboardLayoutWatcher::noteChange() {
    if (!settleTimer_.isActive()) {
        pendingSince_.start();
        settleTimer_.start(kSettleMs);
        return;
    }
    // Later events shorten the wait towards kLatestMs after the first: an event at 450 ms gives 50
    // ms, one at 200 ms gives 100 ms, and one past 500 ms gives 0.
    const qint64 left = kLatestMs - pendingSince_.elapsed();
    settleTimer_.start(static_cast<int>(std::clamp<qint64>(left, 0, kSettleMs)));
}

void KeyboardLayoutWatcher::settle() {
    if (wayland_) {
        auto layout = XkbKeyboardLayout::fromKeymapString(wayland_->keymap(), wayland_->group());
        if (!layout) {
            debugOutput("keyboard layout: the compositor's keymap: " + layout.outcome().detail +
                        "\n");
            // A keymap that does not parse is only logged: there is no reload and no
            // layoutChanged(), and the previous layout stays.
            return;
        }
        setSystemKeyboardLayout(std::shared_ptr<const KeyboardLayout>(std::move(*layout)));
    } else if (!x11_) {
        return;
    }
    reloadActiveKeyboardLayout();
    Q_EMIT layoutChanged();
}

} // namespace varnix
