// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceFolders.h"

#include "common/AtomicFile.h"
#include "common/FileLimits.h"
#include "common/IniFile.h"
#include "common/ResourceMigration.h"
#include "common/ResourceRoot.h"
#include "common/UserFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using test::readTextFile;
using test::writeTextFile;

// An installed tree with a user-written file's default, a factory file and a skin, and the
// user's three folders under a home of their own.
struct FoldersFixture : ::testing::Test {
    test::TempDir dir;
    // The installed tree sits under usr/share, and the user's data, config and state folders sit
    // under a private home.
    ResourceFolders folders{dir / "usr/share/varnix/res", dir / "home/.local/share/varnix",
                            dir / "home/.config/varnix", dir / "home/.local/state/varnix"};
    const fs::path config = "MouseKorv/MouseA/Config/MouseConfig.json";
    FoldersFixture() {
        // Only the installed tree is seeded; the home starts out empty.
        writeTextFile(folders.installed / config, "{\"shipped\": 1}");
        writeTextFile(folders.installed / "MouseKorv/MouseA/Config/DeviceFeature.ini",
                      "[Config]\nKeyNum=6\n");
        writeTextFile(folders.installed / "Set.ini", "[Set]\nLanguage=1\n");
        writeTextFile(folders.installed / "MainWnd.xml", "<Window/>");
    }
    // Every file under the home, relative to it.
    std::vector<std::string> homeFiles() const {
        std::vector<std::string> files;
        // Folders are skipped, names use '/' and the list is sorted, so the result can be compared
        // directly.
        for (const auto& entry : fs::recursive_directory_iterator(dir / "home"))
            if (!entry.is_directory())
                files.push_back(entry.path().lexically_relative(dir / "home").generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(FoldersFixture, ReadsTakeTheUsersFileFirstThenTheInstalledOne) {
    ScopedResourceFolders scope(folders);
    const fs::path mine = folders.data / config;
    // Nothing of the user's yet: every reader sees the installed file under the user's name.
    EXPECT_EQ(pathToRead(mine), folders.installed / config);
    EXPECT_EQ(readUserFile(mine).bytes, "{\"shipped\": 1}");
    EXPECT_EQ(readWholeFile(mine), "{\"shipped\": 1}");
    EXPECT_EQ(IniFile(folders.data / "MouseKorv/MouseA/Config/DeviceFeature.ini")
                  .getString("Config", "KeyNum"),
              "6");
    // The settings file falls back to the installed Set.ini in the same way.
    EXPECT_EQ(IniFile(folders.settingsFile()).getString("Set", "Language"), "1");
    // A name found in neither place is reported as missing rather than as a failure.
    EXPECT_TRUE(readUserFile(folders.data / "nowhere.json").missing());

    // A write lands in the user's folder, folders and all, and is read from then on.
    ASSERT_TRUE(test::isOk(writeFileAtomically(mine, "{\"mine\": 2}")));
    EXPECT_EQ(readUserFile(mine).bytes, "{\"mine\": 2}");
    // The installed file is left untouched.
    EXPECT_EQ(readTextFile(folders.installed / config), "{\"shipped\": 1}");

    // Only the user's folders fall back; any other name is read as it is.
    EXPECT_EQ(pathToRead(dir / "elsewhere" / config), dir / "elsewhere" / config);
    // A name under the config folder is not redirected either, even though the installed tree
    // holds a MainWnd.xml.
    EXPECT_EQ(pathToRead(folders.config / "MainWnd.xml"), folders.config / "MainWnd.xml");
}

TEST_F(FoldersFixture, AUserFileThatCannotBeReadIsNeverPassedOverForTheInstalledOne) {
    ScopedResourceFolders scope(folders);
    const fs::path mine = folders.data / config;
    struct Case {
        const char* what;
        bool permissions; // root reads every file
        std::function<void()> make;
        std::function<void()> undo;
    };
    const fs::path folder = mine.parent_path();
    const Case cases[] = {
        {"a file without read permission", true,
         [&] {
             writeTextFile(mine, "{}");
             fs::permissions(mine, fs::perms::none);
         },
         [&] { fs::remove(mine); }},
        {"a folder on the way the user may not enter", true,
         [&] {
             writeTextFile(mine, "{}");
             // Taking all permissions from the containing folder makes the file unreachable even
             // though it exists.
             fs::permissions(folder, fs::perms::none);
         },
         [&] {
             // The folder must be opened again before the file inside it can be removed.
             fs::permissions(folder, fs::perms::owner_all);
             fs::remove(mine);
         }},
        {"a folder where the file should be", false, [&] { fs::create_directories(mine); },
         [&] { fs::remove(mine); }},
        {"a dangling link", false,
         [&] {
             fs::create_directories(folder);
             fs::create_symlink("gone.json", mine);
         },
         [&] { fs::remove(mine); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.permissions && ::geteuid() == 0)
            continue;
        c.make();
        // Something exists at the user's name, even if it cannot be read, so that name is used and
        // the failure shows instead of the shipped content.
        EXPECT_EQ(pathToRead(mine), mine);
        const UserFileRead read = readUserFile(mine);
        EXPECT_FALSE(read.read());
        EXPECT_NE(read.bytes, "{\"shipped\": 1}");
        EXPECT_NE(readWholeFile(mine), std::optional<std::string>("{\"shipped\": 1}"));
        // Each case removes what it made so the next one starts clean.
        c.undo();
    }
}

TEST_F(FoldersFixture, OnePortableFolderReadsAndWritesInPlace) {
    // A portable setup uses one folder for everything, here the installed tree itself.
    ScopedResourceFolders scope(ResourceFolders::portable(folders.installed));
    EXPECT_TRUE(processResourceFolders().isPortable());
    // In portable mode the installed path does not count as a user folder, so nothing falls back.
    EXPECT_FALSE(inUserFolder(folders.installed / config));
    EXPECT_EQ(pathToRead(folders.data / config), folders.data / config);
    // The settings file and the journal folder sit directly in the portable folder.
    EXPECT_EQ(ResourceFolders::portable("/r").settingsFile(), fs::path("/r/Set.ini"));
    EXPECT_EQ(ResourceFolders::portable("/r").journalFolder(), fs::path("/r/ApplyJournal"));
}

TEST_F(FoldersFixture, TheInstalledTreeIsFoundBesideTheProgramWhereverItWasInstalled) {
    // "usr/share/../bin" normalizes to usr/bin, and the fixture's tree under usr/share/varnix/res
    // is found beside it.
    EXPECT_EQ(installedResourceTree(dir / "usr/share/../bin/varnix"),
              folders.installed.lexically_normal());
    // Two programs without a tree beside them get the same answer, so the fallback does not depend
    // on where the program sits.
    EXPECT_EQ(installedResourceTree(dir / "elsewhere/bin/varnix"),
              installedResourceTree(dir / "deep/er/nowhere/varnix"))
        << "without a tree beside the program the configured prefix is used";
}

TEST_F(FoldersFixture, TheUsersFoldersFollowTheBaseDirectoryRules) {
    // VARNIX_RES is unset so it cannot override the result, and HOME points at the test's home.
    test::ScopedEnvironment noRes("VARNIX_RES", nullptr);
    test::ScopedEnvironment home("HOME", (dir / "home").string());
    const fs::path program = dir / "usr/bin/varnix";
    struct Case {
        const char* data;
        const char* config;
        const char* state;
        fs::path wantData, wantConfig, wantState;
    };
    // Unset variables give the HOME-based folders. Absolute values get "varnix" appended. Relative
    // or empty values are treated as unset.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, dir / "home/.local/share/varnix", dir / "home/.config/varnix",
         dir / "home/.local/state/varnix"},
        {"/x/data", "/x/config", "/x/state", "/x/data/varnix", "/x/config/varnix",
         "/x/state/varnix"},
        // Relative values are not to be used.
        {"rel/data", "", "./state", dir / "home/.local/share/varnix", dir / "home/.config/varnix",
         dir / "home/.local/state/varnix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data ? c.data : "unset");
        test::ScopedEnvironment data("XDG_DATA_HOME", c.data);
        test::ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
        test::ScopedEnvironment state("XDG_STATE_HOME", c.state);
        const ResourceFolders found = findResourceFolders({}, nullptr, program);
        EXPECT_EQ(found.installed, folders.installed.lexically_normal());
        EXPECT_EQ(found.data, c.wantData);
        EXPECT_EQ(found.config, c.wantConfig);
        EXPECT_EQ(found.state, c.wantState);
        EXPECT_FALSE(found.isPortable());
    }
    // Looking does not write: a fresh home stays empty.
    EXPECT_FALSE(fs::exists(dir / "home"));
}

TEST_F(FoldersFixture, OnlyAProgramInItsBuildTreeTakesTheWorkingFoldersRes) {
    // The working folder holds a res/ of something else entirely.
    const fs::path work = dir / "work";
    writeTextFile(work / "res/MainWnd.xml", "<Window of=\"another program\"/>");
    // The build folder is marked by its CMakeCache.txt. Programs anywhere below it count as being
    // in the build tree, even two levels down as with ui_tests.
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
        // The working folder is changed only around the call and restored at once, so later cases
        // and tests start from the original one.
        fs::current_path(work);
        const ResourceFolders found = findResourceFolders(folders.installed, nullptr, c.program);
        fs::current_path(previous);
        EXPECT_EQ(found.isPortable(), c.buildTree) << c.program;
        // A program in the build tree uses the working folder's res as its one portable folder.
        // Any other program uses XDG_DATA_HOME with "varnix" appended.
        EXPECT_EQ(found.data, c.buildTree ? work / "res" : dir / "xdg/varnix") << c.program;
    }
    // An explicit folder wins for every program, and is the one folder for everything.
    test::ScopedEnvironment res("VARNIX_RES", (dir / "mine").string());
    // A set VARNIX_RES wins even for an installed program, and it makes the setup portable.
    EXPECT_EQ(findResourceFolders(folders.installed, nullptr, dir / "usr/bin/varnix").data,
              dir / "mine");
    EXPECT_TRUE(
        findResourceFolders(folders.installed, nullptr, dir / "usr/bin/varnix").isPortable());
}

} // namespace
} // namespace varnix
