// SPDX-License-Identifier: GPL-3.0-or-later
// Group export and import: group files and .dat rows.
#include "common/FileLimits.h"
#include "common/Utf16.h"
#include "macro/DatKeyTables.h"
#include "macro/MacroDatFile.h"
#include "tests/macro/MacroTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace varnix {
namespace {

class MacroExchangeTest : public test::MacroStoreFixture {
protected:
    // Group "Work" with a bound macro "Bound" holding one key press.
    void makeBoundGroup() {
        makeOneMacro();
        // The test asserts this item so that the exported and re-imported macro has a non-empty
        // body, and that the later equality of `data` across groups compares something real.
        ASSERT_TRUE(store.InsertMacroItem(0, 0, 0, {4, "", 1, 25}));
        ASSERT_TRUE(store.RenameMacro(0, 0, "Bound"));
        // The binding count and rows are set on the fields directly, then RebuildDocument runs so
        // that SaveMacroFile writes them; the export tests rely on the saved file holding BindKeys
        // 2.
        store.groups[0].macros[0].bindKeyCount = 2;
        store.groups[0].macros[0].bindings["Tavro Sel1"] = {{"Profile1", "F1"}, {"Profile1", "F2"}};
        store.RebuildDocument();
        ASSERT_TRUE(store.SaveMacroFile());
    }

    // A .dat file with the given [Init] lines and rows.
    fs::path writeDat(const std::string& name, const std::string& init,
                      const std::vector<std::string>& rows, int count = -1) {
        // The text is always built with CRLF line ends. A negative `count` writes the real row
        // count as macroNum. A larger count lets a test claim rows that are missing: count 3 with
        // one row gives "no macro row 1".
        std::string text = "[Init]\r\n" + init + "[Macros]\r\nmacroNum=" +
                           std::to_string(count < 0 ? static_cast<int>(rows.size()) : count) +
                           "\r\n";
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += std::to_string(i) + "=" + rows[i] + "\r\n";
        const fs::path path = root / name;
        // Names such as "sub/Old Macros.dat" need their folder created first, and the import then
        // takes that folder path into the group name.
        fs::create_directories(path.parent_path());
        test::writeTextFile(path, text);
        return path;
    }

