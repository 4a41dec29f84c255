// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per desktop session: a second start in the same session shows the first
// window; another display, another Wayland socket or another runtime folder runs a copy of its own.
#include "app/SingleInstance.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace varnix::test {
namespace {

// The environment of one desktop session, in a runtime folder of the test's own.
struct Session {
    // Each member sets its variable for as long as the Session lives, so a block scope marks one
    // desktop session; nullptr is passed where a session has no Wayland socket.
    ScopedEnvironment runtime;
    ScopedEnvironment wayland;
    ScopedEnvironment display;
    Session(const fs::path& runtimeDir, const char* waylandDisplay, const char* x11Display)
        : runtime("XDG_RUNTIME_DIR", runtimeDir.string()),
          wayland("WAYLAND_DISPLAY", waylandDisplay), display("DISPLAY", x11Display) {}
};

// Runs the Qt event loop in slices of at most 20 ms until the flag turns true or 5000 ms pass. The
// flag is taken by reference so that a write made by a slot during processEvents is seen here. The
// flag is returned, not the timer's state, so a signal that never arrives gives false.
bool waitFor(const bool& flag) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return flag;
}

TEST(SingleInstanceTest, OneCopyPerSessionAndTheSecondStartShowsTheFirst) {
    TempDir dir;
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "other-run");
    const QString name = QStringLiteral("varnix-single-test");

    // Declared outside the block so the first copy keeps its claim after the X11 session's
    // variables go out of scope; every case of the loop below then runs while it still listens.
    std::unique_ptr<SingleInstance> first;
    bool shown = false;
    {
        Session x11(dir / "run", nullptr, ":5");
        first = std::make_unique<SingleInstance>(name);
        ASSERT_TRUE(first->claim());
        QObject::connect(first.get(), &SingleInstance::showRequested, [&] { shown = true; });
        // The server listens at a path directly inside XDG_RUNTIME_DIR, which is why a change of
        // runtime folder alone makes another session.
        EXPECT_EQ(fs::path(first->serverName().toStdString()).parent_path(), dir / "run");

        SingleInstance again(name);
        // The refused claim also asks the first copy to show itself. That request arrives through
        // the event loop, so waitFor has to process events before `shown` can turn true.
        EXPECT_FALSE(again.claim()) << "the same display is the same session";
        EXPECT_TRUE(waitFor(shown)) << "the first copy was not asked to show its window";
    }
    struct Case {
        const char* what;
        fs::path runtime;
        const char* wayland;
        const char* display;
    };
    // Each case differs from the first session in exactly one variable: the X display, a Wayland
    // socket, or the runtime folder.
    const Case others[] = {
        {"another X display", dir / "run", nullptr, ":6"},
        {"a Wayland session", dir / "run", "wayland-3", ":5"},
        {"another runtime folder", dir / "other-run", nullptr, ":5"},
    };
    for (const Case& c : others) {
        // Reset so that a show request caused by this copy's claim, rather than the earlier one,
        // is what the check below would catch.
        shown = false;
        Session session(c.runtime, c.wayland, c.display);
        SingleInstance copy(name);
        EXPECT_TRUE(copy.claim()) << c.what;
        // One pass of the event loop gives a wrongly sent show request the chance to reach the
        // first copy before `shown` is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown) << c.what;
    }
}

TEST(SingleInstanceTest, ASocketLeftByACrashedCopyDoesNotKeepTheProgramOut) {
    TempDir dir;
    fs::create_directories(dir / "run");
    Session session(dir / "run", nullptr, ":7");
    SingleInstance probe(QStringLiteral("varnix-stale-test"));
    // The probe only supplies the path and never claims. An ordinary file is written at that path,
    // occupying it the way a socket left by a crashed copy would.
    std::ofstream(probe.serverName().toStdString()) << "left behind";
    SingleInstance copy(QStringLiteral("varnix-stale-test"));
    EXPECT_TRUE(copy.claim());
    SingleInstance later(QStringLiteral("varnix-stale-test"));
    // This claim must fail, which proves that `copy` took over the path instead of being kept out
    // by the file.
    EXPECT_FALSE(later.claim()) << "the new copy listens where the stale socket was";
}

} // namespace
} // namespace varnix::test
