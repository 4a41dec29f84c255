// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance key: one per desktop session, in the user's runtime folder.
#include "app/InstanceKey.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

TEST(InstanceKeyTest, TheSessionNamesTheKey) {
    struct Case {
        std::string wayland, display, key;
    };
    const Case cases[] = {
        {"wayland-0", ":0", "wayland-0"}, // an X client of a Wayland session is part of it
        {"wayland-1", "", "wayland-1"},
        {"/run/user/1000/wayland-9", "", "wayland-9"},
        {"seat:1", "", "wayland-seat_1"},
        {"", ":0", "x11-_0"},
        {"", ":0.1", "x11-_0"}, // another screen of the same display
        {"", ":1", "x11-_1"},
        {"", "localhost:10.0", "x11-localhost_10"},
        {"", "", "nodisplay"},
    };
    for (const Case& c : cases) {
        InstanceSession session;
        session.waylandDisplay = c.wayland;
        session.display = c.display;
        EXPECT_EQ(sessionKey(session), c.key) << c.wayland << " " << c.display;
    }
}

TEST(InstanceKeyTest, TheRuntimeFolderHoldsTheKeyElseTheUsersOwnFolder) {
    InstanceSession session;
    session.display = ":2";
    session.runtimeDir = "/run/user/1000";
    session.uid = 1000;
    EXPECT_EQ(instanceSocketPath("Quenra_Tavro", session), "/run/user/1000/Quenra_Tavro.x11-_2");
    session.runtimeDir.clear();
    session.tmpDir = "/var/tmp";
    EXPECT_EQ(instanceSocketPath("Quenra_Tavro", session),
              "/var/tmp/varnix-1000/Quenra_Tavro.x11-_2");
    session.tmpDir.clear();
    EXPECT_EQ(instanceFolder(session), "/tmp/varnix-1000");
    // A name cannot leave the folder.
    EXPECT_EQ(instanceSocketPath("../x", session).parent_path(), "/tmp/varnix-1000");
}

TEST(InstanceKeyTest, TheFallbackFolderIsMadePrivateAndAnotherOneIsRefused) {
    test::TempDir dir;
    InstanceSession session;
    session.tmpDir = dir.path().string();
    session.uid = static_cast<unsigned>(::getuid());
    const fs::path folder = instanceFolder(session);
    ASSERT_TRUE(prepareInstanceFolder(session));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(prepareInstanceFolder(session)) << "an existing private folder is used again";

    // A folder others may enter, or a link someone left in its place, is not used.
    fs::permissions(folder, fs::perms::all);
    EXPECT_FALSE(prepareInstanceFolder(session));
    fs::remove(folder);
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    EXPECT_FALSE(prepareInstanceFolder(session));
}

} // namespace
} // namespace varnix