    // A macro body row: the name in the header, repeat settings and the given items.
    static std::vector<std::uint8_t> bodyBytes(const std::string& name,
                                               const std::vector<std::array<int, 5>>& items) {
        // The buffer starts as RowBytes zeros, so every offset not written below decodes as 0.
        std::vector<std::uint8_t> bytes(MacroDatFile::RowBytes, 0);
        const std::u16string units = utf8ToUtf16(name);
        // The name is stored as little-endian UTF-16 in the first 58 bytes, at most 29 code units.
        // Longer names are cut and the rest stays zero.
        for (std::size_t i = 0; i < units.size() && i < 29; ++i) {
            bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
        }
        bytes[60] = 0x01;                   // repeat until clicked
        // Little-endian 16-bit value: 0x2C + 0x01 * 256 = 300, which the decode test expects in
        // macRpt.
        bytes[61] = 0x2C, bytes[62] = 0x01; // macRpt 300
        // Only the low byte of the item count is written here; byte 64 stays 0, so the count is at
        // most 255. The too-many-items test sets both bytes itself.
        bytes[63] = static_cast<std::uint8_t>(items.size());
        bytes[75] = 1, bytes[76] = 9; // YStepEn, YStep
        // Each item takes 8 bytes starting at offset 81: status, value, then X, Y and delay as
        // little-endian 16-bit pairs. Item k therefore starts at 81 + 8k.
        for (std::size_t k = 0; k < items.size(); ++k) {
            const auto [status, value, x, y, delay] = items[k];
            std::uint8_t* item = &bytes[81 + 8 * k];
            item[0] = static_cast<std::uint8_t>(status);
            item[1] = static_cast<std::uint8_t>(value);
            item[2] = x & 0xFF, item[3] = static_cast<std::uint8_t>(x >> 8);
            item[4] = y & 0xFF, item[5] = static_cast<std::uint8_t>(y >> 8);
            item[6] = delay & 0xFF, item[7] = static_cast<std::uint8_t>(delay >> 8);
        }
        // A counting fill (the uint8_t cast wraps after 255) makes each byte's position visible
        // after decoding; the decode test expects 68 at the start of the second LED block.
        for (std::size_t i = 0; i < 340; ++i)
            bytes[2281 + i] = static_cast<std::uint8_t>(i);
        return bytes;
    }
};

TEST_F(MacroExchangeTest, ExportOfABoundGroupDropsTheBindingsAndLeavesTheStoreAlone) {
    makeBoundGroup();
    const std::string before = macroFileText();
    // Exporting writes only the chosen group to its own file; the store's own macro file must stay
    // byte for byte the same.
    ASSERT_TRUE(test::isOk(store.ExportGroup(0, root / "work.Macro.Config")));
    const std::string text = test::readTextFile(root / "work.Macro.Config");
    // The check is on the exact text, not only the parsed JSON, so it fixes the key order (GrpGuid
    // first) and the four-space indent.
    EXPECT_TRUE(text.starts_with("{\n    \"GrpGuid\": ")) << text.substr(0, 40);
    const json exported = json::parse(text);
    const json& macro = exported["MacroInfo"][0];
    EXPECT_EQ(macro["BindKeys"], 0);
    EXPECT_FALSE(macro.contains("BindKeysInfo"));
    EXPECT_EQ(exported["GrpGuid"], store.groups[0].guid);
    EXPECT_EQ(macroFileText(), before);
    EXPECT_EQ(json::parse(before)["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeys"], 2);
    // Group index 3 does not exist: the export fails and no file is created.
    EXPECT_FALSE(store.ExportGroup(3, root / "none.Macro.Config"));
    EXPECT_FALSE(fs::exists(root / "none.Macro.Config"));
}

TEST_F(MacroExchangeTest, ImportingTheSameGroupTwiceGivesTwoUniqueGroupsSharingMacroGuids) {
    makeBoundGroup();
    const fs::path file = root / "work.Macro.Config";
    const Outcome exported = store.ExportGroup(0, file);
    ASSERT_TRUE(test::isOk(exported));
    // The first import goes in at index 1, giving [Work, Work0]. The second goes in at index 0,
    // giving [Work1, Work, Work0]. This is why index 0 is named Work1 and index 2 is named Work0.
    const Outcome first = store.ImportGroup(1, file, MacroImportFormat::GroupFile);
    ASSERT_TRUE(test::isOk(first));
    const Outcome second = store.ImportGroup(0, file, MacroImportFormat::GroupFile);
    ASSERT_TRUE(test::isOk(second));
    const MacroStore again = reloaded();
    ASSERT_EQ(again.groups.size(), 3u);
    EXPECT_EQ(again.groups[0].name, "Work1");
    EXPECT_EQ(again.groups[1].name, "Work");
    EXPECT_EQ(again.groups[2].name, "Work0");
    EXPECT_NE(again.groups[0].guid, again.groups[1].guid);
    EXPECT_NE(again.groups[0].guid, again.groups[2].guid);
    EXPECT_NE(again.groups[1].guid, again.groups[2].guid);
    // Group GUIDs are made new on each import, but macro GUIDs come over unchanged, so all three
    // groups share the GUID of the original macro.
    for (const MacroGroup& group : again.groups)
        EXPECT_EQ(group.macros[0].guid, again.groups[1].macros[0].guid);
    EXPECT_EQ(again.groups[2].macros[0].bindKeyCount, 0);
    EXPECT_EQ(again.groups[2].macros[0].data, again.groups[1].macros[0].data);
    // `again` is a fresh load of the file, so this checks that the in-memory store matches what
    // the import saved.
    EXPECT_EQ(store.groups, again.groups) << "the store was reloaded";
    for (const Outcome* outcome : {&exported, &first, &second})
        EXPECT_FALSE(outcome->hasMessage()) << outcome->messageKey;
}

TEST_F(MacroExchangeTest, BadGroupFilesAreRefusedWithTheImportMessageAndChangeNothing) {
    makeBoundGroup();
    ASSERT_TRUE(test::isOk(store.ExportGroup(0, root / "good.Macro.Config")));
    const json good = json::parse(test::readTextFile(root / "good.Macro.Config"));
    // Each case is the good export with one change, so a refusal can only come from that change.
    const auto edited = [&](const std::function<void(json&)>& edit) {
        json copy = good;
        edit(copy);
        return copy.dump();
    };
    // Each pair is the file text and a piece of text the refusal detail must contain. The cases
    // cover a missing key, JSON that is not an object, a cut-off parse, wrong value types, short
    // arrays, and counts or values past their field ranges.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"GrpGuid": "x", "MacroInfo": []})", "no \"GrpName\""},
        {"[1]", "no \"GrpName\""},
        {"{\"GrpName\": [71,", "parse error"},
        {edited([](json& g) { g["GrpName"][0] = "G"; }), "type must be number"},
        {edited([](json& g) { g["MacroInfo"][0]["macData"]["macDly"].erase(0); }), "out of range"},
        {edited([](json& g) { g["MacroInfo"][0]["MacroName"] = {true}; }), "type must be number"},
        // More items than a macro has, and values past their fields: refused, not cut.
        {edited([](json& g) { g["MacroInfo"][0]["macData"]["num"] = 1100000; }),
         "macData.num: 1100000 is outside 0..65535"},
        {edited([](json& g) { g["MacroInfo"][0]["macData"]["num"] = 276; }),
         "macData.num: 276 items; a macro holds at most 275"},
        {edited([](json& g) {
             // All three arrays get 100000 entries; the detail names macSta, so the length limit
             // of 275 is checked on that array.
             json& data = g["MacroInfo"][0]["macData"];
             for (const char* key : {"macSta", "macVal", "macDly"})
                 data[key] = json(std::vector<int>(100000, 1));
         }),
         "macData.macSta: 100000 items; a macro holds at most 275"},
        {edited([](json& g) { g["MacroInfo"][0]["macData"]["macSta"][1] = -1; }),
         "macData.macSta[1]: -1 is outside 0..255"},
        {edited([](json& g) { g["MacroInfo"][0]["macData"]["numXY"] = 70000; }),
         "macData.numXY: 70000 is outside 0..65535"},
    };
    const std::string before = macroFileText();
    const auto groupsBefore = store.groups;
    // Every refusal must leave the in-memory groups and the saved file unchanged, and must carry
    // the Error/ImportErr keys shown to the user.
    for (const auto& [text, reason] : cases) {
        test::writeTextFile(root / "bad.Macro.Config", text);
        const Outcome refused =
            store.ImportGroup(0, root / "bad.Macro.Config", MacroImportFormat::GroupFile);
        EXPECT_FALSE(refused);
        EXPECT_THAT(refused.detail, HasSubstr(reason)) << text.substr(0, 50);
        EXPECT_EQ(test::shownKeys(refused),
                  (std::pair<std::string, std::string>{"Error", "ImportErr"}));
        EXPECT_EQ(store.groups, groupsBefore);
        EXPECT_EQ(macroFileText(), before);
    }
    // A missing GrpGuid is accepted because the import gives the group a new GUID anyway. The name
    // becomes Work0 because Work is already taken.
    test::writeTextFile(root / "noguid.Macro.Config", edited([](json& g) { g.erase("GrpGuid"); }));
    const Outcome noGuid =
        store.ImportGroup(0, root / "noguid.Macro.Config", MacroImportFormat::GroupFile);
    EXPECT_TRUE(test::isOk(noGuid)) << "the group GUID is replaced anyway";
    EXPECT_FALSE(noGuid.hasMessage());
    EXPECT_EQ(store.groups[0].name, "Work0");
    // A file that does not exist fails without the ImportErr message. A refused file, in contrast,
    // always reports one.
    const Outcome missing =
        store.ImportGroup(0, root / "missing.Macro.Config", MacroImportFormat::GroupFile);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.hasMessage()) << "an unreadable file is no import error";
}

