// SPDX-License-Identifier: GPL-3.0-or-later
// INI reading and writing with the rules of the profile-string calls.
#include "common/IniFile.h"

#include "common/ResourceRoot.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using namespace std::string_literals;

TEST(IniFileTest, MatchesSectionsAndKeysIgnoringCaseAndSplitsAtTheFirstEquals) {
    // The text mixes a comment line, an entry before any header, padded key and value, several
    // equals signs, matched and unmatched quotes, a line without '=' and a key given twice, so
    // each expectation below reads back one of these cases.
    const IniFile ini = IniFile::fromText("; comment=1\n"
                                          "orphan=before any section\n"
                                          "[Config1]\n"
                                          "  EEP_CAP = 3  \n"
                                          "Formula=a=b=c\n"
                                          "Quoted=\"  spaced  \"\n"
                                          "Single='x'\n"
                                          "Half=\"open\n"
                                          "Bare line\n"
                                          "Empty=\n"
                                          "eep_cap=9\n"
                                          "[init]\n"
                                          "RGBLED=GRB\n");
    EXPECT_EQ(ini.getString("config1", "eep_cap"), "3"); // first of a repeated key
    // Only the first '=' splits the line, so "Formula=a=b=c" gives key "Formula" and value
    // "a=b=c".
    EXPECT_EQ(ini.getString("CONFIG1", "Formula"), "a=b=c");
    // Matching double quotes are stripped and the blanks inside them are kept, while unquoted
    // padding, as around "3" on EEP_CAP, is trimmed.
    EXPECT_EQ(ini.getString("Config1", "Quoted"), "  spaced  ");
    EXPECT_EQ(ini.getString("Config1", "Single"), "x");
    // With only an opening quote there is no pair to strip, so the quote stays in the value.
    EXPECT_EQ(ini.getString("Config1", "Half"), "\"open");
    // A line without '=' still counts as a key whose text is empty, so the default "dflt" is not
    // returned; "Empty=" behaves the same way.
    EXPECT_EQ(ini.getString("Config1", "Bare line", "dflt"), "");
    EXPECT_TRUE(ini.hasKey("Config1", "Empty"));
    EXPECT_EQ(ini.getString("Config1", "Empty", "dflt"), "");
    EXPECT_EQ(ini.getString("INIT", "rgbled"), "GRB");
    EXPECT_EQ(ini.getString("Init", "Missing", "RGB"), "RGB");
    EXPECT_EQ(ini.getString("Nowhere", "RGBLED", "RGB"), "RGB");
    // A line starting with ';' is a comment, so "comment" is no key even though that line holds
    // '='.
    EXPECT_EQ(ini.getString("Config1", "comment", "none"), "none");
    // Entries before the first header belong to no section and cannot be reached, not even through
    // an empty section name.
    EXPECT_EQ(ini.getString("", "orphan", "none"), "none");
    // Lookups ignore case, but sections() and keys() give the names in file order with the file's
    // own spelling; the repeated "eep_cap" is not listed a second time.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Config1", "init"}));
    EXPECT_EQ(ini.keys("config1"),
              (std::vector<std::string>{"EEP_CAP", "Formula", "Quoted", "Single", "Half",
                                        "Bare line", "Empty"}));
    EXPECT_EQ(ini.sectionLines("Init"), (std::vector<std::string>{"RGBLED=GRB"}));
    // Index 5 counts the lines under the header: EEP_CAP, Formula, Quoted, Single and Half come
    // first, so the bare line is the sixth.
    EXPECT_EQ(ini.sectionLines("Config1")[5], "Bare line");
}

