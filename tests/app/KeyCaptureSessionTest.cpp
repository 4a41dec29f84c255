// SPDX-License-Identifier: GPL-3.0-or-later
// Key capture in a program of its own under Qt's X11 platform on a private Xvfb: a key held long
// enough for the server to repeat it is recorded as one press and one release.
#include "tests/app/LineReader.h"
#include "tests/app/PrivateXServer.h"

#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using test::LineReader;
using test::PrivateXServer;

constexpr std::uint8_t kKeyB = 48 + 8, kKeyA = 30 + 8;

TEST(KeyCaptureSessionTest, AHeldKeyIsOnePressAndOneReleaseUnderX11) {
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb does not start here";
    const QProcessEnvironment environment = server.clientEnvironment();

    LineReader probe(QStringLiteral(VARNIX_CAPTURE_PROBE), {}, environment);
    ASSERT_TRUE(probe.waitForLine("ready")) << probe.everything();
    // B held for 1.5 s: the server's auto-repeat (after 660 ms, 25 per second) sends it again
    // and again as release/press pairs. Then A typed quickly, twice.
    ASSERT_EQ(server.fakeKey(kKeyB, true), "");
    QThread::msleep(1500);
    ASSERT_EQ(server.fakeKey(kKeyB, false), "");
    for (int i = 0; i < 2; ++i) {
        QThread::msleep(30);
        ASSERT_EQ(server.fakeKey(kKeyA, true), "");
        QThread::msleep(30);
        ASSERT_EQ(server.fakeKey(kKeyA, false), "");
    }
    QThread::msleep(300);
    ASSERT_TRUE(probe.finish()) << probe.everything();
    const std::vector<std::string> raw = probe.linesStarting("raw ", 1);
    ASSERT_EQ(raw.size(), 1u) << probe.everything();
    EXPECT_GT(std::stoi(raw[0].substr(4)), 6) << "the server did not repeat the held key";
    EXPECT_EQ(probe.linesStarting("items", 1),
              std::vector<std::string>{"items 1:05 2:05 1:04 2:04 1:04 2:04"})
        << probe.everything();
}

} // namespace
} // namespace varnix