TEST_F(MacroExchangeTest, DatImportDecodesRowsIntoANewGroup) {
    makeOneMacro();
    const std::vector<std::string> rows = {
        test::datRow(bodyBytes("Fire \u00e4", {{1, 0x41, 0, 0, 30}, // 'A' key code -> usage 4
                                               {2, 0x41, 0, 0, 20},
                                               {4, 246, 300, 2, 10}, // pointer move kept
                                               {1, 241, 0, 0, 5}})), // mouse button kept
        test::datRow(bodyBytes("Two", {{1, 0x0D, 0, 0, 1}})),        // Enter -> 0x28
    };
    const fs::path file = writeDat("sub/Old Macros.dat", "DAT_VER=3\r\n", rows);
    // A .dat import creates one new group at the given index, with one macro for each row.
    ASSERT_TRUE(test::isOk(store.ImportGroup(1, file, MacroImportFormat::Dat)));
    ASSERT_EQ(store.groups.size(), 2u);
    const MacroGroup& group = store.groups[1];
    // The group name is the full file path without the .dat extension, folders included.
    EXPECT_EQ(group.name, (root / "sub/Old Macros").string());
    ASSERT_EQ(group.macros.size(), 2u);
    const MacroRecord& first = group.macros[0];
    EXPECT_EQ(first.name, "Fire \u00e4");
    EXPECT_EQ(first.data.rptType, 1);
    EXPECT_EQ(first.data.macRpt, 300);
    EXPECT_EQ(first.data.num, 4);
    EXPECT_EQ(first.data.YStep, 9);
    // Key values go through the key table ('A' 0x41 becomes usage 4). Values 246 and 241 stay as
    // they are, and the pointer move's X/Y goes to extVal at that item's index.
    EXPECT_THAT(std::vector<int>(first.data.macVal.begin(), first.data.macVal.begin() + 4),
                ElementsAre(0x04, 0x04, 246, 241));
    EXPECT_THAT(std::vector<int>(first.data.macSta.begin(), first.data.macSta.begin() + 4),
                ElementsAre(1, 2, 4, 1));
    EXPECT_EQ(first.data.extVal[2], (MacroExtValue{300, 2}));
    EXPECT_EQ(first.data.macDly[0], 30);
    EXPECT_EQ(group.macros[1].data.macVal[0], 0x28);
    EXPECT_NE(first.guid, group.macros[1].guid);
    // The bodies as read keep header and LED blocks; the reloaded store does not.
    ASSERT_EQ(store.datBodies.size(), 2u);
    // store.datBodies keeps the raw decoded rows, with the header name and the counting LED bytes.
    // The macros built from them keep neither (both read 0), and reloading the file gives back the
    // same groups.
    EXPECT_EQ(store.datBodies[0].ledBlocks[1][0], 68);
    EXPECT_EQ(MacroDatFile::headerName(store.datBodies[0]), "Fire \u00e4");
    EXPECT_EQ(first.data.ledBlocks[1][0], 0);
    EXPECT_EQ(first.data.header[0], 0);
    EXPECT_EQ(reloaded().groups, store.groups);

    // Index 9 is past the end, yet the group lands at index 2, after the existing ones. It is
    // named "Old Macros0" because the first import already took the plain name.
    ASSERT_TRUE(store.ImportGroup(9, file, MacroImportFormat::Dat));
    EXPECT_EQ(store.groups[2].name, (root / "sub/Old Macros0").string());
}

