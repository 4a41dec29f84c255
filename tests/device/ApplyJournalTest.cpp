// SPDX-License-Identifier: GPL-3.0-or-later
// The apply journal: write-outs noted from their start until they end well, their writers, the
// rows they stand for, and the window's offers.
#include "device/ApplyJournal.h"

#include "common/AtomicFile.h"
#include "device/PadWriter.h"
#include "device/SimulatedBackend.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Builds a catalogue row with only the model name, path and connection flag set; the test cases
// below need nothing else.
DeviceRecord row(std::string model, std::string path, bool connected) {
    DeviceRecord record;
    record.DevName = std::move(model);
    record.DevicePath = std::move(path);
    record.Connected = connected ? 1 : 0;
    return record;
}

TEST(ApplyJournalTest, NotesLiveFromBeginToFinishAndSurviveAnotherJournalObject) {
    test::TempDir root;
    // A file placed at root/ApplyJournal in the next test blocks this folder, so the journal keeps
    // its notes in that sub-folder.
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    EXPECT_THAT(journal.entries(), IsEmpty()); // no folder yet
    const JournalEntry mouse{"Mouse A", "/dev/hidraw3"};
    // Paths of any characters, and two devices of one model.
    const JournalEntry odd{"Mouse A", "1-2:1.0/../\"quoted\" \n path"};
    ASSERT_TRUE(journal.begin(mouse));
    ASSERT_TRUE(journal.begin(odd));
    // Beginning the same device twice keeps a single note, so the second journal object below
    // reads two notes, not three.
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
    // A regular file where the folder belongs makes begin fail. The failure comes back as a false
    // result and a debug message, not as an exception.
    test::writeTextFile(root / "ApplyJournal", "a file where the folder should be");
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    test::DiagnosticCapture capture;
    EXPECT_FALSE(journal.begin({"Mouse A", "p"}));
    EXPECT_THAT(capture.debug(), ::testing::HasSubstr("cannot note the write to Mouse A"));
}

// Writes a note as a writer would have left it, under the file name the journal gives it.
void writeNote(const ApplyJournal& journal, const JournalEntry& device, nlohmann::json note) {
    // The model and path are written into the note, and the note goes under noteFileOf. The folder
    // is created here because begin, which would make it, is never called.
    note["model"] = device.model;
    note["path"] = device.path;
    std::filesystem::create_directories(journal.folder());
    test::writeTextFile(journal.noteFileOf(device), note.dump());
}

// A writer is identified by its pid and its start time together. A reused pid with another start
// time is therefore a different process.
nlohmann::json writerOf(const ProcessIdentity& writer) {
    return {{"pid", writer.pid}, {"start", writer.startTime}};
}

