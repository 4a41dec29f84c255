// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own files: a file that is there but does not read is never taken for a missing one,
// is never written over while it is held, and is replaced only after it was kept as a dated
// backup; what the program writes stays readable and writable for its owner.
#include "common/UserFile.h"

#include "common/AtomicFile.h"
#include "common/HeldFile.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace varnix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

std::string contentsOf(const fs::path& file) {
    return readWholeFile(file).value_or("<unreadable>");
}

TEST(UserFileTest, OnlyANameWithNothingBehindItIsMissing) {
    test::TempDir dir;
    test::writeTextFile(dir / "file.json", "{\"a\": 1}");
    fs::create_directory(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    test::writeTextFile(dir / "plain", "x");

    struct Case {
        fs::path path;
        UserFileRead::State state;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "file.json", UserFileRead::State::Read, ""},
        {dir / "nothing.json", UserFileRead::State::Missing, ""},
        {dir / "no-folder" / "file.json", UserFileRead::State::Missing, ""},
        // A file standing where a folder should be hides nothing either.
        {dir / "plain" / "file.json", UserFileRead::State::Missing, ""},
        {dir / "folder.json", UserFileRead::State::Unreadable, "directory"},
        // A pipe is refused without waiting for a writer.
        {dir / "pipe.json", UserFileRead::State::Unreadable, "not a regular file"},
    };
    for (const Case& c : cases) {
        const UserFileRead read = readUserFile(c.path);
        EXPECT_EQ(read.state, c.state) << c.path;
        if (c.state == UserFileRead::State::Unreadable) {
            ASSERT_TRUE(read.problem) << c.path;
            EXPECT_EQ(read.problem->file, c.path);
            EXPECT_FALSE(read.problem->permission);
            EXPECT_THAT(read.problem->reason, HasSubstr(c.reason)) << c.path;
        }
    }
    EXPECT_EQ(readUserFile(dir / "file.json").bytes, "{\"a\": 1}");
}

TEST(UserFileTest, AFileItsOwnerMayNotReadIsAPermissionProblemAndCanStillBeKept) {
    test::TempDir dir;
    const fs::path file = dir / "MouseConfig.json";
    test::writeTextFile(file, "settings the owner locked");
    ::chmod(file.c_str(), 0);

    const std::string failure = [&]() -> std::string {
        const test::FilePermissionsApply permissions;
        const UserFileRead read = readUserFile(file);
        if (read.state != UserFileRead::State::Unreadable || !read.problem ||
            !read.problem->permission)
            return "a file without read permission was not told as a permission problem";
        HeldFile held;
        held.afterRead(file, unreadableOutcome(*read.problem));
        if (!held.held() || held.allowsWrite().status != Status::Held)
            return "the unreadable file was not held";
        if (const Outcome aside = held.setAside(); !aside)
            return "the file could not be kept: " + aside.detail;
        if (held.held() || fs::exists(file))
            return "the file is still there after it was kept";
        return {};
    }();
    EXPECT_EQ(failure, "");
    // The backup is the file as it was, mode included.
    ASSERT_FALSE(fs::exists(file));
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        ++backups;
        EXPECT_THAT(entry.path().filename().string(),
                    MatchesRegex(R"(MouseConfig\.json\.[0-9]{8}-[0-9]{6}\.bak)"));
        EXPECT_EQ(contentsOf(entry.path()), "settings the owner locked");
        EXPECT_EQ(fs::status(entry.path()).permissions(), fs::perms::none);
    }
    EXPECT_EQ(backups, 1);
}

TEST(UserFileTest, AHeldFileRefusesWritesAndIsReplacedOnlyWithItsBackupKept) {
    test::TempDir dir;
    const fs::path file = dir / "KBconfig.json";
    const std::string damaged = "{\"KBconfig\": [1, 2";
    test::writeTextFile(file, damaged);
    HeldFile held;
    held.afterRead(file, Outcome::failure(Status::Invalid, file.string() + ": parse error"));
    ASSERT_TRUE(held.held());
    EXPECT_EQ(held.problem()->reason, "parse error");
    const Outcome refused = held.allowsWrite();
    EXPECT_EQ(refused.status, Status::Held);
    EXPECT_EQ(refused.messageKey, messagekey::FileUnreadable);

    // A replacement that fails puts the file back as it was, still held.
    const Outcome failed = held.replaceWith([&] {
        EXPECT_FALSE(fs::exists(file)) << "the file is set aside while the new one is written";
        return Outcome::failure(Status::WriteFailed, "disk full");
    });
    EXPECT_EQ(failed.status, Status::WriteFailed);
    EXPECT_TRUE(held.held());
    EXPECT_EQ(contentsOf(file), damaged);
    EXPECT_TRUE(held.lastBackup().empty());

    // One that works leaves the new file and the old one as its backup.
    ASSERT_TRUE(held.replaceWith([&] { return writeFileAtomically(file, "{}"); }));
    EXPECT_FALSE(held.held());
    EXPECT_EQ(contentsOf(file), "{}");
    EXPECT_EQ(contentsOf(held.lastBackup()), damaged);
    EXPECT_EQ(held.lastBackup().parent_path(), dir.path());

    // Missing files and a success release; a missing file is not a problem.
    held.afterRead(file, Outcome::failure(Status::Missing, "cannot open"));
    EXPECT_FALSE(held.held());
    EXPECT_TRUE(held.allowsWrite());
}

TEST(UserFileTest, BackupsOfTheSameSecondGetTheirOwnNames) {
    test::TempDir dir;
    const fs::path file = dir / "Padconfig.json";
    const auto now = std::chrono::system_clock::now();
    const fs::path first = backupPath(file, now);
    test::writeTextFile(first, "first");
    const fs::path second = backupPath(file, now);
    EXPECT_NE(first, second);
    EXPECT_THAT(second.filename().string(),
                MatchesRegex(R"(Padconfig\.json\.[0-9]{8}-[0-9]{6}-2\.bak)"));
}

TEST(UserFileTest, AnAtomicWriteLeavesAFileItsOwnerCanReadAndWrite) {
    test::TempDir dir;
    const fs::path file = dir / "Set.ini";
    test::writeTextFile(file, "old");
    ::chmod(file.c_str(), 0);
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::owner_read | fs::perms::owner_write),
              fs::perms::owner_read | fs::perms::owner_write);
    // Other bits of the old mode stay as they were.
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, "newer"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

} // namespace
} // namespace varnix
