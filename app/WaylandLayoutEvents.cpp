// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WaylandLayoutEvents.h"

#include "common/Diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace varnix {

namespace {

// The seat version asked for: release requests (3) and no more than the listeners know.
constexpr std::uint32_t kSeatVersion = 5;

// The keymap text the compositor shares through `fd`, or nothing when it cannot be read.
std::string readKeymap(int fd, std::uint32_t size) {
    std::string text;
    // A size of 0 or one over kMaxKeymapBytes is refused, giving empty text.
    if (size == 0 || size > WaylandLayoutEvents::kMaxKeymapBytes) {
        debugOutput(formatText("wayland keymap: refused a keymap of %u bytes\n", size));
        return text;
    }
    // The compositor hands over a file descriptor, not the text itself, so it is mapped read-only
    // for as long as the copy takes.
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        debugOutput(formatText("wayland keymap: cannot map it: %s\n", std::strerror(errno)));
        return text;
    }
    const char* begin = static_cast<const char*>(mapped);
    // The copy stops at the first NUL, or at `size` bytes if there is none.
    text.assign(begin, std::find(begin, begin + size, '\0'));
    // The mapping is dropped once copied; the descriptor itself is closed by the caller.
    munmap(mapped, size);
    return text;
}

} // namespace

// Plain C callbacks for libwayland: each receives the WaylandLayoutEvents as `data` and reaches it
// through self().
struct WaylandLayoutEvents::Callbacks {
    static WaylandLayoutEvents& self(void* data) {
        return *static_cast<WaylandLayoutEvents*>(data);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        WaylandLayoutEvents& events = self(data);
        // Only the first seat announced is bound; any later seat is ignored.
        if (events.seat_ || std::strcmp(interface, wl_seat_interface.name) != 0)
            return;
        // The version is the lower of the offer and kSeatVersion: an offer of 9 binds 5, an offer
        // of 4 binds 4.
        events.seatVersion_ = std::min(version, kSeatVersion);
        // The registry name is kept so that globalRemove can tell when this seat goes away.
        events.seatName_ = name;
        events.seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, events.seatVersion_));
        // `data` is passed on so that the seat's callbacks reach the same object.
        wl_seat_add_listener(events.seat_, &seatListener, data);
    }

    static void globalRemove(void* data, wl_registry*, std::uint32_t name) {
        WaylandLayoutEvents& events = self(data);
        // Removing the bound seat releases its keyboard first, then the seat.
        if (events.seat_ && name == events.seatName_)
            events.releaseSeat();
    }

    static void capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
        WaylandLayoutEvents& events = self(data);
        const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        // A keyboard is taken once when the capability appears and released when it disappears.
        if (hasKeyboard && !events.keyboard_) {
            events.keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(events.keyboard_, &keyboardListener, data);
        } else if (!hasKeyboard && events.keyboard_) {
            events.releaseKeyboard();
        }
    }

    static void seatName(void*, wl_seat*, const char*) {}

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
        WaylandLayoutEvents& events = self(data);
        std::string text;
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
            text = readKeymap(fd, size);
        ::close(fd);
        // An unreadable keymap or one equal to the stored one emits nothing.
        if (text.empty() || text == events.keymap_)
            return;
        events.keymap_ = std::move(text);
        Q_EMIT events.changed();
    }

    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {}

    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t group) {
        WaylandLayoutEvents& events = self(data);
        if (group == events.group_)
            return;
        // The group is stored even before any keymap, but changed() waits until a keymap is known.
        events.group_ = group;
        if (!events.keymap_.empty())
            Q_EMIT events.changed();
    }

    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    // The listener structs are filled by position, so the order of the callbacks must match the
    // fields of the libwayland structs.
    static constexpr wl_registry_listener registryListener{global, globalRemove};
    static constexpr wl_seat_listener seatListener{capabilities, seatName};
    static constexpr wl_keyboard_listener keyboardListener{keymap, enter,     leave,
                                                           key,    modifiers, repeatInfo};
};

WaylandLayoutEvents::WaylandLayoutEvents(QObject* parent) : QObject(parent) {}

WaylandLayoutEvents::~WaylandLayoutEvents() {
    close();
}

void WaylandLayoutEvents::open(wl_display* display) {
    // Opening closes any earlier connection first, so one object follows one display at a time.
    close();
    display_ = display;
    registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(registry_, &Callbacks::registryListener, this);
    // The flush sends the registry request so that the compositor starts announcing its globals.
    wl_display_flush(display);
}

void WaylandLayoutEvents::close() {
    releaseSeat();
    if (registry_)
        wl_registry_destroy(registry_);
    // The flush pushes the release and destroy requests out before the display pointer is dropped.
    if (display_)
        wl_display_flush(display_);
    // abandon only forgets the pointers and sends no requests.
    abandon();
}

void WaylandLayoutEvents::abandon() {
    display_ = nullptr;
    registry_ = nullptr;
    seat_ = nullptr;
    keyboard_ = nullptr;
}

void WaylandLayoutEvents::releaseKeyboard() {
    if (!keyboard_)
        return;
    // The release request exists only from the bound version on (3 for both); with an older seat,
    // destroying just frees the local proxy.
    if (seatVersion_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard_);
    else
        wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
}

void WaylandLayoutEvents::releaseSeat() {
    releaseKeyboard();
    if (!seat_)
        return;
    if (seatVersion_ >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
    seat_ = nullptr;
}

} // namespace varnix
