// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyCapture.h"

#include "tests/support/QtWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace varnix {
namespace {

// The cases list keys by evdev code. sendKey adds this offset so that each event's native scan
// code is what an xkb-based platform reports, and the capture must turn it back into a set-1 scan
// code.
constexpr int kXkbOffset = 8; // xkb key code = evdev code + 8

// A window with two buttons; the first has the focus.
struct CaptureWindow {
    QWidget window;
    // The buttons start without a parent; adding them to the layout on the window reparents them,
    // so the window deletes them.
    QPushButton* first = new QPushButton("first");
    QPushButton* second = new QPushButton("second");
    CaptureWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        // The window is activated explicitly so that the focus and the grab act as they would in
        // an active window, without waiting on a window manager.
        window.activateWindow();
        first->setFocus();
        QApplication::setActiveWindow(&window);
    }
};

// A key event as the platform delivers it: Qt key, native (xkb) scan code, time stamp.
void sendKey(QWidget* to, QEvent::Type type, Qt::Key key, int evdevCode, bool repeat = false,
             unsigned long timestamp = 0) {
    // The native scan code carries the xkb code that KeyCapture converts. The last argument is
    // Qt's own auto-repeat flag, which the repeat cases use to imitate platforms that mark
    // repeats.
    QKeyEvent event(type, key, Qt::NoModifier, quint32(evdevCode + kXkbOffset), 0, 0, QString(),
                    repeat);
    // The time stamp matters to repeat detection: a release and a press of the same key with equal
    // stamps read as one auto-repeat.
    event.setTimestamp(timestamp);
    // sendEvent delivers at once, so by the time it returns a press has already reached the
    // handler. A release may still be held back at that point.
    QApplication::sendEvent(to, &event);
}

TEST(KeyCaptureTest, KeysArriveAsScanCodesAndNeverActOnTheWindow) {
    CaptureWindow ui;
    // The spy counts clicks on the focused button. Any Space or Return that slipped past the
    // capture would click it.
    QSignalSpy firstClicked(ui.first, &QPushButton::clicked);
    KeyCapture capture;
    std::vector<CapturedKey> keys;
    // Starting the capture grabs the keyboard for the given widget, which is why keyboardGrabber()
    // is checked right after.
    capture.start(ui.first, [&](const CapturedKey& key) { keys.push_back(key); });
    ASSERT_TRUE(capture.active());
    EXPECT_EQ(QWidget::keyboardGrabber(), ui.first);

    // Extended keys come out with 0xE0 in the high byte: evdev 97 gives 0xE01D and evdev 106 gives
    // 0xE04D.
    struct Case {
        Qt::Key key;
        int evdev;
        int scanCode;
    };
    // Keys a focus chain or a button would otherwise take, a plain letter and an extended key.
    const std::vector<Case> cases = {
        {Qt::Key_Tab, 15, 0x0F},      {Qt::Key_Return, 28, 0x1C}, {Qt::Key_Space, 57, 0x39},
        {Qt::Key_Escape, 1, 0x01},    {Qt::Key_A, 30, 0x1E},      {Qt::Key_Control, 97, 0xE01D},
        {Qt::Key_Right, 106, 0xE04D},
    };
    // Each event is 50 ms after the one before it, for example a Tab press at 1050 and its release
    // at 1100. No release then shares a stamp with the next press, so none of them looks like a
    // repeat.
    unsigned long time = 1000;
    for (const Case& c : cases) {
        sendKey(ui.first, QEvent::KeyPress, c.key, c.evdev, false, time += 50);
        sendKey(ui.first, QEvent::KeyRelease, c.key, c.evdev, false, time += 50);
    }
    // The last release is held back a moment: it could still turn out to be a repeat.
    EXPECT_EQ(keys.size(), cases.size() * 2 - 1);
    // QTRY_COMPARE runs the event loop until the held-back release has been handed on.
    QTRY_COMPARE(keys.size(), cases.size() * 2);
    // Keys come strictly in pairs, press then release, in the order the cases list them.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].scanCode);
        EXPECT_EQ(keys[2 * i].scanCode, cases[i].scanCode);
        EXPECT_TRUE(keys[2 * i].pressed);
        EXPECT_EQ(keys[2 * i + 1].scanCode, cases[i].scanCode);
        EXPECT_FALSE(keys[2 * i + 1].pressed);
    }
    EXPECT_EQ(ui.window.focusWidget(), ui.first) << "Tab moved the focus while capturing";
    EXPECT_EQ(firstClicked.count(), 0) << "Space or Enter pressed the focused button";

    // stop() gives the keyboard back. A key sent afterwards must not reach the handler.
    capture.stop();
    EXPECT_FALSE(capture.active());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_A, 30);
    EXPECT_EQ(keys.size(), cases.size() * 2) << "a key arrived after stop()";
}