TEST(ApplyJournalTest, ANoteIsAWriteInProgressOnlyWhileItsWriterRuns) {
    test::TempDir root;
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    const ProcessIdentity self = ProcessIdentity::current();
    test::ChildProcess running;
    test::ChildProcess killed;
    test::ChildProcess zombie;
    ASSERT_TRUE(running.started() && killed.started() && zombie.started());
    // The killed child is ended and reaped, while end(false) leaves the zombie unreaped. Both must
    // count as gone.
    killed.end();
    zombie.end(false);
    const ProcessIdentity reused{self.pid, self.startTime + 1}; // this pid, another process

    struct Case {
        const char* what;
        nlohmann::json note; // model and path are added
        WriteState seen;
    };
    // A "writing" note counts as Writing only while a live, non-zombie process matches both its
    // pid and its start time. A missing or malformed writer, a pid of 0 or less, or a dead writer
    // makes it Interrupted. An "interrupted" state stays Interrupted even while its writer runs,
    // and an unknown state with a running writer counts as Writing.
    const Case cases[] = {
        {"writing, this process",
         {{"state", "writing"}, {"writer", writerOf(self)}},
         WriteState::Writing},
        {"writing, another process that runs",
         {{"state", "writing"}, {"writer", writerOf(running.identity())}},
         WriteState::Writing},
        {"writing, the writer killed",
         {{"state", "writing"}, {"writer", writerOf(killed.identity())}},
         WriteState::Interrupted},
        {"writing, the writer ended but not waited for",
         {{"state", "writing"}, {"writer", writerOf(zombie.identity())}},
         WriteState::Interrupted},
        {"writing, the writer's pid taken by a later process",
         {{"state", "writing"}, {"writer", writerOf(reused)}},
         WriteState::Interrupted},
        {"interrupted, the writer still runs",
         {{"state", "interrupted"}, {"writer", writerOf(self)}},
         WriteState::Interrupted},
        {"interrupted, the writer gone",
         {{"state", "interrupted"}, {"writer", writerOf(killed.identity())}},
         WriteState::Interrupted},
        {"a state this version does not know, the writer runs",
         {{"state", "verifying"}, {"writer", writerOf(self)}},
         WriteState::Writing},
        {"the first format: model and path alone", nlohmann::json::object(),
         WriteState::Interrupted},
        {"writing without a writer", {{"state", "writing"}}, WriteState::Interrupted},
        {"a writer that does not read",
         {{"state", "writing"}, {"writer", {{"pid", "self"}, {"start", 1}}}},
         WriteState::Interrupted},
        {"pid 0",
         {{"state", "writing"}, {"writer", {{"pid", 0}, {"start", 0}}}},
         WriteState::Interrupted},
        {"pid -1",
         {{"state", "writing"}, {"writer", {{"pid", -1}, {"start", 0}}}},
         WriteState::Interrupted},
    };
    for (const Case& c : cases) {
        // The case text doubles as the device path, so each note gets its own file and a failure
        // names the case.
        const JournalEntry device{"Mouse A", c.what};
        writeNote(journal, device, c.note);
        const std::vector<JournalNote> notes = journal.notes();
        EXPECT_EQ(notes, (std::vector<JournalNote>{{device, c.seen}})) << c.what;
        // The note is removed after each check, because the next case expects notes() to hold
        // exactly one entry.
        std::filesystem::remove(journal.noteFileOf(device));
    }
}

