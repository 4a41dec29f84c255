// SPDX-License-Identifier: GPL-3.0-or-later
// The shared parse of the macro file: reused while the file is unchanged, never stale, shared
// between stores until one of them changes it.
#include "macro/MacroFileCache.h"

#include "tests/macro/MacroTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using namespace std::chrono_literals;

// Smallest valid macro file with one group, so a parse can be told apart by its group GUID.
std::string groupFile(const std::string& guid) {
    return R"({"MacroGrpInfo": [{"GrpGuid": ")" + guid +
           R"(", "GrpName": [65], "MacroInfo": []}]})";
}

class MacroFileCacheTest : public ::testing::Test {
protected:
    fs::path file() const { return dir.path() / "macroConfig.json"; }
    std::string guidOf(const MacroFileParse& parse) const {
        // An empty string stands for a parse with no groups; this lets the thread test count bad
        // reads.
        return parse.groups.empty() ? std::string() : parse.groups[0].guid;
    }
    test::TempDir dir;
};

TEST_F(MacroFileCacheTest, AnUnchangedFileIsParsedOnceAndAReplacedOneAgain) {
    // A settle time of 0 ms lets a file be cached as soon as it is older than the read. The 5 ms
    // sleep makes sure of that.
    MacroFileCache cache(0ms);
    test::writeTextFile(file(), groupFile("G1"));
    std::this_thread::sleep_for(5ms); // the file is older than the read that caches it
    const auto first = cache.read(file());
    ASSERT_EQ(first->kind, MacroFileParse::Kind::Parsed);
    EXPECT_EQ(guidOf(*first), "G1");
    EXPECT_TRUE(cache.holds(file()));
    // The same shared pointer comes back, which shows the cached parse was reused rather than
    // built again.
    EXPECT_EQ(cache.read(file()), first) << "an unchanged file was parsed again";

    // Replaced the way the program saves (a new file renamed over the old one).
    const fs::path temporary = dir.path() / "next.json";
    test::writeTextFile(temporary, groupFile("G2"));
    // The rename puts a different file in place, so holds() turns false before any read, and the
    // next read parses G2.
    fs::rename(temporary, file());
    EXPECT_FALSE(cache.holds(file()));
    EXPECT_EQ(guidOf(*cache.read(file())), "G2");
}

TEST_F(MacroFileCacheTest, AFileChangedJustBeforeTheReadIsNotKept) {
    // File times advance in coarse steps: a rewrite in place within the step of the read could
    // leave size, inode and times as they were, so such a parse must not be reused.
    MacroFileCache cache; // the program's settle time
    for (int round = 0; round < 5; ++round) {
        const std::string guid = "G" + std::to_string(round);
        test::writeTextFile(file(), groupFile(guid));
        EXPECT_EQ(guidOf(*cache.read(file())), guid) << "round " << round;
        EXPECT_FALSE(cache.holds(file())) << "round " << round;
    }
}

TEST_F(MacroFileCacheTest, MissingAndUnreadableFilesAreReportedAndNotKept) {
    MacroFileCache cache(0ms);
    // A missing file yields a Missing parse rather than an error.
    EXPECT_EQ(cache.read(file())->kind, MacroFileParse::Kind::Missing);
    test::writeTextFile(file(), "{\"MacroGrpInfo\": [");
    std::this_thread::sleep_for(5ms);
    const auto broken = cache.read(file());
    EXPECT_EQ(broken->kind, MacroFileParse::Kind::Unreadable);
    // An unreadable parse keeps the raw bytes and a non-empty error text, and it is not cached, so
    // the next read tries the file again.
    EXPECT_EQ(broken->bytes, "{\"MacroGrpInfo\": [");
    EXPECT_FALSE(broken->error.empty());
    EXPECT_FALSE(cache.holds(file()));
}

TEST_F(MacroFileCacheTest, AWriteDropsTheParseAndAsksForAReadAhead) {
    MacroFileCache cache(0ms);
    test::writeTextFile(file(), groupFile("G1"));
    std::this_thread::sleep_for(5ms);
    cache.read(file());
    std::vector<fs::path> requests;
    cache.setReadAheadRequest([&](const fs::path& written) { requests.push_back(written); });
    // written() drops the cached parse and passes the path to the read-ahead callback. Calling
    // readAhead then parses the file into the cache again.
    cache.written(file());
    EXPECT_FALSE(cache.holds(file()));
    EXPECT_EQ(requests, std::vector<fs::path>{file()});
    cache.readAhead(file());
    EXPECT_TRUE(cache.holds(file()));
}

TEST_F(MacroFileCacheTest, ReadersOnSeveralThreadsSeeWholeParses) {
    MacroFileCache cache(0ms);
    test::writeTextFile(file(), groupFile("G0"));
    std::atomic<bool> stop = false;
    std::atomic<int> bad = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const auto parse = cache.read(file());
                // A reader counts as bad if a read is not Parsed or its GUID is not two
                // characters. Every "G0".."G9" is two characters, so a bad read means a
                // half-written or mixed parse.
                if (parse->kind != MacroFileParse::Kind::Parsed || guidOf(*parse).size() != 2)
                    ++bad;
            }
        });
    for (int round = 1; round < 40; ++round) {
        const fs::path temporary = dir.path() / "next.json";
        test::writeTextFile(temporary, groupFile("G" + std::to_string(round % 10)));
        // The file is replaced by rename and then reported through written(), while the three
        // readers keep reading. Readers must only ever see one whole version or the next.
        fs::rename(temporary, file());
        cache.written(file());
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(bad, 0);
}

class MacroStoreSharingTest : public test::MacroStoreFixture {};

TEST_F(MacroStoreSharingTest, StoresShareTheParsedDocumentUntilOneChangesIt) {
    MacroFileCache cache(0ms);
    // The fixture's own store saves through the same cache, so the file that makeOneMacro writes
    // is the one the two new stores read.
    store.fileCache = &cache;
    makeOneMacro();
    std::this_thread::sleep_for(5ms);
    MacroStore first(root.path());
    MacroStore second(root.path());
    first.fileCache = second.fileCache = &cache;
    ASSERT_TRUE(test::isOk(first.LoadMacroFile()));
    ASSERT_TRUE(test::isOk(second.LoadMacroFile()));
    // Both loads return the same document object from the cache.
    EXPECT_EQ(&first.Document(), &second.Document()) << "the document was parsed twice";

    // The first store's change gives it its own document. The second store keeps the old one,
    // still "Work", and the save drops the cached parse, so a third store reads "Play".
    ASSERT_TRUE(test::isOk(first.RenameGroup(0, "Play")));
    EXPECT_NE(&first.Document(), &second.Document());
    EXPECT_EQ(second.groups[0].name, "Work");
    EXPECT_FALSE(cache.holds(first.filePath)) << "the save left the old parse in the cache";
    MacroStore third(root.path());
    third.fileCache = &cache;
    ASSERT_TRUE(test::isOk(third.LoadMacroFile()));
    EXPECT_EQ(third.groups[0].name, "Play");
}

} // namespace
} // namespace varnix
