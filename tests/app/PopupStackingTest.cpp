// SPDX-License-Identifier: GPL-3.0-or-later
// Popups over their owner on an X display with no window manager: a message shown before the
// window is on screen, and a question open while the window is brought to the front, stay above
// it, and the server knows the window as their owner.
#include "tests/app/LineReader.h"
#include "tests/app/PrivateXServer.h"
#include "tests/support/TestSupport.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace varnix {
namespace {

TEST(PopupStackingTest, PopupsStayAboveTheirOwnerWithoutAWindowManager) {
    test::PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb does not start here";
    const QProcessEnvironment environment = server.clientEnvironment();

    test::LineReader probe(QStringLiteral(VARNIX_STACKING_PROBE),
                           {QString::fromStdString(test::sourceResDir().string())}, environment);
    ASSERT_TRUE(probe.finish()) << probe.everything();
    EXPECT_EQ(probe.linesStarting("info ", 1), std::vector<std::string>{"info above"})
        << probe.everything();
    EXPECT_EQ(probe.linesStarting("transient ", 1), std::vector<std::string>{"transient yes"})
        << probe.everything();
    EXPECT_EQ(probe.linesStarting("modal ", 1), std::vector<std::string>{"modal above"})
        << probe.everything();
}

} // namespace
} // namespace varnix
