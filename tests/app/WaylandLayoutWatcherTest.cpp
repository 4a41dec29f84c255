// SPDX-License-Identifier: GPL-3.0-or-later
// The layout watcher on a Wayland connection: a seat served in the test program itself sends
// keymaps and groups as a compositor does; the watcher follows them once each.
#include "app/KeyboardLayoutWatcher.h"
#include "app/WaylandLayoutEvents.h"
#include "macro/KeyboardLayout.h"
#include "tests/support/TestSupport.h"
#include "tests/support/KeymapText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

namespace varnix {
namespace {

using test::DiagnosticCapture;
using test::keymapText;

// A Wayland server with one seat that has a keyboard, talking to one client connection over a
// socket pair, both ends driven from the test's thread.
class SeatServer {
public:
    SeatServer() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        server_ = wl_display_create();
        wl_global_create(server_, &wl_seat_interface, 5, this, bindSeat);
        client_ = wl_client_create(server_, fds[0]);
        clientDisplay_ = wl_display_connect_to_fd(fds[1]);
    }
    ~SeatServer() {
        if (clientDisplay_)
            wl_display_disconnect(clientDisplay_);
        if (server_)
            wl_display_destroy(server_);
    }

    wl_display* clientDisplay() const { return clientDisplay_; }

    // Sends a new keymap to every keyboard, and to those made later.
    void setKeymap(const std::string& text) {
        keymap_ = text;
        for (wl_resource* keyboard : keyboards_)
            sendKeymap(keyboard);
    }

    // Sends the group, as the compositor does to the focused client's keyboards.
    void setGroup(std::uint32_t group) {
        for (wl_resource* keyboard : keyboards_)
            wl_keyboard_send_modifiers(keyboard, ++serial_, 0, 0, 0, group);
    }

    // Lets both ends handle what the other sent, and the client's Qt events run.
    void pump() {
        for (int round = 0; round < 3; ++round) {
            wl_event_loop_dispatch(wl_display_get_event_loop(server_), 0);
            wl_display_flush_clients(server_);
            while (wl_display_prepare_read(clientDisplay_) != 0)
                wl_display_dispatch_pending(clientDisplay_);
            wl_display_flush(clientDisplay_);
            pollfd readable{wl_display_get_fd(clientDisplay_), POLLIN, 0};
            if (poll(&readable, 1, 0) > 0)
                wl_display_read_events(clientDisplay_);
            else
                wl_display_cancel_read(clientDisplay_);
            wl_display_dispatch_pending(clientDisplay_);
        }
        QCoreApplication::processEvents();
    }

    // Pumps until `done` holds (or ten seconds passed); gives `done`'s last answer.
    template <typename Done> bool pumpUntil(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) {
            pump();
            QThread::msleep(5);
        }
        return done();
    }

    std::size_t keyboardCount() const { return keyboards_.size(); }

private:
    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
        wl_resource* seat = wl_resource_create(client, &wl_seat_interface, version, id);
        wl_resource_set_implementation(seat, &seatImplementation, data, nullptr);
        wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
    }
    static void getKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
        auto* self = static_cast<SeatServer*>(wl_resource_get_user_data(seat));
        wl_resource* keyboard =
            wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
        wl_resource_set_implementation(keyboard, &keyboardImplementation, self, forgetKeyboard);
        self->keyboards_.push_back(keyboard);
        if (!self->keymap_.empty())
            self->sendKeymap(keyboard);
    }
    static void forgetKeyboard(wl_resource* keyboard) {
        auto* self = static_cast<SeatServer*>(wl_resource_get_user_data(keyboard));
        std::erase(self->keyboards_, keyboard);
    }
    static void unused(wl_client*, wl_resource*, std::uint32_t) {}
    static void release(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    void sendKeymap(wl_resource* keyboard) {
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const std::size_t size = keymap_.size() + 1;
        if (fd < 0 || write(fd, keymap_.c_str(), size) != static_cast<ssize_t>(size)) {
            ADD_FAILURE() << "cannot write the keymap";
        } else {
            wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                    static_cast<std::uint32_t>(size));
        }
        if (fd >= 0)
            close(fd);
    }

    static constexpr struct wl_seat_interface seatImplementation {
        unused, getKeyboard, unused, release
    };
    static constexpr struct wl_keyboard_interface keyboardImplementation { release };

    wl_display* server_ = nullptr;
    wl_client* client_ = nullptr;
    wl_display* clientDisplay_ = nullptr;
    std::vector<wl_resource*> keyboards_;
    std::string keymap_;
    std::uint32_t serial_ = 0;
};

std::string swappedKeys() {
    auto layout = activeKeyboardLayout();
    return layout->upperCharacter(0x15) + layout->upperCharacter(0x2C);
}

class WaylandLayoutWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(seat_.clientDisplay(), nullptr);
        setActiveKeyboardLayout(nullptr);
        QObject::connect(&watcher_, &KeyboardLayoutWatcher::layoutChanged,
                         [this] { seen_.push_back(swappedKeys()); });
    }
    void TearDown() override {
        watcher_.stop();
        setActiveKeyboardLayout(nullptr);
    }

    std::vector<std::string> seenAfter(std::size_t count) {
        seat_.pumpUntil([&] { return seen_.size() >= count; });
        return seen_;
    }

    SeatServer seat_;
    KeyboardLayoutWatcher watcher_;
    std::vector<std::string> seen_;
};

TEST_F(WaylandLayoutWatcherTest, KeymapsAndGroupsAreFollowedOnceEach) {
    seat_.setKeymap(keymapText("us"));
    ASSERT_TRUE(watcher_.startOnWayland(seat_.clientDisplay()));
    // The first keymap replaces whatever was read before the compositor spoke.
    EXPECT_EQ(seenAfter(1), (std::vector<std::string>{"YZ"}));

    seat_.setKeymap(keymapText("de"));
    EXPECT_EQ(seenAfter(2), (std::vector<std::string>{"YZ", "ZY"}));

    seat_.setKeymap(keymapText("us,de"));
    EXPECT_EQ(seenAfter(3), (std::vector<std::string>{"YZ", "ZY", "YZ"}));
    seat_.setGroup(1);
    EXPECT_EQ(seenAfter(4), (std::vector<std::string>{"YZ", "ZY", "YZ", "ZY"}));
    EXPECT_EQ(activeKeyboardLayout()->name(), "German");

    // A reload anywhere else in the program keeps to the compositor's layout.
    reloadActiveKeyboardLayout();
    EXPECT_EQ(swappedKeys(), "ZY");
}

// The same keymap or group sent again is no change.
TEST(WaylandLayoutEventsTest, OnlyANewKeymapOrGroupIsAChange) {
    SeatServer seat;
    ASSERT_NE(seat.clientDisplay(), nullptr);
    const std::string twoLayouts = keymapText("us,de");
    seat.setKeymap(twoLayouts);
    WaylandLayoutEvents events;
    QSignalSpy changed(&events, &WaylandLayoutEvents::changed);
    events.open(seat.clientDisplay());
    ASSERT_TRUE(seat.pumpUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(events.keymap(), twoLayouts);
    EXPECT_EQ(events.group(), 0u);

    seat.setKeymap(twoLayouts);
    seat.setGroup(0);
    seat.pump();
    EXPECT_EQ(changed.count(), 1);

    seat.setGroup(1);
    seat.pump();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(events.group(), 1u);

    const std::string german = keymapText("de");
    seat.setKeymap(german);
    seat.pump();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(events.keymap(), german);
}

// A keymap that does not compile leaves the layout as it was and signals nothing: the next
// signal is the one for the real change after it.
TEST_F(WaylandLayoutWatcherTest, ABrokenKeymapIsReportedAndKeepsTheLayout) {
    DiagnosticCapture diagnostics;
    seat_.setKeymap(keymapText("us"));
    ASSERT_TRUE(watcher_.startOnWayland(seat_.clientDisplay()));
    EXPECT_EQ(seenAfter(1), (std::vector<std::string>{"YZ"}));

    seat_.setKeymap("xkb_keymap { this is not a keymap };");
    EXPECT_TRUE(seat_.pumpUntil([&] {
        return diagnostics.debug().find("does not compile") != std::string::npos;
    })) << diagnostics.debug();
    EXPECT_EQ(swappedKeys(), "YZ");

    seat_.setKeymap(keymapText("de"));
    EXPECT_EQ(seenAfter(2), (std::vector<std::string>{"YZ", "ZY"}));
}

TEST_F(WaylandLayoutWatcherTest, StoppingLetsGoOfTheKeyboardAndTheCompositorsLayout) {
    seat_.setKeymap(keymapText("de"));
    ASSERT_TRUE(watcher_.startOnWayland(seat_.clientDisplay()));
    EXPECT_EQ(seenAfter(1), (std::vector<std::string>{"ZY"}));
    EXPECT_EQ(seat_.keyboardCount(), 1u);

    test::ScopedEnvironment noDisplay("DISPLAY", nullptr);
    test::ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "us");
    watcher_.stop();
    EXPECT_TRUE(seat_.pumpUntil([&] { return seat_.keyboardCount() == 0; }));
    reloadActiveKeyboardLayout();
    EXPECT_EQ(swappedKeys(), "YZ");
}

} // namespace
} // namespace varnix
