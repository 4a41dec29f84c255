// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the macro file into the shared cache on a worker: once the window has painted at start,
// and shortly after each save, so that pages find it parsed when they are shown.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <filesystem>

namespace varnix {

class MacroFileReadAhead : public QObject {
    Q_OBJECT
public:
    // Saves come in bursts (every item edit saves): the read waits for a quiet moment.
    static constexpr int QuietMs = 400;

    explicit MacroFileReadAhead(std::filesystem::path file, QObject* parent = nullptr);
    // Waits for a read in progress.
    ~MacroFileReadAhead() override;

    // Reads QuietMs after `window` has painted for the first time.
    void startAfterFirstPaint(QWidget* window);
    // Reads after QuietMs without another request.
    void schedule();
    // Whether no read is waiting or running.
    bool idle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readNow();

    std::filesystem::path file_;
    QTimer quiet_;
    QThreadPool worker_;
    QWidget* window_ = nullptr;
};

} // namespace varnix