TEST(ApplyJournalTest, BeginMarksAndFinishFollowTheWriteAndSpareAnotherRunningWriter) {
    test::TempDir root;
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    const JournalEntry mouse{"Mouse A", "/dev/hidraw3"};
    ASSERT_TRUE(journal.begin(mouse));
    EXPECT_EQ(journal.notes(), (std::vector<JournalNote>{{mouse, WriteState::Writing}}));
    const nlohmann::json stored =
        nlohmann::json::parse(readWholeFile(journal.noteFileOf(mouse)).value());
    // begin records this process's pid and start time as the note's writer.
    EXPECT_EQ(stored.at("writer").at("pid").get<std::int64_t>(), ::getpid());
    EXPECT_EQ(stored.at("writer").at("start").get<std::uint64_t>(),
              ProcessIdentity::current().startTime);
    // markInterrupted rewrites the state in place and keeps the note.
    ASSERT_TRUE(journal.markInterrupted(mouse));
    EXPECT_EQ(journal.notes(), (std::vector<JournalNote>{{mouse, WriteState::Interrupted}}));
    journal.finish(mouse);
    EXPECT_THAT(journal.notes(), IsEmpty());

    // Another process started writing the device since: its note stays until it settles it.
    test::ChildProcess other;
    ASSERT_TRUE(other.started());
    writeNote(journal, mouse, {{"state", "writing"}, {"writer", writerOf(other.identity())}});
    // The note now belongs to a running child, so finish from this process leaves it alone.
    journal.finish(mouse);
    EXPECT_EQ(journal.notes(), (std::vector<JournalNote>{{mouse, WriteState::Writing}}));
    // Once that writer is gone, a complete write of this process takes the note away.
    other.end();
    // With the child gone, its note no longer marks a live write, so finish removes it.
    journal.finish(mouse);
    EXPECT_THAT(journal.notes(), IsEmpty());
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
    // A row takes the note on its own path. A connected row on a new path, or a disconnected row,
    // takes a note of its model whose path no row holds. In the fourth case hidraw3 belongs to row
    // 1, so row 0 gets nothing and row 1 gets the note. Another model or the placeholder name
    // never matches.
    const Case cases[] = {
        {"same path", {row("Mouse A", "/dev/hidraw3", true)}, 0, entries[0]},
        {"back under another path", {row("Mouse A", "/dev/hidraw7", true)}, 0, entries[0]},
        {"not connected: marked by model", {row("Mouse A", "", false)}, 0, entries[0]},
        {"the old path belongs to another connected row",
         {row("Mouse A", "/dev/hidraw7", true), row("Mouse A", "/dev/hidraw3", true)},
         0,
         std::nullopt},
        {"the other row on that path",
         {row("Mouse A", "/dev/hidraw7", true), row("Mouse A", "/dev/hidraw3", true)},
         1,
         entries[0]},
        {"another model", {row("Mouse B", "/dev/hidraw3", true)}, 0, std::nullopt},
        {"placeholder row", {row(NullDeviceName, "/dev/hidraw3", true)}, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interruptedEntryOf(entries, c.catalogue[c.row], c.catalogue), c.expected)
            << c.what;
}

TEST(ApplyJournalTest, ACompleteWriteSettlesItsModelsNotesLeftUnderPathsThatAreGone) {
    test::TempDir root;
    const ApplyJournal journal(ApplyJournal::folderUnder(root.path()));
    const JournalEntry before{"Mouse A", "/dev/hidraw3"};     // cut short, then unplugged
    const JournalEntry otherMouse{"Mouse A", "/DEV/HIDRAW5"}; // a second one, still there
    const JournalEntry pad{"Pad", "/dev/hidraw9"};            // another model, gone too
    for (const JournalEntry& entry : {before, otherMouse, pad})
        ASSERT_TRUE(journal.markInterrupted(entry));
    // The first mouse is back as hidraw7 and took a complete write.
    const JournalEntry now{"Mouse A", "/dev/hidraw7"};
    // The list names the paths that exist now. Notes of "Mouse A" on paths not in it are removed,
    // while the other model's note stays. The test expects "/DEV/HIDRAW5" to count as present
    // against "/dev/hidraw5".
    settleMovedNotes(journal, now, {"/dev/hidraw5", "/dev/hidraw7", "/dev/hidraw1"});
    EXPECT_THAT(journal.entries(), UnorderedElementsAre(otherMouse, pad));

    // A note of a writer that still runs is its own to settle.
    test::ChildProcess other;
    ASSERT_TRUE(other.started());
    // Once a running child owns the "before" note, settling leaves it even though its path is
    // gone.
    writeNote(journal, before, {{"state", "writing"}, {"writer", writerOf(other.identity())}});
    settleMovedNotes(journal, now, {"/dev/hidraw7"});
    EXPECT_THAT(journal.entries(), UnorderedElementsAre(before, pad));
}

TEST(ApplyJournalTest, EachInterruptedWriteIsOfferedOnceForConnectedRowsOnly) {
    const std::vector<JournalNote> notes = {{{"Mouse A", "m"}, WriteState::Interrupted},
                                            {{"Pad", "p"}, WriteState::Interrupted}};
    std::vector<DeviceRecord> catalogue = {row("Mouse A", "m", true), row("Pad", "", false)};
    InterruptedApplyOffers offers;
    // Only the connected mouse row is offered. The pad row is disconnected and must wait.
    const auto first = offers.next(notes, catalogue);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].device, 0);
    EXPECT_EQ(first[0].entry, notes[0].device);
    // The pad arrives; the mouse was asked about already, even after leaving and coming back.
    catalogue[1] = row("Pad", "p2", true);
    catalogue[0].Connected = 0;
    catalogue[0].Connected = 1;
    const auto second = offers.next(notes, catalogue);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].device, 1);
    EXPECT_THAT(offers.next(notes, catalogue), IsEmpty());
}

