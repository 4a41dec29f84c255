// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyCapture.h"

#include "macro/NativeKeyCodes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace varnix {

KeyCapture::KeyCapture(QObject* parent) : QObject(parent) {
    // One deadline per held-back release; when it passes, flush() hands the release on.
    releaseWait_.setSingleShot(true);
    releaseWait_.setInterval(ReleaseWaitMs);
    connect(&releaseWait_, &QTimer::timeout, this, &KeyCapture::flush);
}

KeyCapture::~KeyCapture() {
    stop();
}

int KeyCapture::scanCodeOf(const QKeyEvent& event) {
    return scanCodeForX11KeyCode(int(event.nativeScanCode()));
}

void KeyCapture::start(QWidget* receiver, KeyHandler onKey, EndHandler onInterrupted, Mode mode) {
    // Any earlier capture ends without its interrupted handler; a null receiver leaves nothing
    // capturing.
    stop();
    if (receiver == nullptr) {
        return;
    }
    receiver_ = receiver;
    window_ = receiver->window();
    onKey_ = std::move(onKey);
    onInterrupted_ = std::move(onInterrupted);
    mode_ = mode;
    receiver->installEventFilter(this);
    if (window_ != receiver) {
        window_->installEventFilter(this);
    }
    connect(receiver, &QObject::destroyed, this, [this] { end(true); });
    receiver->grabKeyboard();
}

void KeyCapture::stop() {
    end(false);
}

void KeyCapture::end(bool interrupted) {
    releaseWait_.stop();
    heldRelease_.reset();
    down_.clear();
    takenKey_ = 0;
    if (receiver_.isNull() && window_.isNull() && !onKey_) {
        return;
    }
    if (!receiver_.isNull()) {
        receiver_->removeEventFilter(this);
        disconnect(receiver_, nullptr, this, nullptr);
        // The grab is released only while this receiver still holds it, so a grab taken since by
        // another widget is left alone.
        if (QWidget::keyboardGrabber() == receiver_) {
            receiver_->releaseKeyboard();
        }
    }
    if (!window_.isNull()) {
        window_->removeEventFilter(this);
    }
    receiver_.clear();
    window_.clear();
    onKey_ = {};
    // The handler is moved out and cleared before it runs, so it can start a new capture without
    // that capture's handlers being wiped afterwards.
    EndHandler interruptedHandler = std::move(onInterrupted_);
    onInterrupted_ = {};
    if (interrupted && interruptedHandler) {
        interruptedHandler();
    }
}

void KeyCapture::flush() {
    if (!heldRelease_) {
        return;
    }
    CapturedKey key = *heldRelease_;
    heldRelease_.reset();
    releaseWait_.stop();
    // Late by the time since the release was held: about 40 ms when the timer fired, less when the
    // next key event flushed it.
    key.lateMs = int(heldSince_.elapsed());
    deliver(key);
}

void KeyCapture::deliver(CapturedKey key) {
    if (key.pressed) {
        // down_ follows what was handed on, also during the OneKey wait, so keyEvent() can drop
        // presses of keys that are already down.
        down_.insert(key.scanCode);
    } else {
        down_.remove(key.scanCode);
    }
    if (!onKey_) {
        // A key field took its key: its release gives the keyboard back.
        if (takenKey_ != 0 && !key.pressed && key.scanCode == takenKey_) {
            end(false);
        }
        return;
    }
    if (mode_ == Mode::OneKey && key.pressed) {
        // Handlers are cleared before the call: active() is false from now on, and a later
        // end(true) calls no interrupted handler.
        KeyHandler handler = std::move(onKey_);
        onKey_ = {};
        onInterrupted_ = {};
        takenKey_ = key.scanCode;
        handler(key);
        return;
    }
    // The handler may stop the capture (a limit reached): keep a copy while it runs.
    KeyHandler handler = onKey_;
    handler(key);
}

bool KeyCapture::keyEvent(const QKeyEvent& event, bool pressed) {
    const int scanCode = scanCodeOf(event);
    const bool taken = takenKey_ != 0 && !onKey_;
    if (event.isAutoRepeat()) {
        return true;
    }
    if (!pressed) {
        if (scanCode == 0) {
            return true;
        }
        // A release held earlier goes first to keep the order; if it was the taken key's release,
        // the grab is over and this release acts on the window.
        flush();
        if (receiver_.isNull()) {
            return false;
        }
        heldRelease_ = CapturedKey{scanCode, false, event.timestamp(), 0};
        heldSince_.start();
        releaseWait_.start();
        return true;
    }
    // Same key and same time stamp as the held release: an X11 repeat pair, both dropped, and the
    // key stays in down_.
    if (heldRelease_ && heldRelease_->scanCode == scanCode &&
        heldRelease_->timestamp == event.timestamp()) {
        // X11's auto-repeat: the release and this press are one held key.
        heldRelease_.reset();
        releaseWait_.stop();
        return true;
    }
    flush();
    if (receiver_.isNull()) {
        return false; // the held-back release ended a key field's wait: the key acts as usual
    }
    // Another key during the OneKey wait ends the grab and acts as usual.
    if (taken && scanCode != takenKey_) {
        end(false);
        return false;
    }
    if (scanCode == 0 || down_.contains(scanCode)) {
        return true;
    }
    deliver(CapturedKey{scanCode, true, event.timestamp(), 0});
    return true;
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (receiver_.isNull()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The receiver takes the key: no shortcut fires while capturing.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return keyEvent(static_cast<QKeyEvent&>(*event), event->type() == QEvent::KeyPress);
    case QEvent::Hide:
        // Hiding either one ends the capture as interrupted; the Hide event itself still passes
        // on.
        if (watched == window_ || watched == receiver_) {
            end(true);
        }
        return false;
    default:
        return false;
    }
}

} // namespace varnix