TEST(IniFileTest, ReadBuffersCutTheTextLikeAFixedBuffer) {
    // The buffer size works like a C character buffer that must also hold a terminator, so at most
    // size minus one characters come back: RGBLED with 7 gives the 6 characters "RGBRGB".
    const IniFile ini = IniFile::fromText("[S]\nRGBLED=RGBRGBRGB\nEEP_CAP=1000\n"
                                          "BrightMax=123456789012345\nWide=äöüß\n");
    struct Case {
        const char* key;
        std::size_t buffer;
        std::string expected;
    };
    // Sizes 1 and 0 leave no room for any text. The Wide case counts characters, so a size of 3
    // keeps two umlauts even though they take four bytes in UTF-8.
    const Case cases[] = {
        {"RGBLED", 7, "RGBRGB"},
        {"EEP_CAP", 4, "100"},
        {"BrightMax", 12, "12345678901"},
        {"RGBLED", 1, ""},
        {"RGBLED", 0, ""},
        {"Wide", 3, "äö"}, // characters, not bytes
        {"RGBLED", IniFile::Unlimited, "RGBRGBRGB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.getString("S", c.key, {}, c.buffer), c.expected) << c.key << " " << c.buffer;
    // The cut applies to the default as well: "LONGDEFAULT" with a size of 5 becomes "LONG".
    EXPECT_EQ(ini.getString("S", "Absent", "LONGDEFAULT", 5), "LONG");
    // getInt reads through the same cut, so "1000" with a size of 4 becomes "100" before it is
    // converted.
    EXPECT_EQ(ini.getInt("S", "EEP_CAP", -1, 4), 100);
}

TEST(IniFileTest, ConvertsIntegersLikeTheCLibrary) {
    // Leading blanks are skipped and digits are read up to the first other character, so A gives
    // 42. B has no digits and gives 0, not the default. Only empty text falls back to the default.
    // Values past the int range clamp to INT_MAX or INT_MIN, and a leading '+' is accepted.
    const IniFile ini = IniFile::fromText("[S]\nA= 42abc\nB=abc\nC=\nD=-7\nE=99999999999\n"
                                          "F=-99999999999\nG=+5\n");
    EXPECT_EQ(ini.getInt("S", "A", 1), 42);
    EXPECT_EQ(ini.getInt("S", "B", 1), 0);
    EXPECT_EQ(ini.getInt("S", "C", 12), 12); // empty text gives the default
    EXPECT_EQ(ini.getInt("S", "Absent", 12), 12);
    EXPECT_EQ(ini.getInt("S", "D"), -7);
    EXPECT_EQ(ini.getInt("S", "E"), INT_MAX);
    EXPECT_EQ(ini.getInt("S", "F"), INT_MIN);
    EXPECT_EQ(ini.getInt("S", "G"), 5);
}

TEST(IniFileTest, HostileFilesNeverCrashAndGiveDefaults) {
    // The 1 << 20 'x' characters make a line of 1048576 characters.
    const std::string overlong(1 << 20, 'x');
    const std::string cases[] = {
        "",
        "no sections at all\nKEY=1\n",
        "[S\nKEY=1\n",             // unclosed header still names a section
        "[S]\n" + overlong + "\n", // an overlong line
        "[S]\n" + overlong + "=" + overlong + "\n",
        "[S]\nKEY\0=5\n"s,              // NUL inside the key
        "\0\0\0[S]\0KEY=5\n"s,          // NULs before anything
        std::string("\xFF\xFE\x00", 3), // truncated UTF-16
        "[]\n=\n==\n[\n]\n;\n",
        std::string(4096, '\0'),
    };
    for (const std::string& text : cases) {
        const IniFile ini = IniFile::fromText(text);
        // Both results are accepted because some texts, such as the unclosed header, do yield
        // KEY=1, while others have no reachable KEY and must give the default 77.
        EXPECT_EQ(ini.getInt("S", "KEY", 77) == 1 || ini.getInt("S", "KEY", 77) == 77, true);
        EXPECT_EQ(ini.getString("Other", "KEY", "dflt", 7), "dflt");
        (void)ini.sections();
        (void)ini.sectionLines("S");
    }
    // A NUL ends the visible text of its line.
    EXPECT_EQ(IniFile::fromText("[S]\nKEY=12\0junk\n"s).getString("S", "KEY"), "12");
    // The NUL ends the visible text right after "KEY", which leaves a line with no '='. KEY
    // therefore exists with empty text, and the default "d" is not returned.
    EXPECT_EQ(IniFile::fromText("[S]\nKEY\0=5\n"s).getString("S", "KEY", "d"), "");
    // A result of 1 rather than the default shows that section "S" was found under the unclosed
    // header.
    EXPECT_EQ(IniFile::fromText("[S\nKEY=1\n").getInt("S", "KEY"), 1);
}

TEST(IniFileTest, ReadsFilesWithByteOrderMarksAndCrLf) {
    test::TempDir dir;
    // The UTF-8 byte order mark is skipped and CR LF line ends are accepted.
    test::writeTextFile(dir / "bom.ini", "\xEF\xBB\xBF[Set]\r\nLanguage=4\r\n");
    EXPECT_EQ(IniFile(dir / "bom.ini").getInt("Set", "Language"), 4);

    std::string utf16 = "\xFF\xFE";
    // Following each byte with a zero byte makes UTF-16 little-endian units after the FF FE mark,
    // so 0xE9 becomes the unit U+00E9.
    for (char c : std::string("[Set]\r\nName=\xE9\r\n")) // é as one UTF-16 unit
        utf16 += {c, '\0'};
    test::writeTextFile(dir / "utf16.ini", utf16);
    // The value comes back as UTF-8: U+00E9 turns into the two bytes C3 A9.
    EXPECT_EQ(IniFile(dir / "utf16.ini").getString("set", "name"), "\xC3\xA9");

    const IniFile missing(dir / "absent.ini");
    // A missing file is not an error for reading; every lookup simply gives its default.
    EXPECT_FALSE(missing.wasRead());
    EXPECT_EQ(missing.getInt("Set", "Language", 3), 3);
}

TEST(IniFileTest, WritingAKeyKeepsEveryOtherLine) {
    test::TempDir dir;
    const fs::path file = dir / "Set.ini";
    // The byte order mark, comment, CR LF ends, odd spacing and blank lines must all survive every
    // write below byte for byte.
    const std::string original = "\xEF\xBB\xBF; user settings\r\n"
                                 "[Set]\r\n"
                                 "Language=0\r\n"
                                 "  Odd  spacing = kept \r\n"
                                 "\r\n"
                                 "[PublicLed]\r\n"
                                 "Mode=3\r\n"
                                 "\r\n"
                                 "[Tail]\r\n";
    test::writeTextFile(file, original);
    IniFile ini(file);

    // Section and key match ignoring case, and only the value on the existing line changes. The
    // replaced span is the 10 characters of "Language=0".
    ASSERT_TRUE(ini.setString("SET", "language", "7"));
    std::string expected = original;
    expected.replace(expected.find("Language=0"), 10, "Language=7");
    EXPECT_EQ(test::readTextFile(file), expected);

    ASSERT_TRUE(ini.setInt("Set", "DpiPopEn", 1)); // added after the section's last entry
    // The new line goes straight after the section's last entry and before the blank line that
    // ends [Set]. Adding 2 to the found position skips that entry's CR LF, and the new line takes
    // the file's CR LF ending.
    expected.insert(expected.find("\r\n\r\n[PublicLed]") + 2, "DpiPopEn=1\r\n");
    EXPECT_EQ(test::readTextFile(file), expected);

    ASSERT_TRUE(ini.setString("Tail", "K", "v")); // empty section: right after its header
    ASSERT_TRUE(ini.setString("New", "A", "b"));  // new section at the end
    // [Tail] is the last section and has no entries, so K=v follows its header. The new section is
    // then appended after a blank line, and both use CR LF like the rest of the file.
    expected += "K=v\r\n\r\n[New]\r\nA=b\r\n";
    EXPECT_EQ(test::readTextFile(file), expected);
    EXPECT_EQ(IniFile(file).getInt("set", "LANGUAGE"), 7);
    EXPECT_EQ(ini.getString("New", "A"), "b");

    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(IniFileTest, WritingReadsTheFileAgainAndCreatesMissingFiles) {
    test::TempDir dir;
    const fs::path file = dir / "Set.ini";
    IniFile ini(file);
    test::writeTextFile(file, "[Set]\nLanguage=2\n"); // changed behind the object's back
    // The write reads the file again first, so Language=2, written after construction, survives.
    // DpiPopEn is added with the file's plain LF ending.
    ASSERT_TRUE(ini.setString("Set", "DpiPopEn", "1"));
    EXPECT_EQ(test::readTextFile(file), "[Set]\nLanguage=2\nDpiPopEn=1\n");

    const fs::path fresh = dir / "fresh.ini";
    // A file that does not exist yet is created, holding just the header and the key.
    ASSERT_TRUE(IniFile(fresh).setInt("Set", "Language", 1));
    EXPECT_EQ(test::readTextFile(fresh), "[Set]\nLanguage=1\n");
}

TEST(IniFileTest, RefusesWritesThatCannotBeStoredAndReportsFailures) {
    test::TempDir dir;
    IniFile ini(dir / "x.ini");
    // Each case would not read back as written: a line break, '=' in a key, ']' in a section, an
    // empty section or key, a key starting with '[', or a NUL in a value.
    for (const auto& [section, key, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"S", "K", "two\nlines"},
                                                                        {"S", "K=", "v"},
                                                                        {"S]", "K", "v"},
                                                                        {"", "K", "v"},
                                                                        {"S", "", "v"},
                                                                        {"S", "[K", "v"},
                                                                        {"S", "K", "nul\0"s}}) {
        const Outcome written = ini.setString(section, key, value);
        EXPECT_FALSE(written) << key;
        EXPECT_EQ(written.status, Status::Invalid) << key;
        EXPECT_FALSE(written.detail.empty());
    }
    // Refused writes never touch the disk, so x.ini is never created.
    EXPECT_FALSE(fs::exists(dir / "x.ini"));

    // A missing parent folder is not created; the write fails with WriteFailed and a message.
    const Outcome unwritable = IniFile(dir / "no/such/folder/x.ini").setInt("S", "K", 1);
    EXPECT_FALSE(unwritable);
    EXPECT_EQ(unwritable.status, Status::WriteFailed);
    EXPECT_FALSE(unwritable.detail.empty());
    // An object built from text has no file behind it, so writing to it fails.
    IniFile memory = IniFile::fromText("[S]\n");
    EXPECT_FALSE(memory.setInt("S", "K", 1));
}

// The names in a folder and what each is: its bytes, its link target, or its kind.
std::map<std::string, std::string> folderState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path path = entry.path();
        if (fs::is_symlink(path))
            state[path.filename().string()] = "-> " + fs::read_symlink(path).string();
        else if (fs::is_regular_file(path))
            state[path.filename().string()] = test::readTextFile(path);
        else
            state[path.filename().string()] = fs::is_directory(path) ? "folder" : "special";
    }
    return state;
}