TEST_F(MacroExchangeTest, ShortOddAndHugeRowsGiveZerosAndDoNotCrash) {
    std::vector<std::uint8_t> bytes = bodyBytes("N", {{1, 0x42, 0, 0, 7}});
    std::string full = test::datRow(bytes);
    // Each byte takes three decimal characters in a row. 81*3+5 = 248 ends two characters into
    // item 0's value group, so that value cannot be read whole.
    const std::string shortRow = full.substr(0, 81 * 3 + 5); // cut inside item 0's value
    std::string nonDigits = full;
    // Groups that are not three digits ("0x1", " 44") decode as 0. So rptType becomes 0, and
    // macRpt keeps only its high byte: 0x01 * 256 = 0x0100.
    nonDigits.replace(60 * 3, 3, "0x1");                         // rptType group
    nonDigits.replace(61 * 3, 3, " 44");                         // macRpt low group
    // A row holds 8883 bytes, which is 26649 characters. The five million extra digits must be
    // ignored, not decoded or refused.
    const std::string huge = full + std::string(5'000'000, '9'); // past 26649 characters
    // The empty fourth row must still give a macro, with default data and an empty name.
    const fs::path file = writeDat("rows.dat", "DAT_VER=3\r\n", {shortRow, nonDigits, huge, ""});
    ASSERT_TRUE(test::isOk(store.ImportGroup(0, file, MacroImportFormat::Dat)));
    const auto& macros = store.groups[0].macros;
    ASSERT_EQ(macros.size(), 4u);
    EXPECT_EQ(macros[0].name, "N");
    EXPECT_EQ(macros[0].data.num, 1);
    EXPECT_EQ(macros[0].data.macSta[0], 1);
    EXPECT_EQ(macros[0].data.macVal[0], 0) << "a group cut by the row end is 0";
    EXPECT_EQ(macros[0].data.macDly[0], 0);
    EXPECT_EQ(macros[1].data.rptType, 0);
    EXPECT_EQ(macros[1].data.macRpt, 0x0100);
    EXPECT_EQ(macros[2].data.macVal[0], 0x05); // 'B'
    EXPECT_EQ(macros[3].data, MacroData{});
    EXPECT_EQ(macros[3].name, "");
}

