// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start on the simulated demo devices, inside the test's QApplication.
#include "app/Startup.h"

#include "app/CMainWnd.h"
#include "app/skin/SkinControl.h"
#include "device/SimulatedBackend.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace varnix::test {
namespace {

TEST(StartupTest, PictureOfTheWindowEndsTheProgramEvenWithATray) {
    namespace fs = std::filesystem;
    TempDir dir;
    // The resources are copied so that everything the start reads or writes stays inside the
    // test's own folder.
    fs::copy(sourceResDir(), dir.path() / "res", fs::copy_options::recursive);
    const fs::path picture = dir.path() / "window.png";
    ScopedEnvironment res("VARNIX_RES", (dir.path() / "res").string());
    ScopedEnvironment backend("VARNIX_BACKEND", "sim");
    ScopedEnvironment scenario("VARNIX_SIM", (dir.path() / "res" / "sim" / "demo.json").string());
    // With a picture asked for, the program writes the window image to this path and ends by
    // itself.
    ScopedEnvironment screenshot("VARNIX_SCREENSHOT", picture.string());
    // The single-instance server is placed in the runtime folder, so it goes into the test folder
    // and does not meet a copy running in the desktop session.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.path().string());

    StartOptions options;
    // The process id keeps the instance names of parallel test runs apart.
    options.instanceName = QStringLiteral("varnix-startup-test-%1").arg(getpid());
    options.assumeTray = true;
    bool hadTray = false;
    int exits = 0;
    // Runs once the main window is up: it records whether a tray exists and counts the window's
    // exit requests.
    options.windowShown = [&](CMainWnd& window) {
        hadTray = window.hasTray();
        QObject::connect(&window, &CMainWnd::exitRequested, [&] { ++exits; });
    };
    // A start that does not end by itself is ended here with a code of its own.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // A start that hangs ends after 15 seconds with code 99, so it fails the check on the code
    // instead of blocking the test run.
    stuck.start(15000);

    const int code = runVarnixWindow(options);
    // The shared QApplication gets its style sheet cleared after each start, so later tests in the
    // process begin from an empty one.
    qApp->setStyleSheet(QString());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(hadTray);
    // Even with a tray, taking the picture leads to exactly one exit request rather than hiding
    // the window in the tray.
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(fs::exists(picture));
}

TEST(StartupTest, AHiddenStartStaysInTheTrayAndWithoutATrayShowsTheWindow) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::copy(sourceResDir(), dir.path() / "res", fs::copy_options::recursive);
    ScopedEnvironment res("VARNIX_RES", (dir.path() / "res").string());
    ScopedEnvironment backend("VARNIX_BACKEND", "sim");
    ScopedEnvironment scenario("VARNIX_SIM", (dir.path() / "res" / "sim" / "demo.json").string());
    // Without a picture path the program keeps running until the callback below ends it.
    ScopedEnvironment screenshot("VARNIX_SCREENSHOT", nullptr);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.path().string());

    for (const bool tray : {true, false}) {
        StartOptions options;
        options.instanceName = QStringLiteral("varnix-hidden-test-%1").arg(getpid());
        options.hidden = true;
        // Offscreen there is no tray unless one is assumed.
        options.assumeTray = tray;
        std::optional<bool> visible;
        options.windowShown = [&](CMainWnd& window) {
            // The visibility is read 100 ms after the window is up, giving the hidden start time
            // to settle, and then the program is ended from inside its event loop.
            QTimer::singleShot(100, &window, [&] {
                visible = window.isVisible();
                window.exitProgram();
            });
        };
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(15000);
        EXPECT_EQ(runVarnixWindow(options), 0) << "tray " << tray;
        qApp->setStyleSheet(QString());
        // A missing value means the callback never ran.
        ASSERT_TRUE(visible.has_value());
        // A hidden start stays out of sight only when there is a tray; without one the window is
        // shown.
        EXPECT_EQ(*visible, !tray) << "tray " << tray;
    }
}

// What the window showed of its backend right after the start.
struct StartLook {
    bool simulated = false;
    bool markVisible = false;
    bool markFits = false;
    QString markText;
    QString title;
};

StartLook lookAtStart(bool demo) {
    StartOptions options;
    options.instanceName = QStringLiteral("varnix-demo-mark-test-%1").arg(getpid());
    options.demo = demo;
    StartLook look;
    options.windowShown = [&](CMainWnd& window) {
        look.simulated = dynamic_cast<SimulatedBackend*>(&window.backend()) != nullptr;
        if (SkinControl* mark = window.findControl(QStringLiteral("lab_demo"))) {
            // isVisibleTo asks whether the label would show while the window is shown, whatever
            // the window's own state on screen.
            look.markVisible = mark->widget()->isVisibleTo(&window);
            look.markText = mark->text();
            look.markFits = mark->textOverflow() == 0;
        }
        look.title = window.windowTitle();
        // The exit is queued with no delay, so it runs from the event loop after this callback has
        // returned.
        QTimer::singleShot(0, &window, [&window] { window.exitProgram(); });
    };
    EXPECT_EQ(runVarnixWindow(options), 0);
    qApp->setStyleSheet(QString());
    return look;
}

TEST(StartupTest, TheAttachedDevicesUnlessTheDemoIsAskedForAndThenTheWindowSaysSo) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::copy(sourceResDir(), dir.path() / "res", fs::copy_options::recursive);
    ScopedEnvironment res("VARNIX_RES", (dir.path() / "res").string());
    ScopedEnvironment scenario("VARNIX_SIM", (dir.path() / "res" / "sim" / "demo.json").string());
    ScopedEnvironment screenshot("VARNIX_SCREENSHOT", nullptr);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.path().string());
    struct Case {
        const char* backend; // VARNIX_BACKEND
        bool demoOption;     // varnix --demo
        bool demo;
    };
    // Whether or not a device of the family is attached: without a choice the real one.
    const Case cases[] = {
        {nullptr, false, false}, {"hidapi", false, false}, {"sim", false, true},
        {nullptr, true, true},   {"hidapi", true, true},
    };
    for (const Case& c : cases) {
        ScopedEnvironment backend("VARNIX_BACKEND", c.backend);
        const StartLook look = lookAtStart(c.demoOption);
        const std::string what =
            std::string(c.backend ? c.backend : "(unset)") + (c.demoOption ? " --demo" : "");
        EXPECT_EQ(look.simulated, c.demo) << what;
        EXPECT_EQ(look.markVisible, c.demo) << what;
        EXPECT_EQ(look.title.contains(QStringLiteral("Demo devices")), c.demo) << what;
        // The label carries its text in every case, even where it stays hidden.
        EXPECT_EQ(look.markText, QStringLiteral("Demo devices")) << what;
        if (c.demo) {
            EXPECT_TRUE(look.markFits) << what << ": the mark cuts its text";
        }
    }
}

} // namespace
} // namespace varnix::test
