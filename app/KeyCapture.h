// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the keyboard for one widget while a key is captured (key popups) or a macro is
// recorded: every press and release arrives as a set-1 scan code, Tab, Enter, Space and Escape
// included, and none of them moves the focus, presses a button or triggers a shortcut.
//
// Auto-repeat never arrives. Wayland and Qt mark repeated presses; X11 sends a held key as
// release/press pairs with equal time stamps that Qt does not always mark. A release is
// therefore held back until the next key event or ReleaseWaitMs: a press of the same key with
// the same time stamp makes both a repeat, anything else lets the release through, late by the
// time it waited (CapturedKey::lateMs). A press of a key that is down already is a repeat too.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace varnix {

struct CapturedKey {
    int scanCode = 0;            // set-1, extended keys as 0xE000 + byte
    bool pressed = true;         // false for a release
    unsigned long timestamp = 0; // the event's time stamp (milliseconds, platform's origin)
    int lateMs = 0;              // how long the event was held back before it was handed on
};

class KeyCapture final : public QObject {
    Q_OBJECT
public:
    using KeyHandler = std::function<void(const CapturedKey&)>;
    // Called when the capture ends without stop(): the receiver's window was hidden or the
    // receiver went away.
    using EndHandler = std::function<void()>;

    enum class Mode {
        Continuous, // every press and release until stop() (recording)
        OneKey,     // the first press only; then the capture stops listening (key fields)
    };

    // Longest wait for the press that makes a held-back release part of a repeat pair.
    static constexpr int ReleaseWaitMs = 40;

    explicit KeyCapture(QObject* parent = nullptr);
    ~KeyCapture() override;

    // Grabs the keyboard for `receiver` (ending a capture that runs already). Keys without a
    // set-1 scan code are swallowed without a call. In OneKey mode the capture is over (active()
    // false, no handler called again) as soon as the first press is handed on; the keyboard
    // stays grabbed until that key is released, so that its repeats and its release do not act
    // on the window, or until another key is pressed, which then acts as usual.
    void start(QWidget* receiver, KeyHandler onKey, EndHandler onInterrupted = {},
               Mode mode = Mode::Continuous);
    // Releases the keyboard; no handler is called. A held-back release is dropped: call flush()
    // first where it counts. Safe to call when not capturing.
    void stop();
    // Hands on a held-back release now.
    void flush();
    // Listening for keys (the OneKey mode's wait for the taken key's release does not count).
    bool active() const { return receiver_ != nullptr && bool(onKey_); }
    QWidget* receiver() const { return receiver_; }

    // The set-1 scan code of a key event (its native scan code is the xkb key code on both the
    // X11 and the Wayland platform); 0 when the key has none.
    static int scanCodeOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end(bool interrupted);
    // A key event as the platform delivered it; false when it is to act on the window as usual.
    bool keyEvent(const QKeyEvent& key, bool pressed);
    void deliver(CapturedKey key);

    QPointer<QWidget> receiver_;
    QPointer<QWidget> window_;
    KeyHandler onKey_;
    EndHandler onInterrupted_;
    Mode mode_ = Mode::Continuous;
    int takenKey_ = 0; // OneKey: the key taken, whose release ends the grab
    QSet<int> down_;   // keys pressed and not yet released, as handed on
    std::optional<CapturedKey> heldRelease_;
    QElapsedTimer heldSince_;
    QTimer releaseWait_;
};

} // namespace varnix