TEST(MacroDatRowTest, GroupsAboveAByteKeepTheirLowBitsAndCountsAreLimited) {
    // Byte 0 is the group "999". Then 62 zero groups fill bytes 1-62, and "255255" sets bytes 63
    // and 64, so the 16-bit item count reads 0xFFFF.
    std::string row = "999" + std::string(3 * 62, '0') + "255255"; // byte 0 = 999, num = 0xFFFF
    const std::vector<std::uint8_t> bytes = MacroDatFile::decodeRow(row);
    // Short rows are padded to the full 8883 bytes.
    EXPECT_EQ(bytes.size(), 8883u);
    // 999 does not fit a byte, and only its low 8 bits are kept: 999 & 0xFF = 231.
    EXPECT_EQ(bytes[0], 999 & 0xFF);
    // bodyFromRow caps the count at MacroSlotCount instead of refusing the row. A file import
    // refuses the same case; see the 276-item test.
    EXPECT_EQ(MacroDatFile::bodyFromRow(bytes, 0).num, MacroSlotCount);
}

TEST_F(MacroExchangeTest, OtherVersionsAndMissingRowsAreRefused) {
    makeOneMacro();
    const std::string before = macroFileText();
    const std::string row = test::datRow(bodyBytes("X", {}));
    // Only DAT_VER 3 is accepted. With no DAT_VER line, the version reads as 0.
    const std::pair<fs::path, std::string> cases[] = {
        {writeDat("v2.dat", "DAT_VER=2\r\n", {row}), "DAT_VER is 2"},
        {writeDat("v0.dat", "", {row}), "DAT_VER is 0"},
        {writeDat("v3x.dat", "DAT_VER=4\r\n", {row}), "DAT_VER is 4"},
        {writeDat("gap.dat", "DAT_VER=3\r\n", {row}, 3), "no macro row 1"},
        // Counts the 16-bit field cannot hold are refused, not cut to an empty group.
        {writeDat("wide.dat", "DAT_VER=3\r\n", {row}, 65536), "does not fit its 16-bit field"},
        {writeDat("wider.dat", "DAT_VER=3\r\n", {row}, 100000), "does not fit its 16-bit field"},
        {writeDat("many.dat", "DAT_VER=3\r\n", {row}, 32767), "at most 1000 macros"},
        {writeDat("over.dat", "DAT_VER=3\r\n",
                  std::vector<std::string>(MacroDatFile::MaxImportedMacros + 1, row)),
         "at most 1000 macros"},
    };
    // For each case the group count stays 1 and the file is unchanged, so nothing is added or
    // saved.
    for (const auto& [file, reason] : cases) {
        const Outcome refused = store.ImportGroup(0, file, MacroImportFormat::Dat);
        EXPECT_FALSE(refused) << file;
        EXPECT_THAT(refused.detail, HasSubstr(reason));
        EXPECT_EQ(refused.messageKey, "ImportErr");
        EXPECT_EQ(refused.titleKey, "Error");
        EXPECT_EQ(store.groups.size(), 1u);
        EXPECT_EQ(macroFileText(), before);
    }
}

TEST_F(MacroExchangeTest, AGroupFileWithMoreMacrosThanOneImportMayAddIsRefused) {
    makeOneMacro();
    const std::string before = macroFileText();
    json group = {{"GrpName", json::array()}, {"MacroInfo", json::array()}};
    group["MacroInfo"] = json::array();
    // MaxImportedMacros + 1 empty macro objects: the macro count alone is enough to refuse the
    // file, even though the objects themselves are empty.
    for (int i = 0; i <= MacroDatFile::MaxImportedMacros; ++i)
        group["MacroInfo"].push_back(json::object());
    const fs::path file = root / "huge.Macro.Config";
    test::writeTextFile(file, group.dump());
    const Outcome refused = store.ImportGroup(0, file, MacroImportFormat::GroupFile);
    EXPECT_FALSE(refused);
    EXPECT_THAT(refused.detail, HasSubstr("at most 1000"));
    EXPECT_EQ(refused.messageKey, "ImportErr");
    EXPECT_EQ(macroFileText(), before);
}

