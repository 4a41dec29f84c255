// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a modal popup from inside its own event loop: the opener blocks until it closes.
#pragma once

#include "app/skin/SkinWindow.h"
#include "tests/app/UiFixture.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace varnix::test {

// Runs `open`, which shows a modal popup, and `look` on the popup from inside its loop; a popup
// still open afterwards is closed. Returns whether a popup was seen.
inline bool inModalPopup(const SkinWindow& mainWindow, const std::function<void()>& open,
                         const std::function<void(SkinWindow&)>& look) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<SkinWindow*>(top);
            if (!popup || popup == &mainWindow || !popup->isVisible() || !popup->isModalRunning())
                continue;
            poll.stop();
            seen = true;
            popup->activateWindow();
            pumpEvents(5);
            look(*popup);
            if (popup->isModalRunning())
                popup->closeWindow(0);
            return;
        }
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}

} // namespace varnix::test