// How platforms deliver a held key, and quick real presses that must all arrive.
TEST(KeyCaptureTest, AutoRepeatNeverArrivesHoweverThePlatformSendsIt) {
    struct Event {
        bool press;
        int evdev;
        unsigned long time;
        bool marked = false; // the platform marks it as auto-repeat
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::pair<int, bool>> expected; // scan code, pressed
    };
    // These are the evdev codes of B and C; the capture reports them as set-1 codes 0x30 and 0x2E.
    constexpr int B = 48, C = 46;
    // In the first case the 600 and 633 pairs have equal stamps and are swallowed as repeats. In
    // the fourth case the release at 140 and the press at 141 differ by 1 ms and both arrive. In
    // the fifth case equal stamps on different keys are kept. Code 0x2F7 has no set-1 equivalent
    // and yields nothing.
    const std::vector<Case> cases = {
        {"X11 release/press pairs with equal time stamps",
         {{true, B, 100},
          {false, B, 600},
          {true, B, 600},
          {false, B, 633},
          {true, B, 633},
          {false, B, 900}},
         {{0x30, true}, {0x30, false}}},
        {"repeats the platform marks (Wayland, Qt's own detection)",
         {{true, B, 100},
          {true, B, 600, true},
          {false, B, 633, true},
          {true, B, 633, true},
          {false, B, 900}},
         {{0x30, true}, {0x30, false}}},
        {"detectable auto-repeat: presses without releases",
         {{true, B, 100}, {true, B, 600}, {true, B, 633}, {false, B, 900}},
         {{0x30, true}, {0x30, false}}},
        {"the same key typed twice quickly",
         {{true, B, 100}, {false, B, 140}, {true, B, 141}, {false, B, 180}},
         {{0x30, true}, {0x30, false}, {0x30, true}, {0x30, false}}},
        {"another key pressed at the same moment as a release",
         {{true, B, 100}, {false, B, 150}, {true, C, 150}, {false, C, 200}},
         {{0x30, true}, {0x30, false}, {0x2E, true}, {0x2E, false}}},
        {"a key without a set-1 code", {{true, 0x2F7, 100}, {false, 0x2F7, 150}}, {}},
    };
    // Each case gets a fresh window and capture, so a release held back by one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureWindow ui;
        KeyCapture capture;
        std::vector<CapturedKey> keys;
        capture.start(ui.second, [&](const CapturedKey& key) { keys.push_back(key); });
        for (const Event& e : c.events)
            sendKey(ui.second, e.press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_B, e.evdev,
                    e.marked, e.time);
        // flush() hands on a release still held back, so the expectations need no wait.
        capture.flush();
        // ASSERT ends the case on a wrong count before the loop could index past either vector.
        ASSERT_EQ(keys.size(), c.expected.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].scanCode, c.expected[i].first) << i;
            EXPECT_EQ(keys[i].pressed, c.expected[i].second) << i;
        }
    }
}

TEST(KeyCaptureTest, AReleaseHeldBackSaysHowLateItIs) {
    CaptureWindow ui;
    KeyCapture capture;
    std::vector<CapturedKey> keys;
    capture.start(ui.first, [&](const CapturedKey& key) { keys.push_back(key); });
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_A, 30, false, 10);
    sendKey(ui.first, QEvent::KeyRelease, Qt::Key_A, 30, false, 20);
    // The release stamped 20 is held back, so the test waits for the timer to pass it on.
    QTRY_COMPARE(keys.size(), 2u);
    // A press is never held back, so it is zero ms late.
    EXPECT_EQ(keys[0].lateMs, 0);
    // The held-back release reports roughly the wait it sat through. The five ms of slack allow
    // for timer imprecision.
    EXPECT_GE(keys[1].lateMs, KeyCapture::ReleaseWaitMs - 5);
    // stop() drops a release still held back; flush() hands it on first.
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_A, 30, false, 30);
    sendKey(ui.first, QEvent::KeyRelease, Qt::Key_A, 30, false, 40);
    capture.stop();
    // Three keys: the first pair plus this new press. The release sent after it was still held
    // back when stop() dropped it.
    EXPECT_EQ(keys.size(), 3u);
}