TEST_F(MacroExchangeTest, ADatRowCountingMoreItemsThanAMacroHasIsRefused) {
    makeOneMacro();
    const std::string before = macroFileText();
    std::vector<std::uint8_t> bytes = bodyBytes("Many", {});
    // Bytes 63 and 64 form the little-endian item count: 0x14 + 0x01 * 256 = 276, one more than a
    // macro holds.
    bytes[63] = 0x14, bytes[64] = 0x01; // num 276
    const fs::path file = writeDat("many-items.dat", "DAT_VER=3\r\n",
                                   {test::datRow(bodyBytes("Fine", {})), test::datRow(bytes)});
    const Outcome refused = store.ImportGroup(0, file, MacroImportFormat::Dat);
    EXPECT_EQ(refused.status, Status::Invalid);
    EXPECT_THAT(refused.detail, HasSubstr("Macros row 1: 276 items; a macro holds at most 275"));
    EXPECT_EQ(refused.messageKey, "ImportErr");
    EXPECT_EQ(store.groups.size(), 1u);
    EXPECT_EQ(macroFileText(), before);
}

TEST_F(MacroExchangeTest, ImportFilesLargerThanAnyImportAreRefusedByTheirSize) {
    makeOneMacro();
    const std::string before = macroFileText();
    const struct {
        const char* name;
        MacroImportFormat format;
        std::uint64_t size;
        const char* detail;
    } cases[] = {
        {"big.Macro.Config", MacroImportFormat::GroupFile, 498 * FileLimitMegabyte,
         "the file is 498 MB; the most a macro group file may be is 128 MB"},
        {"big.dat", MacroImportFormat::Dat, MaxMacroDatFileBytes + 1,
         "the file is 64.1 MB; the most a macro .dat file may be is 64 MB"},
    };
    for (const auto& c : cases) {
        const fs::path file = root / c.name;
        test::writeTextFile(file, "{\"GrpName\": [65], \"MacroInfo\": []}");
        // resize_file pads the short JSON text to the size under test. The refusal must come from
        // the file size alone, before any content is read.
        fs::resize_file(file, c.size); // sparse: nothing of it is read
        const Outcome refused = store.ImportGroup(0, file, c.format);
        EXPECT_EQ(refused.status, Status::Invalid) << c.name;
        EXPECT_THAT(refused.detail, HasSubstr(c.detail)) << c.name;
        EXPECT_EQ(test::shownKeys(refused),
                  (std::pair<std::string, std::string>{"Error", "ImportErr"}));
        EXPECT_EQ(macroFileText(), before);
    }
}

TEST_F(MacroExchangeTest, AGroupFileNestedTooDeepIsRefusedAndTheStoreKept) {
    makeOneMacro();
    const std::string before = macroFileText();
    const fs::path file = root / "deep.Macro.Config";
    // 20000 nested arrays under an extra key: the parser must refuse at a depth limit rather than
    // recurse through all of them.
    test::writeTextFile(file, R"({"GrpName":[65],"MacroInfo":[],"x":)" + std::string(20000, '[') +
                                  std::string(20000, ']') + "}");
    const Outcome refused = store.ImportGroup(0, file, MacroImportFormat::GroupFile);
    EXPECT_FALSE(refused);
    EXPECT_THAT(refused.detail, HasSubstr("nesting deeper"));
    EXPECT_EQ(macroFileText(), before);
}

TEST_F(MacroExchangeTest, NoOrNegativeMacroCountsGiveAnEmptyGroup) {
    // The section and key names are in other letter cases, with spaces around '=' and LF line
    // ends; all of them are accepted. A count of zero, a negative count or a count that is not a
    // number gives an empty group, even though row 0 is present.
    for (const char* count : {"0", "-3", "-32768", "none"}) {
        const fs::path file = root / (std::string("n") + count + ".dat");
        test::writeTextFile(file, std::string("[init]\ndat_ver = 3\n[MACROS]\nMacroNum=") + count +
                                      "\n0=001\n");
        ASSERT_TRUE(store.ImportGroup(0, file, MacroImportFormat::Dat)) << count;
        EXPECT_TRUE(store.groups[0].macros.empty()) << count;
    }
}

