// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/X11LayoutEvents.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <xcb/xcb.h>
// The XKB protocol header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace varnix {

namespace {

// The header every XKB event shares: its kind is the second byte.
struct XkbEventHeader {
    std::uint8_t responseType;
    std::uint8_t xkbType;
};

constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
// A new keyboard matters when its key codes or the core device change, not its geometry.
constexpr std::uint16_t kNewKeyboardDetails =
    XCB_XKB_NKN_DETAIL_KEYCODES | XCB_XKB_NKN_DETAIL_DEVICE_ID;
// The parts of the key map a key's character depends on.
constexpr std::uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS;
// Of the keyboard state only the effective group: modifiers change with every Shift press.
constexpr std::uint16_t kStateDetails = XCB_XKB_STATE_PART_GROUP_STATE;

} // namespace

X11LayoutEvents::X11LayoutEvents(QObject* parent) : QObject(parent) {}

X11LayoutEvents::~X11LayoutEvents() {
    close();
}

bool X11LayoutEvents::open(std::string& error) {
    close();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no X display";
        return false;
    }
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
        error = std::string("cannot connect to the X display ") + display;
        close();
        return false;
    }

    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        connection_,
        xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!supported || !extension || !extension->present) {
        error = "the X server has no usable XKB extension";
        close();
        return false;
    }
    xkbFirstEvent_ = extension->first_event;

    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = kNewKeyboardDetails;
    details.newKeyboardDetails = kNewKeyboardDetails;
    details.affectState = kStateDetails;
    details.stateDetails = kStateDetails;
    // Checked, so that every change made after open() returns is reported.
    xcb_generic_error_t* selectError = xcb_request_check(
        connection_,
        xcb_xkb_select_events_aux_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, 0,
                                          kMapParts, kMapParts, &details));
    if (selectError) {
        std::free(selectError);
        error = "the X server refuses the keyboard layout events";
        close();
        return false;
    }

    notifier_ = new QSocketNotifier(static_cast<qintptr>(xcb_get_file_descriptor(connection_)),
                                    QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11LayoutEvents::readEvents);
    // Events read along with the replies above wait in xcb's queue, not on the socket.
    readEvents();
    return true;
}

void X11LayoutEvents::readEvents() {
    if (!connection_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto* header = reinterpret_cast<const XkbEventHeader*>(event);
        const bool layoutEvent =
            (header->responseType & 0x7F) == xkbFirstEvent_ &&
            (header->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY ||
             header->xkbType == XCB_XKB_MAP_NOTIFY || header->xkbType == XCB_XKB_STATE_NOTIFY);
        std::free(event);
        if (layoutEvent)
            Q_EMIT changed();
        if (!connection_)
            return;
    }
    if (xcb_connection_has_error(connection_)) {
        close();
        Q_EMIT lost();
    }
}

void X11LayoutEvents::close() {
    // Also called from the notifier's own signal, so it is not deleted at once.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

} // namespace varnix