TEST(ApplyJournalTest, AWriteInProgressIsNotOfferedUntilItEndsBadly) {
    const JournalEntry mouse{"Mouse A", "m"};
    const std::vector<DeviceRecord> catalogue = {row("Mouse A", "m", true)};
    InterruptedApplyOffers offers;
    // While the row's own note says Writing, nothing is offered. This holds even for the model's
    // older interrupted note under the "gone" path.
    EXPECT_THAT(offers.next({{mouse, WriteState::Writing}}, catalogue), IsEmpty());
    // The row's own note is the one that counts: an older note of the model under a path no
    // row holds is not offered while the row is being written.
    EXPECT_THAT(
        offers.next({{mouse, WriteState::Writing}, {{"Mouse A", "gone"}, WriteState::Interrupted}},
                    catalogue),
        IsEmpty());
    const auto offered = offers.next({{mouse, WriteState::Interrupted}}, catalogue);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].entry, mouse);
}

TEST(ApplyJournalTest, AnOfferHoldsWhileItsNoteMarksAnInterruptedWriteOnItsConnectedRow) {
    const JournalEntry mouse{"Mouse A", "gone"};
    const std::vector<DeviceRecord> connected = {row("Mouse A", "m", true)};
    // The offer pairs row 0 with the note on "gone". No row holds that path, so it matches by
    // model.
    const InterruptedApplyOffers::Offer offer{0, mouse};
    struct Case {
        const char* what;
        std::vector<JournalNote> notes;
        std::vector<DeviceRecord> catalogue;
        bool holds;
        bool offeredAgain; // after withdraw(), once the device is connected again
    };
    // offeredAgain is true only when the offer lapsed because the row left, changed model or
    // vanished. If the note itself ended, is being written, or gave way to the row's own note,
    // withdraw drops the offer for good.
    const Case cases[] = {
        {"as offered", {{mouse, WriteState::Interrupted}}, connected, true, false},
        {"written completely since: the note is gone", {}, connected, false, false},
        {"a write to it going on", {{mouse, WriteState::Writing}}, connected, false, false},
        {"only another device's note left",
         {{{"Mouse A", "m"}, WriteState::Interrupted}},
         connected,
         false,
         false},
        {"the device left",
         {{mouse, WriteState::Interrupted}},
         {row("Mouse A", "", false)},
         false,
         true},
        {"another model in the row now",
         {{mouse, WriteState::Interrupted}},
         {row("Mouse B", "m", true)},
         false,
         true},
        {"no such row", {{mouse, WriteState::Interrupted}}, {}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterruptedApplyOffers::holds(offer, c.notes, c.catalogue), c.holds) << c.what;
        InterruptedApplyOffers offers;
        // Each case starts from new offers, so withdraw acts on exactly one earlier offer.
        ASSERT_EQ(offers.next({{mouse, WriteState::Interrupted}}, connected).size(), 1u);
        offers.withdraw(offer, c.catalogue);
        EXPECT_EQ(offers.next({{mouse, WriteState::Interrupted}}, connected).size(),
                  c.offeredAgain ? 1u : 0u)
            << c.what;
    }
}

