// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroFileReadAhead.h"

#include "macro/MacroFileCache.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace varnix {

MacroFileReadAhead::MacroFileReadAhead(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {
    worker_.setMaxThreadCount(1);
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, &MacroFileReadAhead::readNow);
    // The program saves the macro file on the UI thread; the request may come from any thread.
    QPointer<MacroFileReadAhead> self(this);
    MacroFileCache::instance().setReadAheadRequest([self](const std::filesystem::path&) {
        if (self)
            QMetaObject::invokeMethod(self, &MacroFileReadAhead::schedule, Qt::QueuedConnection);
    });
}

MacroFileReadAhead::~MacroFileReadAhead() {
    MacroFileCache::instance().setReadAheadRequest({});
    if (window_)
        window_->removeEventFilter(this);
    worker_.waitForDone();
}

void MacroFileReadAhead::startAfterFirstPaint(QWidget* window) {
    window_ = window;
    window->installEventFilter(this);
}

bool MacroFileReadAhead::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint) {
        window_->removeEventFilter(this);
        window_ = nullptr;
        // A moment after the first paint: the window is up before the parse takes a core and
        // its memory, and it is done long before a person's first click on a page.
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void MacroFileReadAhead::schedule() {
    quiet_.start();
}

bool MacroFileReadAhead::idle() const {
    return !quiet_.isActive() && worker_.activeThreadCount() == 0;
}

void MacroFileReadAhead::readNow() {
    const std::filesystem::path file = file_;
    worker_.start([file] { MacroFileCache::instance().readAhead(file); });
}

} // namespace varnix
