// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page's function texts read from its language file, good and bad.
#include "mouse/MouseFunctionTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnix {
namespace {

using test::DiagnosticCapture;
using test::TempDir;
using test::testDataDir;
using test::writeTextFile;
using Row = MouseFunctionTable::Row;
using LoadResult = MouseFunctionTable::LoadResult;

TEST(MouseFunctionTableTest, ReadsCodesAndTextsAndSkipsRowsItCannotRead) {
    DiagnosticCapture capture;
    MouseFunctionTable table;
    std::string problems;
    // With &problems given, load also writes its notes into that string.
    ASSERT_EQ(table.load(testDataDir() / "LanguageText.json", &problems), LoadResult::Loaded);

    const std::map<int, Row> expected = {
        {0, {"Disabled", "Off"}}, // no digits: code 0
        {1, {"Left Click", "Left"}},
        {2, {"Right Click", "Right"}},
        {3, {"Middle Click", "Middle"}},
        {4, {"Back", "Back"}},     // "04" comes later in the file and is dropped
        {9, {"Fire Key", "Fire"}}, // leading digits of "9x"
        {16, {"DPI Loop", "DPI"}},
        {255, {"No Function", "None"}},
    };
    // Rows are keyed by code; rows for "99999999999" and for "17" to "19" are absent and are
    // reported below.
    EXPECT_EQ(table.rows(), expected);
    EXPECT_EQ(table.secondText(3), "Middle");
    EXPECT_EQ(table.firstText(3), "Middle Click");
    EXPECT_EQ(table.secondText(255), "None");
    // Any code without a row, negative or past 255 included, reads as "Unknown Key" in either
    // text.
    for (int code : {5, 17, 18, 19, -1, 256, 100000})
        EXPECT_EQ(table.secondText(code), "Unknown Key") << code;
    EXPECT_EQ(table.firstText(17), "Unknown Key");

    // Each skipped row is reported.
    for (const char* name : {"\"99999999999\"", "\"17\"", "\"18\"", "\"19\""})
        EXPECT_NE(problems.find(name), std::string::npos) << name;
    // The same report goes to the debug output, so it must equal problems exactly.
    EXPECT_EQ(capture.debug(), problems);
}

TEST(MouseFunctionTableTest, UnreadableFilesKeepThePreviousRows) {
    DiagnosticCapture capture;
    TempDir dir;
    MouseFunctionTable table;
    ASSERT_EQ(table.load(testDataDir() / "LanguageText.json"), LoadResult::Loaded);
    const auto loaded = table.rows();

    // A missing file or a parse error returns its own result and leaves the loaded rows unchanged.
    EXPECT_EQ(table.load(dir / "missing.json"), LoadResult::FileMissing);
    EXPECT_EQ(table.rows(), loaded);

    // Missing its closing brace, so the text cannot parse.
    writeTextFile(dir / "broken.json", R"({"MouseFunctionText": {"1": ["a", "b", "c", "d"])");
    EXPECT_EQ(table.load(dir / "broken.json"), LoadResult::ParseError);
    EXPECT_EQ(table.rows(), loaded);
    EXPECT_NE(capture.debug().find("broken.json"), std::string::npos);

    // A table that never loaded has no rows and answers "Unknown Key" for code 1.
    MouseFunctionTable fresh;
    EXPECT_EQ(fresh.load(dir / "missing.json"), LoadResult::FileMissing);
    EXPECT_TRUE(fresh.rows().empty());
    EXPECT_EQ(fresh.secondText(1), "Unknown Key");
}

TEST(MouseFunctionTableTest, WrongShapesEmptyTheTable) {
    DiagnosticCapture capture;
    TempDir dir;
    struct Case {
        const char* text;
        LoadResult result;
    };
    const Case cases[] = {
        {R"({"MouseFunctionText": ["1", "2"]})", LoadResult::WrongType},
        {R"({"MouseFunctionText": "1"})", LoadResult::WrongType},
        {R"({"MouseFunctionText": null})", LoadResult::WrongType},
        {R"([{"MouseFunctionText": {}}])", LoadResult::WrongType},
        {R"(42)", LoadResult::WrongType},
        {R"({"Other": {}})", LoadResult::Loaded},
        {R"({"MouseFunctionText": {}})", LoadResult::Loaded},
    };
    // Each case starts from a loaded table; unlike a missing or broken file, every shape here
    // clears it, even the two that return Loaded with no rows to read.
    for (const Case& c : cases) {
        MouseFunctionTable table;
        ASSERT_EQ(table.load(testDataDir() / "LanguageText.json"), LoadResult::Loaded);
        writeTextFile(dir / "case.json", c.text);
        std::string problems;
        EXPECT_EQ(table.load(dir / "case.json", &problems), c.result) << c.text;
        EXPECT_TRUE(table.rows().empty()) << c.text;
        EXPECT_EQ(table.secondText(1), "Unknown Key") << c.text;
        // Only wrong types must explain themselves, with a note containing "not".
        if (c.result == LoadResult::WrongType) {
            EXPECT_NE(problems.find("not"), std::string::npos) << c.text;
        }
    }
}

TEST(MouseFunctionTableTest, LanguageTextsStandInForTheFilesOnlyWhereTheFileHasARow) {
    TempDir dir;
    MouseFunctionTable table;
    // Given before the file is read, kept through a later load of another file.
    table.setLanguageTexts({{1, "Linksklick"}, {17, "no row"}}, {{1, "Links"}, {4, "Zurück"}});
    ASSERT_EQ(table.load(testDataDir() / "LanguageText.json"), LoadResult::Loaded);
    // The first map replaces the first text and the second map the second, per code; code 17 has
    // no row in the file and gains none.
    EXPECT_EQ(table.rows().at(1), (Row{"Linksklick", "Links"}));
    EXPECT_EQ(table.rows().at(4), (Row{"Back", "Zurück"}));
    EXPECT_EQ(table.rows().at(3), (Row{"Middle Click", "Middle"}));
    EXPECT_EQ(table.firstText(17), "Unknown Key");
    EXPECT_EQ(table.rows().count(17), 0u);

    // Each row is an array of four strings; while language texts are set, code 1 shows them
    // instead.
    writeTextFile(dir / "other.json", R"({"MouseFunctionText": {"1": ["a", "b", "c", "d"]}})");
    ASSERT_EQ(table.load(dir / "other.json"), LoadResult::Loaded);
    EXPECT_EQ(table.rows(), (std::map<int, Row>{{1, {"Linksklick", "Links"}}}));

    table.setLanguageTexts({}, {});
    // With the language texts cleared, the rows come from the last file: element 1 of the array as
    // first text and element 3 as second.
    EXPECT_EQ(table.rows(), (std::map<int, Row>{{1, {"b", "d"}}}));
}

} // namespace
} // namespace varnix