// A write-out to the pad of the built-in table, with the process's journal in a temporary root.
class JournalledApplyTest : public ::testing::Test {
protected:
    // The members are built in declaration order, so clock and target exist before backend and dev
    // use them. The constructor opens the pad row of the simulated table and points pad at it.
    JournalledApplyTest()
        : backend({{0x3151, 0x3031, "Tavro_Quenra-Wel1", 0, 4096, true, false}}, clock),
          dev(backend, clock, target),
          journal(std::make_shared<ApplyJournal>(ApplyJournal::folderUnder(root.path()))) {
        // The journal is set process-wide so PadWriter notes its write-outs here. The destructor
        // clears it before the temporary root is removed.
        setProcessApplyJournal(journal);
        for (DeviceRecord& record : dev.DeviceList)
            if (record.Pid == 0x3031 && !record.Connected)
                if (dev.OpenDevice(record))
                    pad = &record;
    }
    ~JournalledApplyTest() override { setProcessApplyJournal(nullptr); }

    static ParameterImage image() {
        ParameterImage image;
        // Forty parameters, 0 to 39, hold the values 1 to 40.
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
    // While the frames go out the note marks a write in progress.
    std::vector<WriteState> seen;
    // The progress callback reads the journal during the write-out, and every state it sees must
    // be Writing.
    EXPECT_EQ(cut.write([&](int) {
                     for (const JournalNote& note : journal->notes())
                         seen.push_back(note.state);
                 })
                  .status,
              Status::DeviceGone);
    ASSERT_FALSE(seen.empty());
    EXPECT_THAT(seen, ::testing::Each(WriteState::Writing));
    // Once the device is gone, the note stays and is marked interrupted, both in notes() and in
    // the stored "state" field.
    EXPECT_EQ(journal->notes(), (std::vector<JournalNote>{{entry, WriteState::Interrupted}}));
    EXPECT_EQ(nlohmann::json::parse(readWholeFile(journal->noteFileOf(entry)).value()).at("state"),
              "interrupted");

    // The pad is plugged back in, the fault is removed and the connection reopened, so the second
    // write-out can run to its end.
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
    // Every frame is refused, so the write-out finishes but counts as incomplete and its note is
    // marked interrupted.
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Refuse; });
    PadWriter refused(dev, image());
    refused.setTarget(*pad);
    // The write-out runs to its end, but the refused frames are lost.
    EXPECT_GT(refused.write({}).refusedFrames, 0);
    EXPECT_EQ(journal->notes(), (std::vector<JournalNote>{
                                    {{pad->DevName, pad->DevicePath}, WriteState::Interrupted}}));
    // The note is cleared so the checks below start from an empty journal.
    journal->finish({pad->DevName, pad->DevicePath});

    // An image that is refused before the write-out touches nothing, and neither does a
    // writer given a bare handle (tools that write to no catalogue row).
    backend.setFaultHook(0, nullptr);
    // The image producer fails before any frame is sent, so no write-out begins and nothing is
    // noted.
    PadWriter noImage(dev, [] {
        return Expected<ParameterImage>(Outcome::failure(Status::Abandoned, "no image"));
    });
    noImage.setTarget(*pad);
    EXPECT_FALSE(noImage.write({}).completed());
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Refuse; });
    PadWriter bare(dev, image());
    // A bare handle names no catalogue row, so refused frames leave no note either.
    bare.setTarget(pad->WriteHandle);
    EXPECT_GT(bare.write({}).refusedFrames, 0);
    EXPECT_THAT(journal->entries(), IsEmpty());
}

TEST_F(JournalledApplyTest, AWriteOutLeftByAnExceptionIsMarkedInterrupted) {
    ASSERT_NE(pad, nullptr);
    PadWriter writer(dev, image());
    writer.setTarget(*pad);
    // The exception from the progress callback leaves write(), and the note it leaves is marked
    // interrupted rather than writing.
    EXPECT_THROW(writer.write([](int) { throw std::runtime_error("progress failed"); }),
                 std::runtime_error);
    EXPECT_EQ(journal->notes(), (std::vector<JournalNote>{
                                    {{pad->DevName, pad->DevicePath}, WriteState::Interrupted}}));
}

} // namespace
} // namespace varnix