TEST(IniFileTest, FilesThatDoNotReadOrAreReadOnlyAreNeverWrittenOver) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool unreadable;
    };
    const std::string text = "[Set]\nLanguage=4\nPrivate=kept\n";
    // The first five cases cannot be read at all, while the last two can be read but not written.
    // In every case the write must fail and leave nothing changed.
    const Case cases[] = {
        {"no permission",
         [&](const fs::path& f) {
             test::writeTextFile(f, text);
             ::chmod(f.c_str(), 0);
         },
         true},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, true},
        {"a pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, true},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink("gone.ini", f); }, true},
        {"too large",
         [&](const fs::path& f) {
             test::writeTextFile(f, text);
             // One byte past MaxFileSize makes the file count as unreadable.
             fs::resize_file(f, IniFile::MaxFileSize + 1);
         },
         true},
        {"read-only",
         [&](const fs::path& f) {
             test::writeTextFile(f, text);
             ::chmod(f.c_str(), 0444);
         },
         false},
        {"in a read-only folder",
         [&](const fs::path& f) {
             test::writeTextFile(f, text);
             ::chmod(f.parent_path().c_str(), 0555);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir / "Set.ini";
        c.make(file);
        Outcome written;
        bool unreadable = false;
        {
            test::FilePermissionsApply asUser;
            IniFile ini(file);
            unreadable = ini.unreadable();
            // A file cannot both have been read and be unreadable.
            EXPECT_FALSE(ini.wasRead() && unreadable);
            written = ini.setString("Set", "Language", "1");
        }
        EXPECT_EQ(unreadable, c.unreadable);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.status, Status::WriteFailed);
        // The failure message must name the file's folder, so the user can find it.
        EXPECT_NE(written.detail.find(dir.path().string()), std::string::npos) << written.detail;
        // Byte for byte what an untouched copy holds, and no temporary file beside it.
        test::TempDir untouched;
        // Building the same case in a fresh folder gives the state to compare against.
        c.make(untouched / "Set.ini");
        // Both folders get the same permission changes so that folderState can list and read them;
        // because the changes match, the comparison stays fair.
        for (const fs::path& folder : {dir.path(), untouched.path()}) {
            ::chmod(folder.c_str(), 0700);
            if (fs::is_regular_file(folder / "Set.ini"))
                ::chmod((folder / "Set.ini").c_str(), 0644); // to read the bytes
        }
        // Equal maps mean no byte changed, no link was retargeted and no temporary file was left
        // behind.
        EXPECT_EQ(folderState(dir.path()), folderState(untouched.path()));
    }
}

