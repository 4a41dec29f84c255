// SPDX-License-Identifier: GPL-3.0-or-later
// The apply journal: write-outs noted from their start until they end well, the rows they
// stand for, and the window's offers.
#include "device/ApplyJournal.h"

#include "device/PadWriter.h"
#include "device/SimulatedBackend.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

DeviceRecord row(std::string model, std::string path, bool connected) {
    DeviceRecord record;
    record.DevName = std::move(model);
    record.DevicePath = std::move(path);
    record.Connected = connected ? 1 : 0;
    return record;
}

TEST(ApplyJournalTest, NotesLiveFromBeginToFinishAndSurviveAnotherJournalObject) {
    test::TempDir root;
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    EXPECT_THAT(journal.entries(), IsEmpty()); // no folder yet
    const JournalEntry mouse{"Mouse A", "/dev/hidraw3"};
    // Paths of any characters, and two devices of one model.
    const JournalEntry odd{"Mouse A", "1-2:1.0/../\"quoted\" \n path"};
    ASSERT_TRUE(journal.begin(mouse));
    ASSERT_TRUE(journal.begin(odd));
    ASSERT_TRUE(journal.begin(mouse)); // a second start of the same device is one note
    const std::vector<JournalEntry> noted =
        ApplyJournal(ApplyJournal::folderUnder(root.path())).entries();
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_TRUE(std::find(noted.begin(), noted.end(), odd) != noted.end());
    journal.finish(odd);
    EXPECT_THAT(journal.entries(), ElementsAre(mouse));
    journal.finish(odd); // nothing left to forget: harmless
    // Files that are not notes, or notes under a name that is not theirs, are not entries.
    test::writeTextFile(journal.folder() / "junk.json", "{\"model\": 1}");
    test::writeTextFile(journal.folder() / "0000000000000000.json",
                        "{\"model\": \"Pad\", \"path\": \"p\"}");
    test::writeTextFile(journal.folder() / "notes.txt", "x");
    EXPECT_THAT(journal.entries(), ElementsAre(mouse));
}

TEST(ApplyJournalTest, ANoteThatCannotBeWrittenIsReportedNotThrown) {
    test::TempDir root;
    test::writeTextFile(root / "ApplyJournal", "a file where the folder should be");
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    test::DiagnosticCapture capture;
    EXPECT_FALSE(journal.begin({"Mouse A", "p"}));
    EXPECT_THAT(capture.debug(), ::testing::HasSubstr("cannot note the write to Mouse A"));
}

TEST(ApplyJournalTest, ARowStandsForItsModelsNoteOnItsPathOrOnAPathNoRowHolds) {
    const std::vector<JournalEntry> entries = {{"Mouse A", "/dev/hidraw3"},
                                               {"Pad", "/dev/hidraw9"}};
    struct Case {
        const char* what;
        std::vector<DeviceRecord> catalogue;
        std::size_t row;
        std::optional<JournalEntry> expected;
    };
    const Case cases[] = {
        {"same path", {row("Mouse A", "/dev/hidraw3", true)}, 0, entries[0]},
        {"back under another path", {row("Mouse A", "/dev/hidraw7", true)}, 0, entries[0]},
        {"not connected: marked by model",
         {row("Mouse A", "", false)},
         0,
         entries[0]},
        {"the old path belongs to another connected row",
         {row("Mouse A", "/dev/hidraw7", true), row("Mouse A", "/dev/hidraw3", true)},
         0,
         std::nullopt},
        {"the other row on that path", {row("Mouse A", "/dev/hidraw7", true),
                                        row("Mouse A", "/dev/hidraw3", true)},
         1,
         entries[0]},
        {"another model", {row("Mouse B", "/dev/hidraw3", true)}, 0, std::nullopt},
        {"placeholder row", {row(NullDeviceName, "/dev/hidraw3", true)}, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interruptedEntryOf(entries, c.catalogue[c.row], c.catalogue), c.expected)
            << c.what;
}

TEST(ApplyJournalTest, EachUnfinishedWriteIsOfferedOnceForConnectedRowsOnly) {
    const std::vector<JournalEntry> entries = {{"Mouse A", "m"}, {"Pad", "p"}};
    std::vector<DeviceRecord> catalogue = {row("Mouse A", "m", true), row("Pad", "", false)};
    InterruptedApplyOffers offers;
    const auto first = offers.next(entries, catalogue);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].device, 0);
    EXPECT_EQ(first[0].entry, entries[0]);
    // The pad arrives; the mouse was asked about already, even after leaving and coming back.
    catalogue[1] = row("Pad", "p2", true);
    catalogue[0].Connected = 0;
    catalogue[0].Connected = 1;
    const auto second = offers.next(entries, catalogue);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].device, 1);
    EXPECT_THAT(offers.next(entries, catalogue), IsEmpty());
}

