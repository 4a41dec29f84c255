// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/window-drive/WindowDrive.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace varnix::drive {

PaintWatch::PaintWatch(QWidget* target, std::function<void()> done) : done_(std::move(done)) {
    // Only `target` itself is filtered. Its children's paints are not seen, and the queued call
    // covers them instead.
    target->installEventFilter(this);
}

// Acts on the first paint of the watched widget only. The filter removes itself, and `done` moves
// into a call queued on this object. If the watch is destroyed before that call runs, `done` never
// runs. `done_` is cleared explicitly because a moved-from std::function is not guaranteed empty.
// Returning false lets the paint reach the widget.
bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && done_) {
        watched->removeEventFilter(this);
        // The children paint in the same pass; the queued call runs after all of them.
        QTimer::singleShot(0, this, [done = std::move(done_)] { done(); });
        done_ = nullptr;
    }
    return false;
}

bool waitForPaint(QWidget* target, int timeoutMs, bool askRepaint) {
    // Without `askRepaint`, a hidden widget is still waited for, until the timeout, in case
    // something else shows and paints it.
    if (!target || (askRepaint && !target->isVisible()))
        return false;
    QEventLoop loop;
    bool painted = false;
    PaintWatch watch(target, [&] {
        painted = true;
        loop.quit();
    });
    if (askRepaint)
        target->update();
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // True only when the watch's call ran. The timeout ends the loop with `painted` still false.
    return painted;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    // A condition that already holds returns at once without starting a loop. Otherwise it is
    // checked every 2 ms until it holds or the timeout quits the loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            met = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(2);
    loop.exec();
    return met;
}

ResourceCopy::ResourceCopy(const std::string& name, const std::string& settings) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in `pattern` itself and creates the folder. A null result leaves
    // the reason in errno.
    const char* made = mkdtemp(pattern.data());
    if (!made)
        throw std::runtime_error(std::strerror(errno));
    folder_ = made;
    root_ = folder_ / "res";
    fs::copy(fs::path(VARNIX_SOURCE_DIR) / "res", root_, fs::copy_options::recursive);
    // With empty settings, the copy keeps the Set.ini copied from res/, if there is one.
    if (settings.empty())
        return;
    std::ofstream file(root_ / "Set.ini", std::ios::trunc);
    file << settings;
    if (!file)
        throw std::runtime_error("cannot write " + (root_ / "Set.ini").string());
}

ResourceCopy::~ResourceCopy() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    fs::remove_all(folder_, ignored);
}

} // namespace varnix::drive