TEST(KeyCaptureTest, AKeyFieldTakesOneKeyAndGivesTheKeyboardBackOnItsRelease) {
    CaptureWindow ui;
    QSignalSpy secondClicked(ui.second, &QPushButton::clicked);
    KeyCapture capture;
    std::vector<CapturedKey> keys;
    int interrupted = 0;
    // In OneKey mode the capture ends after the first press. The third argument is the handler for
    // an interruption.
    capture.start(
        ui.first, [&](const CapturedKey& key) { keys.push_back(key); }, [&] { ++interrupted; },
        KeyCapture::Mode::OneKey);
    ASSERT_TRUE(capture.active());
    // Tab is handed on immediately and ends the field's listening, yet the grab stays on while the
    // key is down.
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_Tab, 15, false, 100);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].scanCode, 0x0F);
    EXPECT_FALSE(capture.active()) << "the field still listens after its key";
    // Tab's repeats and its release are swallowed; the focus never moved.
    sendKey(ui.first, QEvent::KeyRelease, Qt::Key_Tab, 15, false, 600);
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_Tab, 15, false, 600);
    // The grab outlives the capture while Tab is down, so neither Tab nor its repeats move the
    // focus.
    EXPECT_EQ(QWidget::keyboardGrabber(), ui.first);
    sendKey(ui.first, QEvent::KeyRelease, Qt::Key_Tab, 15, false, 700);
    // The real release is itself held back before the grab goes, hence the waiting comparison.
    QTRY_COMPARE(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(ui.window.focusWidget(), ui.first);
    EXPECT_EQ(keys.size(), 1u);

    // Another key while the taken one is still down acts on the window as usual.
    capture.start(
        ui.second, [&](const CapturedKey& key) { keys.push_back(key); }, {},
        KeyCapture::Mode::OneKey);
    ui.second->setFocus();
    sendKey(ui.second, QEvent::KeyPress, Qt::Key_A, 30, false, 1000);
    // Space is pressed while A is still down. The grab is already gone, so Space reaches the
    // focused button and clicks it on release.
    sendKey(ui.second, QEvent::KeyPress, Qt::Key_Space, 57, false, 1100);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    sendKey(ui.second, QEvent::KeyRelease, Qt::Key_Space, 57, false, 1150);
    EXPECT_EQ(secondClicked.count(), 1) << "Space after the taken key did not press the button";
    // The field took only Tab and then A. Space went to the window.
    EXPECT_EQ(keys.size(), 2u);
    ui.window.hide();
    // Only the first start counted interruptions. That capture ended by taking its key, so hiding
    // the window later must not report an interruption.
    EXPECT_EQ(interrupted, 0) << "a field that took its key was told it was interrupted";
}

TEST(KeyCaptureTest, HidingTheWindowEndsTheCaptureOnceAndReleasesTheKeyboard) {
    CaptureWindow ui;
    KeyCapture capture;
    int interrupted = 0;
    capture.start(
        ui.first, [](const CapturedKey&) {}, [&] { ++interrupted; });
    // Hiding the window interrupts an active capture: the handler runs once, and the keyboard is
    // given back.
    ui.window.hide();
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(capture.active());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // Calling stop() on a capture that has already ended must be harmless and must not call the
    // interruption handler again.
    capture.stop();
    EXPECT_EQ(interrupted, 1) << "stop() after an interruption called the handler again";
}

TEST(KeyCaptureTest, AHandlerMayStopTheCaptureAndTheReceiverMayGoAway) {
    CaptureWindow ui;
    KeyCapture capture;
    int keys = 0;
    // The handler stops the capture from inside the key callback, so the capture must cope with
    // being stopped while it is delivering a key.
    capture.start(ui.first, [&](const CapturedKey&) {
        ++keys;
        capture.stop(); // a limit reached on the first key
    });
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_A, 30);
    // The second press comes after the handler's stop() and must not reach the handler.
    sendKey(ui.first, QEvent::KeyPress, Qt::Key_A, 30);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    int interrupted = 0;
    auto* transient = new QPushButton("transient", &ui.window);
    transient->show();
    capture.start(
        transient, [](const CapturedKey&) {}, [&] { ++interrupted; });
    // Deleting the grabbing widget while capturing counts as an interruption and ends the capture.
    delete transient;
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(capture.active());
}

} // namespace
} // namespace varnix
