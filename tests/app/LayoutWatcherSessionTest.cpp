// SPDX-License-Identifier: GPL-3.0-or-later
// The layout watcher in a program of its own on a real session: under a Weston compositor
// (Qt's Wayland platform) and under Qt's X11 platform, both on a private Xvfb whose layout the
// test switches the way a user does.
#include "tests/app/LineReader.h"
#include "tests/app/PrivateXServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <vector>

namespace varnix {
namespace {

using test::kWaitMs;
using test::LineReader;
using test::PrivateXServer;
using test::readTextFile;
using test::TempDir;

// A Weston compositor shown in a window of the X server: its seat's keyboard follows the X
// server's keymap and group, as a desktop's compositor follows the user's choice.
class NestedWeston {
public:
    static constexpr const char* kSocket = "varnix-layout-test";

    // `runtime` is its runtime folder, private to the user.
    NestedWeston(const std::string& display, const TempDir& runtime) {
        const auto config = runtime / "weston.ini";
        QFile file(QString::fromStdString(config.string()));
        if (file.open(QIODevice::WriteOnly))
            file.write("[core]\nshell=kiosk-shell.so\n");
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(runtime.path().string()));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        weston_.setProcessEnvironment(environment);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        weston_.setStandardOutputFile(QString::fromStdString((runtime / "weston.log").string()));
        weston_.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                       QStringLiteral("--socket=") + QLatin1String(kSocket),
                       QStringLiteral("--config=") + QString::fromStdString(config.string()),
                       QStringLiteral("--idle-time=0")});
        weston_.waitForStarted(kWaitMs);
        QElapsedTimer clock;
        clock.start();
        while (weston_.state() == QProcess::Running && clock.elapsed() < kWaitMs &&
               !std::filesystem::exists(runtime / kSocket))
            QThread::msleep(20);
        ready_ = weston_.state() == QProcess::Running && std::filesystem::exists(runtime / kSocket);
    }
    ~NestedWeston() {
        weston_.terminate();
        if (!weston_.waitForFinished(kWaitMs))
            weston_.kill();
        weston_.waitForFinished(kWaitMs);
    }
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;

    bool ready() const { return ready_; }

private:
    QProcess weston_;
    bool ready_ = false;
};

struct Session {
    const char* platform;
    // What the program says first of the layout: the compositor's first keymap is a change.
    std::vector<std::string> firstChanges;
};

void PrintTo(const Session& session, std::ostream* out) {
    *out << session.platform;
}

class LayoutWatcherSessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(LayoutWatcherSessionTest, TheProgramFollowsTheUsersSwitches) {
    const Session& session = GetParam();
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb does not start here";
    ASSERT_EQ(server.setxkbmap({QStringLiteral("-layout"), QStringLiteral("us,de")}), "");

    TempDir runtime; // the runtime folder of weston and of the probe
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    // The probe reaches only the test's own servers.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VARNIX_DEBUG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(session.platform));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(runtime.path().string()));
    std::optional<NestedWeston> weston;
    if (std::string(session.platform) == "wayland") {
        weston.emplace(server.display(), runtime);
        ASSERT_TRUE(weston->ready())
            << "weston does not start: " << readTextFile(runtime / "weston.log");
        // No DISPLAY: the compositor is the only source of the layout.
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(NestedWeston::kSocket));
    } else {
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.display()));
    }

    LineReader probe(QStringLiteral(VARNIX_LAYOUT_PROBE), {}, environment);
    ASSERT_TRUE(probe.waitForLine(std::string("started ") + session.platform + " yes"))
        << probe.everything();
    std::vector<std::string> expected = session.firstChanges;
    // The compositor sends the group only to the program with the keyboard focus.
    if (weston) {
        ASSERT_TRUE(probe.waitForLine("focus in")) << probe.everything();
    }
    ASSERT_EQ(probe.linesStarting("changed", expected.size()), expected) << probe.everything();

    QElapsedTimer sinceCommand;
    for (const auto& [group, keys] : {std::pair{1, "changed ZY"}, std::pair{0, "changed YZ"}}) {
        ASSERT_EQ(server.lockGroup(static_cast<std::uint8_t>(group)), "");
        sinceCommand.start();
        expected.push_back(keys);
        EXPECT_EQ(probe.linesStarting("changed", expected.size()), expected) << probe.everything();
        std::cout << session.platform << ": group switch seen " << sinceCommand.elapsed()
                  << " ms after it\n";
    }
    ASSERT_EQ(server.setxkbmap({QStringLiteral("fr")}), "");
    sinceCommand.start();
    expected.push_back("changed YW");
    EXPECT_EQ(probe.linesStarting("changed", expected.size()), expected) << probe.everything();
    std::cout << session.platform << ": setxkbmap seen " << sinceCommand.elapsed()
              << " ms after it\n";
}

INSTANTIATE_TEST_SUITE_P(Platforms, LayoutWatcherSessionTest,
                         ::testing::Values(Session{"wayland", {"changed YZ"}}, Session{"xcb", {}}),
                         [](const auto& info) { return std::string(info.param.platform); });

} // namespace
} // namespace varnix
