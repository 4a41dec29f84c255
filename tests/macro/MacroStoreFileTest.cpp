// SPDX-License-Identifier: GPL-3.0-or-later
// The macro file: loading, saving, keys kept, names as code units, bad input, reset, lists.
#include "common/FileLimits.h"
#include "common/Utf16.h"
#include "tests/macro/MacroTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

namespace varnix {
namespace {

// Fixture built on MacroStoreFixture, which supplies the store, its folder, the root, the macro
// file path and the reload helpers that these tests use.
class MacroStoreFileTest : public test::MacroStoreFixture {
protected:
    // Installs the sample file that carries extra top-level keys, then loads it. A failed ASSERT
    // here returns only from this helper, so the calling test keeps running.
    void installFixture() {
        fs::create_directories(store.folder);
        // copy_file with default options throws if the target already exists, so each test may
        // call installFixture only once, on a fresh folder.
        fs::copy_file(test::testDataDir() / "macro/macroConfig-extra-keys.json", macroFile());
        ASSERT_TRUE(test::isOk(store.LoadMacroFile()));
    }
};

TEST_F(MacroStoreFileTest, LoadsGroupsMacrosBindingsAndNameUnits) {
    installFixture();
    ASSERT_EQ(store.groups.size(), 1u);
    const MacroGroup& group = store.groups[0];
    // The group name ends in a character outside the basic plane, so reading it back checks that
    // surrogate pairs in the file join up again.
    EXPECT_EQ(group.name, "Spiel \U0001F600");
    EXPECT_EQ(group.guid, "0A1B2C3D-0000-4000-8000-000000000001");
    ASSERT_EQ(group.macros.size(), 1u);
    const MacroRecord& macro = group.macros[0];
    // Name elements: 77, 228, 107.9 (truncated) and -1 (16 bits: 0xFFFF).
    EXPECT_EQ(utf8ToUtf16(macro.name), (std::u16string{u'M', 0xE4, u'k', 0xFFFF}));
    // bindKeyCount is a stored number of its own; it is read as written, not counted from the
    // bindings map.
    EXPECT_EQ(macro.bindKeyCount, 2);
    ASSERT_EQ(macro.bindings.count("Tavro Sel1"), 1u);
    EXPECT_EQ(macro.bindings.at("Tavro Sel1"),
              (std::vector<MacroKeyBinding>{{"Profile1", "F1"}, {"Profile2", "G2"}}));
    EXPECT_EQ(macro.data.rptType, 0x0E);
    EXPECT_EQ(macro.data.num, 3);
    EXPECT_EQ(macro.data.YStep, 7);
    // Each extVal slot is a two-number array in the file, which is compared here as a
    // MacroExtValue pair.
    EXPECT_EQ(macro.data.extVal[2], (MacroExtValue{10, 3}));
}

TEST_F(MacroStoreFileTest, SaveKeepsOtherKeysSortedIndentedAndNamesOutsideTheBasicPlane) {
    installFixture();
    const std::string name = "Gruppe \u00fc\u540d \U0001F3AE";
    // RenameGroup saves the file itself; the text is read right after with no explicit save.
    ASSERT_TRUE(store.RenameGroup(0, name));
    const std::string text = macroFileText();
    // The exact prefix fixes the four-space indent and the sorted key order, with AppVersion ahead
    // of MacroGrpInfo.
    EXPECT_TRUE(text.starts_with("{\n    \"AppVersion\": \"1.0.7\",\n    \"MacroGrpInfo\": [\n"))
        << text.substr(0, 80);
    const json saved = json::parse(text);
    // Window is a key the store has no use for, yet it survives load and save unchanged.
    EXPECT_EQ(saved["Window"], json::parse(R"({"ratio":1.25,"list":[1,2,3]})"));
    // Names are written as UTF-16 code units. For U+1F3AE: 0x1F3AE - 0x10000 = 0xF3AE, its low ten
    // bits are 0x3AE, and 0xDC00 + 0x3AE = 0xDFAE.
    EXPECT_EQ(saved["MacroGrpInfo"][0]["GrpName"].back(), json(0xDFAE)); // low surrogate
    const json& data = saved["MacroGrpInfo"][0]["MacroInfo"][0]["macData"];
    // All four item arrays are written at full length even though the macro's num is only 3.
    for (const char* key : {"macSta", "macVal", "extVal", "macDly"})
        EXPECT_EQ(data[key].size(), 275u) << key;

    // Round trip: the name survives the code-unit encoding, and the macros compare equal field by
    // field.
    const MacroStore again = reloaded();
    EXPECT_EQ(again.groups[0].name, name);
    EXPECT_EQ(again.groups[0].macros, store.groups[0].macros);
}

// With no file present, the load succeeds with nothing in it and creates no file. Only the first
// change writes one.
TEST_F(MacroStoreFileTest, MissingFileLoadsNothingAndTheFirstChangeWritesOne) {
    EXPECT_TRUE(store.LoadMacroFile());
    EXPECT_TRUE(store.groups.empty());
    EXPECT_FALSE(fs::exists(macroFile()));
    ASSERT_TRUE(store.AddGroup(0, "New Group"));
    const json saved = json::parse(macroFileText());
    ASSERT_EQ(saved["MacroGrpInfo"].size(), 1u);
    // Compared through nameToJson so that this check does not depend on the name encoding.
    EXPECT_EQ(saved["MacroGrpInfo"][0]["GrpName"], macrofile::nameToJson("New Group"));
}

// Each bad file: the load fails with a clear reason, the store keeps what it had, and the bad
// file is kept aside so that the next save cannot lose it.
TEST_F(MacroStoreFileTest, BadFilesKeepTheStoreAndAreKeptAside) {
    installFixture();
    const std::string good = macroFileText();
    // A snapshot of the in-memory document, used to show that each failed load leaves it
    // untouched.
    const json goodDocument = store.Document();
    // Each case starts again from the good text and edits only the first macro of the first group,
    // so every file has exactly one defect.
    const auto badMacro = [&](const std::function<void(json&)>& edit) {
        json document = json::parse(good);
        edit(document["MacroGrpInfo"][0]["MacroInfo"][0]);
        return document.dump();
    };
    // Pairs of file bytes and a substring that the failure detail must contain.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"MacroGrpInfo\": [", "parse error"},
        {"[1, 2]", "does not hold a JSON object"},
        {R"({"MacroGrpInfo": {"a": 1}})", "\"MacroGrpInfo\" is not an array"},
        {badMacro([](json& m) { m["macData"]["macSta"].erase(274); }), "out of range"},
        {badMacro([](json& m) { m["macData"]["extVal"][3] = json::array({1}); }), "out of range"},
        {badMacro([](json& m) { m["MacroName"][1] = "x"; }), "type must be number, but is string"},
        {badMacro([](json& m) { m["MacroName"] = "Name"; }), "not an array"},
        {badMacro([](json& m) { m["macData"]["num"] = json::array(); }), "type must be number"},
        {badMacro([](json& m) { m["MacroGuid"] = 5; }), "type must be string"},
        {badMacro([](json& m) { m.erase("macData"); }), "macData"},
        {badMacro([](json& m) { m["BindKeysInfo"] = 1; }), "\"BindKeysInfo\" is not an array"},
        // Values past what a macro holds: refused, never cut.
        {badMacro([](json& m) { m["macData"]["num"] = 276; }),
         "macData.num: 276 items; a macro holds at most 275"},
        {badMacro([](json& m) { m["macData"]["macSta"].push_back(0); }),
         "macData.macSta: 276 items; a macro holds at most 275"},
        {badMacro([](json& m) { m["macData"]["macVal"][7] = -1; }),
         "macData.macVal[7]: -1 is outside 0..255"},
        {badMacro([](json& m) { m["macData"]["macDly"][0] = 65536; }),
         "macData.macDly[0]: 65536 is outside 0..65535"},
        {badMacro([](json& m) { m["macData"]["extVal"][2][1] = -1; }),
         "macData.extVal[2][1]: -1 is outside 0..65535"},
        {badMacro([](json& m) { m["macData"]["rptType"] = 256; }),
         "macData.rptType: 256 is outside 0..255"},
        {badMacro([](json& m) { m["macData"]["macRpt"] = -3; }),
         "macData.macRpt: -3 is outside 0..65535"},
    };
    // Each bad file is written over the one held from the previous case, so the held state must
    // keep holding across repeated bad loads.
    for (const auto& [bytes, reason] : cases) {
        test::writeTextFile(macroFile(), bytes);
        const Outcome loaded = store.LoadMacroFile();
        EXPECT_FALSE(loaded) << bytes.substr(0, 60);
        EXPECT_THAT(loaded.detail, HasSubstr(reason)) << bytes.substr(0, 60);
        // Load failures report through detail only; no message is set for display.
        EXPECT_FALSE(loaded.hasMessage()) << "load failures show no popup";
        EXPECT_EQ(store.groups.size(), 1u);
        EXPECT_EQ(store.groups[0].name, "Spiel \U0001F600");
        EXPECT_EQ(store.Document(), goodDocument);
        // Held: nothing is saved over it until a reset keeps it as a backup.
        EXPECT_TRUE(store.held.held());
        // While held, a save returns Held and the bad bytes stay on disk exactly as written.
        EXPECT_EQ(store.SaveMacroFile().status, Status::Held);
        EXPECT_EQ(test::readTextFile(macroFile()), bytes);
    }
}

TEST_F(MacroStoreFileTest, ItemCountsBeyondTheSlotsDoNotLoadAndTheFileStays) {
    installFixture();
    json document = json::parse(macroFileText());
    // 4000 is far above the 275 slots. The load must refuse it, not clamp it to fit.
    document["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"] = 4000;
    test::writeTextFile(macroFile(), document.dump());
    const Outcome loaded = store.LoadMacroFile();
    EXPECT_EQ(loaded.status, Status::Invalid);
    EXPECT_THAT(loaded.detail, HasSubstr("macData.num: 4000 items; a macro holds at most 275"));
    // The file must stay byte-identical to what was written.
    EXPECT_EQ(macroFileText(), document.dump());
}

TEST_F(MacroStoreFileTest, AMacroFileLargerThanAnyTheProgramWritesIsRefusedUnread) {
    installFixture();
    const std::string good = macroFileText();
    // resize_file pads with zero bytes. The refusal comes from the size alone, before any parsing.
    fs::resize_file(macroFile(), MaxMacroFileBytes + 1);
    const Outcome loaded = store.LoadMacroFile();
    EXPECT_EQ(loaded.status, Status::Invalid);
    EXPECT_THAT(loaded.detail, HasSubstr("the file is 512.1 MB; the most a macro file may be is "
                                         "512 MB"));
    EXPECT_EQ(store.groups.size(), 1u);
    EXPECT_EQ(fs::file_size(macroFile()), MaxMacroFileBytes + 1);
    // No .unreadable copy is made when a file is refused for its size.
    EXPECT_FALSE(fs::exists(fs::path(macroFile().string() + ".unreadable")));
}

TEST_F(MacroStoreFileTest, SaveFailureIsReportedAndLeavesNoPartialFile) {
    // makeOneMacro leaves a written file in place before the failure is staged.
    makeOneMacro();
    const std::string before = macroFileText();
    // A folder where the temporary file should go makes every write fail.
    fs::remove(macroFile());
    fs::create_directory(macroFile());
    const Outcome renamed = store.RenameMacro(0, 0, "X");
    EXPECT_FALSE(renamed);
    // The failure surfaces in the RenameMacro outcome rather than as an exception.
    EXPECT_THAT(renamed.detail, HasSubstr("cannot replace"));
    // The empty directory is removed first, so the scan below sees only leftovers of the failed
    // save.
    fs::remove(macroFile());
    // No temporary file with the .macroConfig prefix may remain in the folder.
    for (const auto& entry : fs::directory_iterator(store.folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".macroConfig")) << entry.path();
}

TEST_F(MacroStoreFileTest, RebuildWritesBindingsAndKeepsOtherKeys) {
    installFixture();
    // Records are edited directly; the JSON document changes only when RebuildDocument runs.
    store.groups[0].macros[0].bindings["Pad"] = {{"P1", "Key 1"}};
    store.groups[0].macros[0].bindKeyCount = 3;
    store.RebuildDocument();
    EXPECT_EQ(store.Document().at("AppVersion"), "1.0.7");
    const json& macro = store.Document().at("MacroGrpInfo").at(0).at("MacroInfo").at(0);
    // BindKeys is written from bindKeyCount (3), not from the number of devices (2).
    EXPECT_EQ(macro["BindKeys"], 3);
    ASSERT_EQ(macro["BindKeysInfo"].size(), 2u);
    EXPECT_EQ(macro["BindKeysInfo"][0]["BindDeviceName"], macrofile::nameToJson("Pad"));
    EXPECT_EQ(macro["BindKeysInfo"][0]["BindKeysData"][0],
              json::parse(R"({"Config": "P1", "KeyName": "Key 1"})"));
    // Saving and reloading must give back the same groups, bindings included.
    ASSERT_TRUE(store.SaveMacroFile());
    EXPECT_EQ(reloaded().groups, store.groups);
}

TEST_F(MacroStoreFileTest, ResetBacksUpAndRestoresTheFactoryFile) {
    installFixture();
    const std::string user = macroFileText();
    // The factory file is looked up under the root, apart from the store folder, so it is copied
    // there from the source resources.
    fs::create_directories(root / "MacroKorv/MacroDataReset");
    fs::copy_file(test::sourceResDir() / "MacroKorv/MacroDataReset/macroReset.json",
                  root / "MacroKorv/MacroDataReset/macroReset.json");
    // Before it loads the factory content, the reset must copy the user's file byte for byte to
    // macroConfig.json.bak.
    ASSERT_TRUE(test::isOk(store.ResetMacros()));
    EXPECT_EQ(test::readTextFile(store.folder / "macroConfig.json.bak"), user);
    ASSERT_EQ(store.groups.size(), 1u);
    EXPECT_EQ(store.groups[0].name, "Default");
    EXPECT_EQ(store.groups[0].macros.size(), 3u);
}

// With no factory file, the reset still succeeds: the groups are emptied, MacroGrpInfo is dropped,
// and other keys such as AppVersion are kept.
TEST_F(MacroStoreFileTest, ResetWithoutFactoryFileEmptiesTheStoreButKeepsABackup) {
    installFixture();
    ASSERT_TRUE(test::isOk(store.ResetMacros()));
    EXPECT_TRUE(store.groups.empty());
    const json saved = json::parse(macroFileText());
    EXPECT_FALSE(saved.contains("MacroGrpInfo"));
    EXPECT_EQ(saved["AppVersion"], "1.0.7");
    const json backup = json::parse(test::readTextFile(store.folder / "macroConfig.json.bak"));
    EXPECT_EQ(backup["MacroGrpInfo"][0]["GrpGuid"], "0A1B2C3D-0000-4000-8000-000000000001");
}

// The shipped resource files must each hold one group that groupFromJson converts without
// throwing.
TEST_F(MacroStoreFileTest, ShippedFilesLoad) {
    for (const char* file :
         {"MacroKorv/MacroData/macroConfig.json", "MacroKorv/MacroDataReset/macroReset.json"}) {
        const json document = json::parse(test::readTextFile(test::sourceResDir() / file));
        ASSERT_EQ(document["MacroGrpInfo"].size(), 1u) << file;
        EXPECT_NO_THROW(macrofile::groupFromJson(document["MacroGrpInfo"][0])) << file;
    }
}

// ReadMacroList is static. It reads a file holding a bare MacroInfo array and keeps neither the
// bind count nor the bindings.
TEST(MacroListTest, ReadsMacrosWithoutBindingsAndGivesNothingForBadFiles) {
    test::TempDir dir;
    // Fields in order: guid, name, data, bindKeyCount 4, and one device binding. Both of the last
    // two must be dropped on reading.
    MacroRecord macro{"G-1", "Short \u00e9", {}, 4, {{"Dev", {{"c", "k"}}}}};
    macro.data.num = 1;
    macro.data.macVal[0] = 4;
    test::writeTextFile(dir / "list.json",
                        json{{"MacroInfo", {macrofile::macroToJson(macro)}}}.dump());
    const std::vector<MacroRecord> list = MacroStore::ReadMacroList(dir / "list.json");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, macro.name);
    EXPECT_EQ(list[0].guid, "G-1");
    EXPECT_EQ(list[0].data, macro.data);
    EXPECT_EQ(list[0].bindKeyCount, 0);
    EXPECT_TRUE(list[0].bindings.empty());

    // An entry with only a name is incomplete, so the whole list comes back empty, not partial.
    test::writeTextFile(dir / "bad.json", R"({"MacroInfo": [{"MacroName": [1]}]})");
    // Captures debug output so the test can check that the bad file's name is logged.
    test::DiagnosticCapture capture;
    EXPECT_TRUE(MacroStore::ReadMacroList(dir / "bad.json").empty());
    EXPECT_THAT(capture.debug(), HasSubstr("bad.json"));
    EXPECT_TRUE(MacroStore::ReadMacroList(dir / "missing.json").empty());
}

TEST(MacroGuidTest, GuidsAreUpperCaseHexInTheGuidLayoutAndDiffer) {
    // The 8-4-4-4-12 layout with uppercase hex digits only.
    const std::regex layout("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = MacroStore::NewMacroGuid();
        EXPECT_TRUE(std::regex_match(guid, layout)) << guid;
        seen.insert(guid);
    }
    // 100 calls give 100 distinct values.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
} // namespace varnix