TEST(ResourcePathTest, DescribedNamesResolveUnderTheRoot) {
    const fs::path root = "/data/res";
    // A leading "./" or "res" component, with either slash, maps onto the root; other relative
    // names are placed under the root.
    EXPECT_EQ(resolveResourcePath(root, "./res/Set.ini"), "/data/res/Set.ini");
    EXPECT_EQ(resolveResourcePath(root, "res\\Set.ini"), "/data/res/Set.ini");
    EXPECT_EQ(resolveResourcePath(root, ".\\res\\Home\\Home.json"), "/data/res/Home/Home.json");
    EXPECT_EQ(resolveResourcePath(root, "res/Language/lan_en.ini"),
              "/data/res/Language/lan_en.ini");
    EXPECT_EQ(resolveResourcePath(root, "MacroKorv/png/1.png"), "/data/res/MacroKorv/png/1.png");
    // "./res/" on its own resolves to the root itself.
    EXPECT_EQ(resolveResourcePath(root, "./res/"), root);
    // An absolute path is returned unchanged.
    EXPECT_EQ(resolveResourcePath(root, "/abs/file.ini"), "/abs/file.ini");
    // Only a whole first component "res" is stripped; "resources" is kept as it is.
    EXPECT_EQ(resolveResourcePath(root, "resources/x"), "/data/res/resources/x");
}

} // namespace
} // namespace varnix
