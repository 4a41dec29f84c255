// SPDX-License-Identifier: GPL-3.0-or-later
// Layout changes on the X server: a connection of its own with the XKB extension that hears of
// a new keymap (setxkbmap), a changed key map and a switch of the effective group.
#pragma once

#include <QObject>
#include <string>

class QSocketNotifier;
struct xcb_connection_t;

namespace varnix {

class X11LayoutEvents final : public QObject {
    Q_OBJECT

public:
    explicit X11LayoutEvents(QObject* parent = nullptr);
    ~X11LayoutEvents() override;
    X11LayoutEvents(const X11LayoutEvents&) = delete;
    X11LayoutEvents& operator=(const X11LayoutEvents&) = delete;

    // Connects to the display named by $DISPLAY and asks for the layout events; once this
    // returns true, every later change is reported. False, with the reason in `error`, when
    // there is no display, it cannot be reached or it has no XKB extension.
    bool open(std::string& error);

Q_SIGNALS:
    // The keymap or the effective group changed: once for each event of the server, so a
    // burst comes for one setxkbmap.
    void changed();
    // The connection broke (the X server ended): no further events.
    void lost();

private:
    void readEvents();
    void close();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    unsigned xkbFirstEvent_ = 0;
};

} // namespace varnix
