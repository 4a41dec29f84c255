// SPDX-License-Identifier: GPL-3.0-or-later
// Layout changes from a Wayland compositor: a keyboard of its own on the first seat, which is
// sent every new keymap and, while the program has the keyboard focus, the active group.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;

namespace varnix {

class WaylandLayoutEvents final : public QObject {
    Q_OBJECT

public:
    // Keymaps larger than this are refused (the usual one is about 60 KiB).
    static constexpr std::uint32_t kMaxKeymapBytes = 4u << 20;

    explicit WaylandLayoutEvents(QObject* parent = nullptr);
    ~WaylandLayoutEvents() override;
    WaylandLayoutEvents(const WaylandLayoutEvents&) = delete;
    WaylandLayoutEvents& operator=(const WaylandLayoutEvents&) = delete;

    // Starts following the keyboard of the first seat of `display`. Its objects live on the
    // display's default queue: the events come when that queue is dispatched, as Qt does for
    // its own connection on the UI thread. Call close() or abandon() before the display ends.
    void open(wl_display* display);
    // Destroys the objects made on the display.
    void close();
    // Forgets them without a request: for when the display is already gone.
    void abandon();

    // The xkb text of the latest keymap (empty before the first) and the active group.
    const std::string& keymap() const { return keymap_; }
    unsigned group() const { return group_; }

Q_SIGNALS:
    // The keymap or the group changed.
    void changed();

private:
    struct Callbacks;
    friend struct Callbacks;

    void releaseKeyboard();
    void releaseSeat();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    std::uint32_t seatVersion_ = 0;
    wl_keyboard* keyboard_ = nullptr;
    std::string keymap_;
    unsigned group_ = 0;
};

} // namespace varnix
