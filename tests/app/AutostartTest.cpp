// SPDX-License-Identifier: GPL-3.0-or-later
// The autostart entry: where it goes, what it says, switched on and off, and what the desktop's
// own validator thinks of it.
#include "app/Autostart.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using test::ScopedEnvironment;
using test::TempDir;

// XDG_CONFIG_HOME decides the folder only when it holds an absolute path; otherwise the entry goes
// under HOME's .config, and with neither variable there is no path at all.
TEST(AutostartTest, TheEntryFollowsXdgConfigHomeElseHome) {
    ScopedEnvironment home("HOME", "/home/someone");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(autostart::entryPath(), fs::path("/tmp/config/autostart/varnix.desktop"));
    }
    // An empty value and a relative value are both ignored, so each falls back to HOME.
    for (const char* ignored : {"", "relative/config"}) {
        ScopedEnvironment config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(autostart::entryPath(),
                  fs::path("/home/someone/.config/autostart/varnix.desktop"))
            << ignored;
    }
    // With both variables gone, entryPath() is empty and enabling at that empty path fails.
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment noHome("HOME", nullptr);
    EXPECT_TRUE(autostart::entryPath().empty());
    EXPECT_FALSE(autostart::enable(autostart::entryPath(), "/usr/bin/varnix").ok());
}

TEST(AutostartTest, ExecArgumentsAreQuotedWhereTheyMustBe) {
    // Each row pairs a path with its Exec form: a plain path stays bare, a space forces double
    // quotes, and a percent sign is doubled without quotes; dollar, double quote and backslash
    // force quotes and are each preceded by a backslash that is itself doubled in the file, so the
    // C++ literals show four backslashes for two written. An empty argument becomes a pair of
    // quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/varnix", "/usr/bin/varnix"},
        {"/opt/My Tools/varnix", "\"/opt/My Tools/varnix\""},
        {"/opt/100%/varnix", "/opt/100%%/varnix"},
        {"/opt/a$b/varnix", "\"/opt/a\\\\$b/varnix\""},
        {"/opt/q\"uote", "\"/opt/q\\\\\"uote\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(autostart::execArgument(argument), quoted) << argument;
}

TEST(AutostartTest, EnableWritesTheFolderAndEntryAndDisableRemovesIt) {
    TempDir dir;
    const fs::path entry = dir / "config/autostart/varnix.desktop";
    // A missing file counts as off; enable then creates the absent config/autostart folders.
    EXPECT_FALSE(autostart::enabled(entry));
    ASSERT_TRUE(autostart::enable(entry, "/opt/Var nix/bin/varnix").ok());
    EXPECT_TRUE(autostart::enabled(entry));
    const std::string text = test::readTextFile(entry);
    // Exec carries the quoted path followed by --hidden, while TryExec names the same path
    // unquoted.
    EXPECT_NE(text.find("Exec=\"/opt/Var nix/bin/varnix\" --hidden\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=/opt/Var nix/bin/varnix\n"), std::string::npos) << text;
    // Turned off by the desktop's own settings: not counted as on.
    test::writeTextFile(entry, text + "Hidden = true\n");
    EXPECT_FALSE(autostart::enabled(entry));
    // A Hidden key inside another group, here a desktop action, leaves the entry on: only the main
    // group's key switches it off.
    test::writeTextFile(entry, text + "[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(autostart::enabled(entry));

    ASSERT_TRUE(autostart::disable(entry).ok());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(autostart::disable(entry).ok()) << "removing twice is not a failure";

    // A folder in the way: refused with the reason, nothing left behind.
    test::writeTextFile(dir / "blocked", "a file, not a folder");
    // A regular file where a parent folder must go makes enable fail with WriteFailed and a
    // non-empty reason.
    const Outcome blocked = autostart::enable(dir / "blocked/autostart/varnix.desktop", "/x");
    EXPECT_EQ(blocked.status, Status::WriteFailed);
    EXPECT_FALSE(blocked.detail.empty());
}

TEST(AutostartTest, TheDesktopsValidatorAcceptsTheEntry) {
    // The check needs the validator on PATH; without it the test is skipped, not failed.
    if (std::system("command -v desktop-file-validate > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    TempDir dir;
    const fs::path entry = dir / "varnix.desktop";
    // This one path needs a space, a percent sign and a dollar quoted at once.
    ASSERT_TRUE(autostart::enable(entry, "/opt/Var nix/100%/var$nix").ok());
    const test::CommandResult result =
        test::runShellCommand("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    // Any output fails the test, so warnings count as well as errors.
    EXPECT_EQ(result.out + result.err, "");
}

} // namespace
} // namespace varnix
