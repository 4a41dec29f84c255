// SPDX-License-Identifier: GPL-3.0-or-later
// Driving the real window from a program of its own (ui_bench, page_shots): a copy of the
// resource tree to run on, and waits for paints and states that keep the event loop running.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace varnix::drive {

// Calls `done` once, after the first paint pass of `target` (and of its children) has finished.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* target, std::function<void()> done);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> done_;
};

// Runs the event loop until `target` has been painted; false after the timeout. With
// `askRepaint` the widget is first asked to repaint (false when it is not on screen), for a
// picture of it as it is now; without, the wait is for a paint something else caused.
bool waitForPaint(QWidget* target, int timeoutMs, bool askRepaint = false);
// Runs the event loop until `condition` holds (looked at every few milliseconds); false after
// the timeout. A loop of its own: calls queued by a paint running this are not delivered by a
// plain processEvents() there.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

// A copy of the source tree's res/ in a new temporary folder (the program writes into its
// resource root), removed with this object. `settings`, when given, is the copy's Set.ini.
class ResourceCopy {
public:
    explicit ResourceCopy(const std::string& name, const std::string& settings = {});
    ~ResourceCopy();
    ResourceCopy(const ResourceCopy&) = delete;
    ResourceCopy& operator=(const ResourceCopy&) = delete;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path root_;
};

} // namespace varnix::drive
