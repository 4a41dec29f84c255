// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of the key capture session test: a window on the platform the environment names that
// records keys as the macro page does. It says "ready" once it holds the keyboard, and when its
// standard input closes it reports how many key events the platform delivered ("raw N") and
// the recorded items ("items S:VV ..."), then ends.
#include "app/KeyCapture.h"
#include "macro/MacroRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

// Counts the key events the platform delivers to one widget.
class KeyCounter final : public QObject {
public:
    explicit KeyCounter(QWidget& widget) : widget_(widget) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            ++count;
        return false;
    }

private:
    QWidget& widget_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    KeyCounter counter(window);
    application.installEventFilter(&counter);

    varnix::MacroRecorder recorder;
    recorder.startRecording(varnix::MacroRecorder::Selection::Macro);
    varnix::KeyCapture capture;
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        if (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        grab.stop();
        capture.start(&window, [&](const varnix::CapturedKey& key) {
            recorder.RecordKeyEvent(key.scanCode,
                                    key.pressed ? varnix::MacroRecorder::KeyDown
                                                : varnix::MacroRecorder::KeyUp,
                                    key.lateMs);
        });
        std::cout << (QWidget::keyboardGrabber() == &window ? "ready" : "no grab") << std::endl;
    });
    grab.start(50);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        capture.flush();
        std::cout << "raw " << counter.count << std::endl;
        std::cout << "items";
        for (const varnix::RecordedItem& item : recorder.items()) {
            char text[16];
            std::snprintf(text, sizeof text, " %d:%02X", item.status, item.value);
            std::cout << text;
        }
        std::cout << std::endl;
        application.quit();
    });
    return application.exec();
}
