// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window as a person does: the pages reached by clicks from the home page, and a
// modal popup from inside its own event loop (the opener blocks until it closes).
#pragma once

#include "app/skin/SkinWindow.h"
#include "tests/app/UiFixture.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace varnix::test {

// A page or view as a person reaches it: the controls clicked from the home page on.
struct View {
    const char* name;
    std::vector<const char*> clicks;
};

inline const std::vector<View>& views() {
    static const std::vector<View> all = {
        {"home", {"btn_console"}},
        {"macros", {"btn_Mac"}},
        {"mouse", {"btn_display0", "opt_Mouse_TabAdv"}},
        {"mouse lighting", {"btn_display0", "opt_Mouse_TabLight"}},
        {"keyboard", {"btn_display1", "opt_KB_ViewKeys"}},
        {"keyboard lighting", {"btn_display1", "opt_KB_ViewLight"}},
        {"pad", {"btn_display2"}},
    };
    return all;
}

// The settings file of a start in the language of `language` (an index of the language table),
// the DPI notice off.
inline std::string settingsFor(int language) {
    return "[Set]\nLanguage=" + std::to_string(language) + "\nDpiPopEn=0\n";
}

// The lines of a finding, one per line, for a test's failure message.
inline std::string report(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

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
