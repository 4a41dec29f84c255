// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of the layout watcher tests: a window on the platform the environment names and a
// watcher, reporting on stdout one line each for the start, the window's focus and every
// change (the keys German swaps, "YZ" under us). Ends when its standard input closes.
#include "app/KeyboardLayoutWatcher.h"
#include "macro/KeyboardLayout.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <iostream>
#include <unistd.h>

namespace {

std::string swappedKeys() {
    auto layout = varnix::activeKeyboardLayout();
    return layout->upperCharacter(0x15) + layout->upperCharacter(0x2C);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(200, 100);
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, [](QWindow* focus) {
        std::cout << (focus ? "focus in" : "focus out") << std::endl;
    });
    window.show();

    varnix::KeyboardLayoutWatcher watcher;
    QObject::connect(&watcher, &varnix::KeyboardLayoutWatcher::layoutChanged,
                     [] { std::cout << "changed " << swappedKeys() << std::endl; });
    const bool started = watcher.start();
    std::cout << "started " << QGuiApplication::platformName().toStdString() << " "
              << (started ? "yes" : "no") << std::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.quit();
    });
    return application.exec();
}
