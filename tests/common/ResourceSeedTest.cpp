// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceSeed.h"

#include "common/ResourceRoot.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using test::readTextFile;
using test::writeTextFile;

// A small installed tree: a settings file the user edits, a skin, an image in a sub-folder.
struct SeedFixture : ::testing::Test {
    // The fixture builds both trees under one temporary folder, so each test starts with a fresh
    // installed tree and no user copy at all.
    test::TempDir dir;
    fs::path installed = dir / "share/varnix/res";
    fs::path user = dir / "home/.local/share/varnix/res";
    SeedFixture() {
        // Three files go into the installed tree, so a complete first copy reports added == 3, as
        // the first test expects.
        writeTextFile(installed / "Set.ini", "[Setting]\nLanguage=English\n");
        writeTextFile(installed / "MainWnd.xml", "<Window version=\"1\"/>");
        writeTextFile(installed / "Skin/close.png", "PNG1");
    }
    // Marks a change of the installed tree as an upgrade would (new contents, newer time).
    void upgrade(const fs::path& relative, const std::string& text) {
        writeTextFile(installed / relative, text);
        // The time is set an hour ahead so the installed file is newer than the user's copy even
        // when the rewrite lands in the same clock tick as the earlier seed.
        fs::last_write_time(installed / relative,
                            fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    // Staging folders named ".seed-..." would sit beside the user folder, so the scan looks at its
    // parent. It returns true only when none of them is left.
    bool noStagingLeft() const {
        for (const auto& entry : fs::directory_iterator(user.parent_path()))
            if (entry.path().filename().string().starts_with(".seed-"))
                return false;
        return true;
    }
};

TEST_F(SeedFixture, AMissingOrEmptyFolderGetsTheWholeTreeAtOnce) {
    // Each round removes the user folder first, so the second round cannot see the copy the first
    // one made.
    for (bool emptyFolderFirst : {false, true}) {
        SCOPED_TRACE(emptyFolderFirst ? "empty folder from a failed start" : "no folder");
        fs::remove_all(user);
        // A folder that holds only an empty sub-folder and no manifest must still be treated as a
        // fresh copy and get all three files.
        if (emptyFolderFirst)
            fs::create_directories(user / "Skin"); // what an interrupted copy left once
        const SeedReport report = seedUserTree(installed, user);
        EXPECT_TRUE(test::isOk(report.outcome));
        EXPECT_TRUE(report.freshCopy);
        EXPECT_EQ(report.added, 3);
        EXPECT_EQ(readTextFile(user / "Skin/close.png"), "PNG1");
        EXPECT_TRUE(fs::exists(user / kSeedManifestName));
        EXPECT_TRUE(noStagingLeft());
    }
    // Once complete, a start changes nothing.
    const SeedReport again = seedUserTree(installed, user);
    EXPECT_TRUE(test::isOk(again.outcome));
    EXPECT_EQ(again.added + again.updated + again.kept, 0);
}

TEST_F(SeedFixture, AHalfCopiedFolderIsCompletedWithoutTouchingWhatIsThere) {
    // A file that is there but has no manifest behind it means the folder is not fresh, so only
    // the two absent files are added and Set.ini keeps the user's text.
    writeTextFile(user / "Set.ini",
                  "[Setting]\nLanguage=Deutsch\n"); // no record, two files missing
    const SeedReport report = seedUserTree(installed, user);
    EXPECT_TRUE(test::isOk(report.outcome));
    EXPECT_FALSE(report.freshCopy);
    EXPECT_EQ(report.added, 2);
    EXPECT_EQ(readTextFile(user / "Set.ini"), "[Setting]\nLanguage=Deutsch\n");
    EXPECT_EQ(readTextFile(user / "MainWnd.xml"), "<Window version=\"1\"/>");
    EXPECT_TRUE(fs::exists(user / kSeedManifestName));
}

TEST_F(SeedFixture, AnUpgradeReplacesUntouchedFilesAndKeepsTheUsersOwn) {
    // The first seed records what was copied, and the edits and upgrades below are judged against
    // that record.
    ASSERT_TRUE(test::isOk(seedUserTree(installed, user).outcome));
    writeTextFile(user / "Set.ini", "[Setting]\nLanguage=Français\n"); // the user's choice
    // A file with no counterpart in the installed tree is left alone and counted nowhere.
    writeTextFile(user / "MouseKorv/MouseA/Config/MouseConfig.json", "{\"x\":1}"); // written later
    upgrade("Set.ini", "[Setting]\nLanguage=English\nUpdateCheck=1\n");
    upgrade("MainWnd.xml", "<Window version=\"2\"/>");
    upgrade("Language/lan_de.ini", "[Main]\n");

    // Set.ini changed on both sides and is kept; MainWnd.xml changed only upstream and is updated;
    // lan_de.ini is new and is added. That gives 1, 1 and 1.
    const SeedReport report = seedUserTree(installed, user);
    EXPECT_TRUE(test::isOk(report.outcome));
    EXPECT_EQ(report.added, 1);
    EXPECT_EQ(report.updated, 1);
    EXPECT_EQ(report.kept, 1);
    EXPECT_EQ(readTextFile(user / "Set.ini"), "[Setting]\nLanguage=Français\n");
    EXPECT_EQ(readTextFile(user / "MainWnd.xml"), "<Window version=\"2\"/>");
    EXPECT_EQ(readTextFile(user / "Language/lan_de.ini"), "[Main]\n");
    EXPECT_EQ(readTextFile(user / "MouseKorv/MouseA/Config/MouseConfig.json"), "{\"x\":1}");

    // The user's file stays the user's at the next upgrade too.
    upgrade("Set.ini", "[Setting]\nLanguage=English\nUpdateCheck=0\n");
    const SeedReport second = seedUserTree(installed, user);
    EXPECT_EQ(second.kept, 1);
    EXPECT_EQ(readTextFile(user / "Set.ini"), "[Setting]\nLanguage=Français\n");
}

TEST_F(SeedFixture, AFailedCopyIsReportedAndLeavesNothingHalfDone) {
    // A regular file at home/blocked makes creating blocked/varnix/res fail.
    writeTextFile(dir / "home/blocked", "a file where the folder should go");
    const fs::path blockedUser = dir / "home/blocked/varnix/res";
    const SeedReport report = seedUserTree(installed, blockedUser);
    EXPECT_FALSE(report.outcome.ok());
    EXPECT_FALSE(report.outcome.detail.empty());
    // The failed copy leaves no partial target folder behind.
    EXPECT_FALSE(fs::exists(blockedUser));

    // Without an installed tree only a complete earlier copy is good enough.
    fs::remove_all(installed);
    // The user folder was never seeded in this test, so with the installed tree gone there is
    // nothing to fall back on.
    EXPECT_EQ(seedUserTree(installed, user).outcome.status, Status::Missing);
    // With a manifest in the user folder, that folder is accepted even though no installed tree
    // exists.
    writeTextFile(user / kSeedManifestName, "varnix-seed 1\n1 2 3\n");
    EXPECT_TRUE(test::isOk(seedUserTree(installed, user).outcome));
}

TEST_F(SeedFixture, TheInstalledTreeIsFoundBesideTheProgramWhereverItWasInstalled) {
    // The program path normalizes to dir/bin/varnix, and dir/share/varnix/res lies beside it, so
    // that tree is found.
    EXPECT_EQ(installedResourceTree(dir / "share/../bin/varnix"), installed.lexically_normal());
    EXPECT_EQ(installedResourceTree(dir / "elsewhere/bin/varnix"),
              installedResourceTree(dir / "deep/er/nowhere/varnix"))
        << "without a tree beside the program the configured prefix is used";

    // The whole lookup with an empty home: the user's copy is made and used.
    test::ScopedEnvironment noRes("VARNIX_RES", nullptr);
    test::ScopedEnvironment xdg("XDG_DATA_HOME", (dir / "xdg").string());
    const fs::path previous = fs::current_path();
    // The working folder is changed only around the call and restored right after it, so later
    // tests run from the original one.
    fs::current_path(dir.path()); // no ./res here
    Outcome seeding;
    const fs::path root = findResourceRoot(installed, &seeding);
    fs::current_path(previous);
    EXPECT_TRUE(test::isOk(seeding));
    EXPECT_EQ(root, dir / "xdg/varnix/res");
    EXPECT_EQ(readTextFile(root / "MainWnd.xml"), "<Window version=\"1\"/>");
}

TEST_F(SeedFixture, OnlyAProgramInItsBuildTreeTakesTheWorkingFoldersRes) {
    // The working folder holds a res/ of something else entirely.
    const fs::path work = dir / "work";
    writeTextFile(work / "res/MainWnd.xml", "<Window of=\"another program\"/>");
    // The CMakeCache.txt file makes dir/build a build tree. Programs at any depth below it count
    // as running from it, as the ui_tests case shows.
    writeTextFile(dir / "build/CMakeCache.txt", "# a build tree\n");
    struct Case {
        fs::path program;
        bool buildTree;
    };
    const Case cases[] = {
        {dir / "opt/varnix/bin/varnix", false},   {dir / "usr/bin/varnixctl", false},
        {dir / "build/app/varnix", true},         {dir / "build/cli/varnixctl", true},
        {dir / "build/tests/app/ui_tests", true},
    };
    test::ScopedEnvironment noRes("VARNIX_RES", nullptr);
    test::ScopedEnvironment xdg("XDG_DATA_HOME", (dir / "xdg").string());
    const fs::path previous = fs::current_path();
    for (const Case& c : cases) {
        EXPECT_EQ(runsFromBuildTree(c.program), c.buildTree) << c.program;
        fs::current_path(work);
        // Every case runs from the work folder, whose res/ belongs to another program. Only a
        // program in a build tree may take it; the others get the XDG copy.
        const fs::path root = findResourceRoot(installed, nullptr, c.program);
        fs::current_path(previous);
        EXPECT_EQ(root, c.buildTree ? work / "res" : dir / "xdg/varnix/res") << c.program;
    }
    // An explicit folder wins for every program.
    test::ScopedEnvironment res("VARNIX_RES", (dir / "mine").string());
    EXPECT_EQ(findResourceRoot(installed, nullptr, dir / "usr/bin/varnix"), dir / "mine");
}

} // namespace
} // namespace varnix
