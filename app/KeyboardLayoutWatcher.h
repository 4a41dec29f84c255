// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the user's keyboard layout switches while the program runs: on X11 through the XKB
// events of the X server, on Wayland through the keymap and group the compositor sends. After
// each change the active layout key names follow is read again and layoutChanged() is emitted.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

struct wl_display;

namespace varnix {

class WaylandLayoutEvents;
class X11LayoutEvents;

class KeyboardLayoutWatcher final : public QObject {
    Q_OBJECT

public:
    // One switch comes as a burst of events (setxkbmap sends several): the layout is read once
    // the events have paused this long, and at the latest this long after the first one.
    static constexpr int kSettleMs = 100;
    static constexpr int kLatestMs = 500;

    explicit KeyboardLayoutWatcher(QObject* parent = nullptr);
    ~KeyboardLayoutWatcher() override;
    KeyboardLayoutWatcher(const KeyboardLayoutWatcher&) = delete;
    KeyboardLayoutWatcher& operator=(const KeyboardLayoutWatcher&) = delete;

    // Starts following the layout: the compositor's when Qt runs on Wayland, otherwise the X
    // server's named by $DISPLAY (whatever Qt's own platform is). False, with the reason on the
    // debug channel, when there is nothing to follow.
    bool start();

    // Follows the first seat's keyboard on `display`, whose default queue the caller dispatches
    // on this thread (start() passes Qt's own connection). The display must outlive the
    // watcher. The compositor's first keymap counts as a change: it replaces the layout read
    // before from the X server or the environment.
    bool startOnWayland(wl_display* display);

    void stop();

Q_SIGNALS:
    // The active layout (activeKeyboardLayout()) has been read again after a switch.
    void layoutChanged();

private:
    void noteChange();
    void settle();

    X11LayoutEvents* x11_ = nullptr;
    WaylandLayoutEvents* wayland_ = nullptr;
    bool qtDisplay_ = false; // wayland_ uses Qt's connection, which ends with the application
    QTimer settleTimer_;
    QElapsedTimer pendingSince_;
};

} // namespace varnix
