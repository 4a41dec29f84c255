// SPDX-License-Identifier: GPL-3.0-or-later
// The layout watcher on an X server of its own (Xvfb): setxkbmap and group switches reach the
// active layout and the signal, once per switch, and nothing else does.
#include "app/KeyboardLayoutWatcher.h"

#include "app/X11LayoutEvents.h"
#include "macro/KeyboardLayout.h"
#include "tests/app/PrivateXServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <vector>

namespace varnix {
namespace {

using test::DiagnosticCapture;
using test::ScopedEnvironment;

constexpr int kWaitMs = 10000;

// The names of the keys that German swaps, under the active layout: "YZ" for us, "ZY" for de.
std::string swappedKeys() {
    auto layout = activeKeyboardLayout();
    return layout->upperCharacter(0x15) + layout->upperCharacter(0x2C);
}

class KeyboardLayoutWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty())
            GTEST_SKIP() << "Xvfb does not start here";
        display_.emplace("DISPLAY", server_.display());
        setActiveKeyboardLayout(nullptr);
        QObject::connect(&watcher_, &KeyboardLayoutWatcher::layoutChanged, [this] {
            seen_.push_back(swappedKeys());
            std::cout << "layout changed " << sinceCommand_.elapsed() << " ms after the command\n";
        });
    }
    void TearDown() override { setActiveKeyboardLayout(nullptr); }

    void setxkbmap(const QStringList& arguments) {
        ASSERT_EQ(server_.setxkbmap(arguments), "");
        sinceCommand_.start();
    }
    void lockGroup(std::uint8_t group) {
        ASSERT_EQ(server_.lockGroup(group), "");
        sinceCommand_.start();
    }
    void lockCapsLock(bool on) { ASSERT_EQ(server_.lockCapsLock(on), ""); }

    // Waits until `count` changes were signalled and gives what each one left active.
    std::vector<std::string> seenAfter(std::size_t count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen_.size() >= count; }, kWaitMs))
            << "waited in vain for change " << count;
        return seen_;
    }

    test::PrivateXServer server_;
    std::optional<ScopedEnvironment> display_;
    KeyboardLayoutWatcher watcher_;
    std::vector<std::string> seen_;
    QElapsedTimer sinceCommand_;
};

TEST_F(KeyboardLayoutWatcherTest, SetxkbmapSwitchesAreFollowedOnceEach) {
    ASSERT_TRUE(watcher_.start());
    EXPECT_EQ(swappedKeys(), "YZ"); // the server starts with "us"

    setxkbmap({QStringLiteral("de")});
    EXPECT_EQ(seenAfter(1), (std::vector<std::string>{"ZY"}));
    EXPECT_EQ(activeKeyboardLayout()->upperCharacter(0x15), "Z");

    setxkbmap({QStringLiteral("us")});
    EXPECT_EQ(seenAfter(2), (std::vector<std::string>{"ZY", "YZ"}));

    setxkbmap({QStringLiteral("fr")});
    EXPECT_EQ(seenAfter(3), (std::vector<std::string>{"ZY", "YZ", "YW"}));
}

TEST_F(KeyboardLayoutWatcherTest, GroupSwitchesBetweenTwoLayoutsAreFollowed) {
    ASSERT_TRUE(watcher_.start());
    setxkbmap({QStringLiteral("-layout"), QStringLiteral("us,de")});
    EXPECT_EQ(seenAfter(1), (std::vector<std::string>{"YZ"}));

    lockGroup(1);
    EXPECT_EQ(seenAfter(2), (std::vector<std::string>{"YZ", "ZY"}));
    lockGroup(0);
    EXPECT_EQ(seenAfter(3), (std::vector<std::string>{"YZ", "ZY", "YZ"}));
}

// Opening, Caps Lock and locking the group that is already active are no layout events. The server
// sends its events in order, so when the one for the real switch after them has come, any
// they caused has come before it.
TEST_F(KeyboardLayoutWatcherTest, OnlyLayoutChangesAreHeard) {
    setxkbmap({QStringLiteral("-layout"), QStringLiteral("de,us")});
    X11LayoutEvents events;
    QSignalSpy changed(&events, &X11LayoutEvents::changed);
    std::string error;
    ASSERT_TRUE(events.open(error)) << error;
    lockCapsLock(true);
    lockCapsLock(false);
    lockGroup(0);
    lockGroup(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, kWaitMs));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(KeyboardLayoutWatcherTest, TheServerEndingIsReportedAndNothingElse) {
    DiagnosticCapture diagnostics;
    ASSERT_TRUE(watcher_.start());
    server_.stop();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return diagnostics.debug().find("X connection broke") != std::string::npos; },
        kWaitMs))
        << diagnostics.debug();
    EXPECT_TRUE(seen_.empty());
}

TEST(KeyboardLayoutWatcherStartTest, NothingToWatchIsRefusedWithTheReason) {
    struct Case {
        const char* display;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "no X display"},
        {"", "no X display"},
        {":4711", "cannot connect to the X display :4711"},
    };
    for (const Case& row : cases) {
        ScopedEnvironment display("DISPLAY", row.display);
        DiagnosticCapture diagnostics;
        KeyboardLayoutWatcher watcher;
        EXPECT_FALSE(watcher.start()) << (row.display ? row.display : "(unset)");
        EXPECT_NE(diagnostics.debug().find(row.reason), std::string::npos) << diagnostics.debug();
    }
}

} // namespace
} // namespace varnix