// A write-out to the pad of the built-in table, with the process's journal in a temporary root.
class JournalledApplyTest : public ::testing::Test {
protected:
    JournalledApplyTest()
        : backend({{0x3151, 0x3031, "Tavro_Quenra-Wel1", 0, 4096, true, false}}, clock),
          dev(backend, clock, target),
          journal(std::make_shared<ApplyJournal>(ApplyJournal::folderUnder(root.path()))) {
        setProcessApplyJournal(journal);
        for (DeviceRecord& record : dev.DeviceList)
            if (record.Pid == 0x3031 && !record.Connected)
                if (dev.OpenDevice(record))
                    pad = &record;
    }
    ~JournalledApplyTest() override { setProcessApplyJournal(nullptr); }

    static ParameterImage image() {
        ParameterImage image;
        for (int i = 0; i < 40; ++i)
            image.add(i, static_cast<std::uint8_t>(i + 1));
        return image;
    }

    test::TempDir root;
    ManualClock clock;
    SimulatedBackend backend;
    SharedWriteHandle target;
    FindDev dev;
    std::shared_ptr<ApplyJournal> journal;
    DeviceRecord* pad = nullptr;
};

TEST_F(JournalledApplyTest, AWriteOutCutShortLeavesItsNoteAndAFullOneTakesItAway) {
    ASSERT_NE(pad, nullptr);
    const JournalEntry entry{pad->DevName, pad->DevicePath};
    // The pad is pulled out in the middle of the write-out: the note stays behind.
    backend.setFaultHook(0, [n = 0](const std::vector<std::uint8_t>&) mutable {
        return ++n > 20 ? FrameFate::Vanish : FrameFate::Accept;
    });
    PadWriter cut(dev, image());
    cut.setTarget(*pad);
    EXPECT_EQ(cut.write({}).status, Status::DeviceGone);
    EXPECT_THAT(journal->entries(), ElementsAre(entry));

    backend.plug(0);
    backend.setFaultHook(0, nullptr);
    pad->closeConnection();
    ASSERT_TRUE(dev.OpenDevice(*pad));
    PadWriter again(dev, image());
    again.setTarget(*pad);
    EXPECT_TRUE(again.write({}).completed());
    EXPECT_THAT(journal->entries(), IsEmpty());
}

TEST_F(JournalledApplyTest, RefusedFramesLeaveTheNoteAndNothingIsNotedWithoutAWriteOut) {
    ASSERT_NE(pad, nullptr);
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Refuse; });
    PadWriter refused(dev, image());
    refused.setTarget(*pad);
    // The write-out runs to its end, but the refused frames are lost.
    EXPECT_GT(refused.write({}).refusedFrames, 0);
    EXPECT_EQ(journal->entries().size(), 1u);
    journal->finish({pad->DevName, pad->DevicePath});

    // An image that is refused before the write-out touches nothing, and neither does a
    // writer given a bare handle (tools that write to no catalogue row).
    backend.setFaultHook(0, nullptr);
    PadWriter noImage(dev, [] {
        return Expected<ParameterImage>(Outcome::failure(Status::Abandoned, "no image"));
    });
    noImage.setTarget(*pad);
    EXPECT_FALSE(noImage.write({}).completed());
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Refuse; });
    PadWriter bare(dev, image());
    bare.setTarget(pad->WriteHandle);
    EXPECT_GT(bare.write({}).refusedFrames, 0);
    EXPECT_THAT(journal->entries(), IsEmpty());
}

} // namespace
} // namespace varnix
