// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResourceMigration.h"

#include "tests/support/TestSupport.h"

#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using test::readTextFile;
using test::writeTextFile;

std::string hashText(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// The per-user copy an earlier version made of an installed tree, as it looks after a while:
// some files as copied, some the user or the program changed, some the program added.
struct MigrationFixture : ::testing::Test {
    test::TempDir dir;
    ResourceFolders folders{dir / "share/varnix/res", dir / "data/varnix", dir / "config/varnix",
                            dir / "state/varnix"};
    fs::path copy = folders.data / "res";

    // Writes a file into the installed tree and the copy, and records it as copied.
    std::string manifest = "varnix-seed 1\n3 100 12345\n";
    void shipped(const std::string& name, const std::string& installed,
                 const std::string& asCopied) {
        writeTextFile(folders.installed / name, installed);
        writeTextFile(copy / name, asCopied);
        manifest += hashText(asCopied) + " " + name + "\n";
    }
    void writeManifest() { writeTextFile(copy / kSeedManifestName, manifest); }
};

TEST_F(MigrationFixture, KeepsWhatTheUserOrTheProgramChangedAndDropsTheRest) {
    shipped("MainWnd.xml", "<Window/>", "<Window/>");
    // Copied from an older release and left alone: the new installed file takes over.
    shipped("Language/lan_en.ini", "[OthersUI]\nA=new\n", "[OthersUI]\nA=old\n");
    shipped("MouseKorv/MouseA/Config/MouseConfig.json", "{\"dpi\": 1}", "{\"dpi\": 1}");
    writeTextFile(copy / "MouseKorv/MouseA/Config/MouseConfig.json", "{\"dpi\": 7}");
    shipped("Set.ini", "[Set]\nLanguage=0\n", "[Set]\nLanguage=0\n");
    writeTextFile(copy / "Set.ini", "[Set]\nLanguage=4\n");
    writeManifest();
    // Written by the program: a backup, a journal note, an unpacked image the tree also has.
    writeTextFile(copy / "MacroKorv/MacroData/macroConfig.json.20240101-120000.bak", "{}");
    writeTextFile(copy / "ApplyJournal/device-3.note", "{\"pid\": 1}");
    writeTextFile(folders.installed / "Home/Icons/mouse.png", "PNG");
    writeTextFile(copy / "Home/Icons/mouse.png", "PNG");
    writeTextFile(copy / "Home/Icons/.mouse.png.vxtmp-99-abcdef", "half");

    const MigrationReport report = migrateUserCopy(folders);
    ASSERT_TRUE(test::isOk(report.outcome)) << report.outcome.detail;
    EXPECT_EQ(report.moved, 4);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(readTextFile(folders.data / "MouseKorv/MouseA/Config/MouseConfig.json"),
              "{\"dpi\": 7}");
    EXPECT_EQ(readTextFile(folders.config / "Set.ini"), "[Set]\nLanguage=4\n");
    EXPECT_EQ(readTextFile(folders.state / "ApplyJournal/device-3.note"), "{\"pid\": 1}");
    EXPECT_EQ(
        readTextFile(folders.data / "MacroKorv/MacroData/macroConfig.json.20240101-120000.bak"),
        "{}");
    for (const char* dropped : {"MainWnd.xml", "Language/lan_en.ini", "Home/Icons/mouse.png"})
        EXPECT_FALSE(fs::exists(folders.data / dropped)) << dropped;

    // Done once: a second start finds nothing to do.
    const MigrationReport again = migrateUserCopy(folders);
    EXPECT_TRUE(test::isOk(again.outcome));
    EXPECT_EQ(again.moved + again.dropped, 0);
}

TEST_F(MigrationFixture, ACopyWithoutItsRecordKeepsEveryFileThatIsNotTheInstalledOne) {
    // Cut short by an earlier failure, or made before the record existed.
    writeTextFile(folders.installed / "MainWnd.xml", "<Window/>");
    writeTextFile(copy / "MainWnd.xml", "<Window/>");
    writeTextFile(copy / "Home/LightShow/PublicLedconfig.json", "{\"mode\": 2}");
    const MigrationReport report = migrateUserCopy(folders);
    ASSERT_TRUE(test::isOk(report.outcome));
    EXPECT_EQ(report.moved, 1);
    EXPECT_EQ(readTextFile(folders.data / "Home/LightShow/PublicLedconfig.json"), "{\"mode\": 2}");
    EXPECT_FALSE(fs::exists(folders.data / "MainWnd.xml"));
}

TEST_F(MigrationFixture, AFileTheNewVersionWroteMeanwhileStaysAndTheOldOneIsKeptBesideIt) {
    writeTextFile(copy / "Home/LightShow/PublicLedconfig.json", "{\"old\": 1}");
    writeTextFile(folders.data / "Home/LightShow/PublicLedconfig.json", "{\"new\": 1}");
    ASSERT_TRUE(test::isOk(migrateUserCopy(folders).outcome));
    EXPECT_EQ(readTextFile(folders.data / "Home/LightShow/PublicLedconfig.json"), "{\"new\": 1}");
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(folders.data / "Home/LightShow"))
        if (entry.path().extension() == ".bak") {
            ++backups;
            EXPECT_EQ(readTextFile(entry.path()), "{\"old\": 1}");
        }
    EXPECT_EQ(backups, 1);
}

TEST_F(MigrationFixture, AFailedMoveLeavesTheRestForTheNextStart) {
    writeTextFile(copy / "MouseKorv/MouseA/Config/MouseConfig.json", "{\"dpi\": 7}");
    writeTextFile(copy / "Set.ini", "[Set]\nLanguage=4\n");
    // The settings' folder cannot be made: a file stands where it should be.
    writeTextFile(folders.config, "in the way");
    const MigrationReport report = migrateUserCopy(folders);
    EXPECT_FALSE(report.outcome.ok());
    EXPECT_EQ(readTextFile(copy / "Set.ini"), "[Set]\nLanguage=4\n");

    fs::remove(folders.config);
    ASSERT_TRUE(test::isOk(migrateUserCopy(folders).outcome));
    EXPECT_EQ(readTextFile(folders.config / "Set.ini"), "[Set]\nLanguage=4\n");
    EXPECT_EQ(readTextFile(folders.data / "MouseKorv/MouseA/Config/MouseConfig.json"),
              "{\"dpi\": 7}");
    EXPECT_FALSE(fs::exists(copy));
}

} // namespace
} // namespace varnix