TEST_F(MacroExchangeTest, TheMarkerLocksInsertionUntilAnImportWithoutIt) {
    makeOneMacro();
    const std::string row = test::datRow(bodyBytes("L", {}));
    // A MacMd5 line whose value is "MacMd5" sets store.datLocked to 1 when imported.
    ASSERT_TRUE(store.ImportGroup(1, writeDat("a.dat", "DAT_VER=3\r\nMacMd5=MacMd5\r\n", {row}),
                                  MacroImportFormat::Dat));
    EXPECT_EQ(store.datLocked, 1);
    ASSERT_TRUE(store.SelectMacro(0, 0));
    // While datLocked is set, item insertion is refused both in the group that was already there
    // and in the imported one. The reload confirms that nothing reached the file.
    EXPECT_FALSE(store.InsertMacroItem(0, 0, 0, {4, "", 1, 20}));
    ASSERT_TRUE(store.SelectMacro(1, 0));
    EXPECT_FALSE(store.InsertMacroItem(1, 0, 0, {4, "", 1, 20}));
    EXPECT_EQ(reloaded().groups[1].macros[0].data.num, 0);

    // Importing a file whose MacMd5 holds another value clears the lock, and insertion works
    // again.
    ASSERT_TRUE(store.ImportGroup(1, writeDat("b.dat", "DAT_VER=3\r\nMacMd5=0123abcd\r\n", {row}),
                                  MacroImportFormat::Dat));
    EXPECT_EQ(store.datLocked, 0);
    ASSERT_TRUE(store.SelectMacro(0, 0));
    EXPECT_TRUE(store.InsertMacroItem(0, 0, 0, {4, "", 1, 20}));
}

TEST(DatKeyTableTest, ModelCodesChooseTheirTable) {
    // Pairs of a .dat key value and the value expected from the table for model code 0.
    const std::pair<std::uint8_t, std::uint8_t> tableA[] = {
        {0, 0},       {7, 7},       {8, 0x2A},    {9, 0x2B},    {12, 0x9C},   {13, 0x28},
        {19, 0x48},   {20, 0x39},   {27, 0x29},   {32, 0x2C},   {33, 0x4B},   {34, 0x4E},
        {35, 0x4D},   {36, 0x4A},   {37, 0x50},   {0x41, 0x04}, {0x5A, 0x1D}, {0x30, 0x27},
        {0x31, 0x1E}, {0x70, 0x3A}, {0x7B, 0x45}, {0xA3, 0xE4}, {223, 223},   {239, 239},
        {245, 245},   {246, 246},   {251, 251},   {255, 255},   {241, 241},   {0xB0, 0xFF},
    };
    for (const auto& [in, out] : tableA)
        EXPECT_EQ(convertDatKeyValue(0, in), out) << int{in};
    // Model codes that share table A; the codes in `others` choose other tables, with 5 and 6 both
    // choosing E.
    for (const int code : {0, 1, 10, 11, 12, 13, 14, 17, 19})
        EXPECT_EQ(datKeyChoiceFor(code).table, 'A') << code;
    const std::pair<int, char> others[] = {{2, 'B'},  {3, 'C'},  {4, 'D'},  {5, 'E'},  {6, 'E'},
                                           {7, 'F'},  {9, 'G'},  {15, 'H'}, {16, 'I'}, {18, 'J'},
                                           {20, 'K'}, {21, 'L'}, {22, 'M'}};
    for (const auto& [code, table] : others)
        EXPECT_EQ(datKeyChoiceFor(code).table, table) << code;
    // For all 256 values, code 8 maps everything to 0, while code 23 and code -1 pass the value
    // through unchanged.
    for (int value = 0; value < 256; ++value) {
        EXPECT_EQ(convertDatKeyValue(8, static_cast<std::uint8_t>(value)), 0);
        EXPECT_EQ(convertDatKeyValue(23, static_cast<std::uint8_t>(value)), value);
        EXPECT_EQ(convertDatKeyValue(-1, static_cast<std::uint8_t>(value)), value);
    }
}

} // namespace
} // namespace varnix
