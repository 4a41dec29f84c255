// SPDX-License-Identifier: GPL-3.0-or-later
// page_shots: starts the window on a copy of res/ with the simulated demo devices and saves
// pictures of its pages in every language, with a contact sheet per page (see ShotOptions.cpp).
#include "app/CMainWnd.h"
#include "app/PopupService.h"
#include "app/Startup.h"
#include "tools/page-shots/ContactSheet.h"
#include "tools/page-shots/MacroStates.h"
#include "tools/page-shots/PageShots.h"
#include "tools/page-shots/ShotOptions.h"
#include "tools/page-shots/ShotSession.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace varnix;
using namespace varnix::shots;

namespace {

// A window that shows nothing for this long is stuck.
constexpr int FirstPaintTimeoutMs = 60000;

// The settings of the copy start in English, without the DPI notice and without the version
// check, which would go to the network.
constexpr const char* CopySettings =
    "[Set]\nLanguage=1\nDpiPopEn=0\nUpdateCheck=0\n\n[PublicLed]\n";

// Every picture asked, with the pointer off the window and the macro file read; then the program
// ends as through its tray menu.
void takePictures(const ShotOptions& options, CMainWnd& window, const QDir& outDir, ShotLog& log) {
    ShotSession session(window, outDir, log);
    session.parkPointer();
    session.waitForMacroReadAhead();
    if (options.pageShots)
        shootPages(session, options);
    if (options.macroStates)
        shootMacroStates(session);
    window.exitProgram();
}

// Starts the window and takes the pictures once it has painted; the window's exit code.
int shootWindow(const ShotOptions& options, const QDir& outDir, ShotLog& log) {
    StartOptions start;
    start.instanceName = QStringLiteral("varnix-page-shots-%1").arg(getpid());
    std::unique_ptr<PaintWatch> watch;
    bool started = false;
    start.windowShown = [&](CMainWnd& window) {
        watch = std::make_unique<PaintWatch>(&window, [&] {
            // From a timer, not from the queued call of the paint: inside a queued call the
            // nested event loops of the shots would not deliver the window's own queued
            // events (its repaints among them).
            QTimer::singleShot(TimerTurnMs, &window,
                               [&] { takePictures(options, window, outDir, log); });
            started = true;
        });
        QTimer::singleShot(FirstPaintTimeoutMs, &window, [&] {
            if (started)
                return;
            log.fail(QStringLiteral("the window was never painted"));
            window.exitProgram();
        });
    };
    const int code = runVarnixWindow(start);
    if (code != 0)
        log.fail(QStringLiteral("the window ended with exit code %1").arg(code));
    else if (!watch)
        log.fail(QStringLiteral("the window was not shown (is another copy running?)"));
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    bool help = false;
    const std::optional<ShotOptions> options = parseShotOptions(arguments, error, help);
    if (!options) {
        if (help) {
            std::fputs(qPrintable(usageText()), stdout);
            return 0;
        }
        std::fprintf(stderr, "page_shots: %s\n%s", qPrintable(error), qPrintable(usageText()));
        return 2;
    }
    const QDir outDir(QDir::current().absoluteFilePath(options->outDir));
    if (!QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "page_shots: cannot make %s\n", qPrintable(outDir.path()));
        return 1;
    }

    std::unique_ptr<drive::ResourceCopy> copy;
    try {
        copy = std::make_unique<drive::ResourceCopy>("varnix-page-shots", CopySettings);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "page_shots: cannot copy the resources: %s\n", failure.what());
        return 1;
    }
    setenv("VARNIX_RES", copy->root().c_str(), 1);
    setenv("VARNIX_BACKEND", "sim", 1);
    setenv("VARNIX_SIM", (copy->root() / "sim" / "demo.json").c_str(), 1);
    unsetenv("VARNIX_SCREENSHOT");

    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("varnix"));
    QApplication::setQuitOnLastWindowClosed(false);

    ShotLog log;
    // A message box would wait for a person: each one is a failure, answered "no".
    PopupService::setResponder([&log](const PopupRequest& request) {
        log.fail(QStringLiteral("unexpected message: %1").arg(request.text));
        return 0;
    });
    shootWindow(*options, outDir, log);
    PopupService::setResponder({});

    if (options->pageShots)
        for (const QString& page : options->pages)
            if (const QString sheetError = writeContactSheet(outDir, page, options->languages);
                !sheetError.isEmpty())
                log.fail(QStringLiteral("%1-sheet.png: %2").arg(page, sheetError));

    for (const QString& failure : log.failures)
        std::fprintf(stderr, "page_shots: %s\n", qPrintable(failure));
    // The misfits go to OUT/misfits.txt as well (empty when there are none).
    if (options->pageShots) {
        QFile report(outDir.filePath(QStringLiteral("misfits.txt")));
        if (report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            for (const QString& line : log.misfits)
                report.write((line + QLatin1Char('\n')).toUtf8());
        } else {
            log.fail(QStringLiteral("cannot write %1").arg(report.fileName()));
        }
    }
    for (const QString& misfit : log.misfits)
        std::fprintf(stderr, "page_shots: misfit: %s\n", qPrintable(misfit));
    std::printf("page_shots: %d pictures in %s, %lld failures, %lld misfits\n", log.saved,
                qPrintable(outDir.path()), static_cast<long long>(log.failures.size()),
                static_cast<long long>(log.misfits.size()));
    return log.failures.isEmpty() && log.misfits.isEmpty() ? 0 : 1;
}
