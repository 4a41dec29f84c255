// SPDX-License-Identifier: GPL-3.0-or-later
// Remembers the write-outs that started and did not end well. A write-out cut short (the device
// pulled out, frames refused, the program killed) can leave a half-written image in the device;
// the journal keeps one small note per device from the moment the write-out starts until it
// ends well, so that the window can offer to write the saved settings again when the device is
// back, and `varnixctl devices` can mark its row.
//
// A note names its writer (process id and start time) and says whether the write-out is still
// going or ended badly. A reader takes a note as a write in progress only while its writer
// runs; a note whose writer is gone (killed), a note of a write that ended badly and a note of
// the first format (model and path alone) mark an interrupted write.
#pragma once

#include "common/ProcessIdentity.h"
#include "device/DeviceRecord.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnix {

// A device as the journal knows it: the catalogue row's model name and its interface path.
struct JournalEntry {
    std::string model;
    std::string path;
    bool operator==(const JournalEntry&) const = default;
};

enum class WriteState {
    Writing,     // the write-out is going on: its writer runs
    Interrupted, // it ended badly, or its writer is gone
};

// A note as a reader sees it now.
struct JournalNote {
    JournalEntry device;
    WriteState state = WriteState::Interrupted;
    bool operator==(const JournalNote&) const = default;
};

// The word `varnixctl devices` prints for a state: "writing" or "interrupted".
const char* writeStateName(WriteState state);

class ApplyJournal {
public:
    // The journal's folder under the user's resource root.
    static std::filesystem::path folderUnder(const std::filesystem::path& resourceRoot);

    explicit ApplyJournal(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }
    // The file that holds the device's note.
    std::filesystem::path noteFileOf(const JournalEntry& device) const;

    // Notes a write-out of this process that starts; false (with the reason on the debug
    // channel) when the note cannot be written, which never stops the apply.
    bool begin(const JournalEntry& device) const;
    // Notes that this process's write-out to the device ended badly.
    bool markInterrupted(const JournalEntry& device) const;
    // Forgets the device's unfinished write-out, unless another process that still runs has
    // started a write-out to it since (its note stays for it to settle).
    void finish(const JournalEntry& device) const;

    // Every note, in file name order, with its state as of now; unreadable notes are skipped.
    std::vector<JournalNote> notes() const;
    // The devices of every note, whatever its state.
    std::vector<JournalEntry> entries() const;

private:
    bool write(const JournalEntry& device, WriteState state) const;
    std::filesystem::path folder_;
};

// The journal entry a catalogue row stands for among `entries`: one of the row's model with the
// row's path, or, since a device plugged in again may come back under another path, one of the
// row's model whose path no connected row of `catalogue` has. None for a row without a model.
std::optional<JournalEntry> interruptedEntryOf(const std::vector<JournalEntry>& entries,
                                               const DeviceRecord& record,
                                               const std::vector<DeviceRecord>& catalogue);
// A write-out to `device` settles, as its own, the notes its model left under paths no present
// interface has (`presentPaths`, compared without case): a device plugged in again comes back
// under another path, and its row stands for those notes (interruptedEntryOf). A note of a
// writer that still runs stays.
void settleMovedNotes(const ApplyJournal& journal, const JournalEntry& device,
                      const std::vector<std::string>& presentPaths);

// The same for notes: the note the row stands for, whatever its state.
std::optional<JournalNote> noteOf(const std::vector<JournalNote>& notes, const DeviceRecord& record,
                                  const std::vector<DeviceRecord>& catalogue);

// Which connected rows the window offers to write again: each interrupted write-out once per run
// of the program, however often its device comes and goes; never a write-out in progress.
class InterruptedApplyOffers {
public:
    struct Offer {
        int device = -1; // the catalogue row
        JournalEntry entry;
    };
    // The connected rows of `catalogue` that stand for an interrupted write-out not offered
    // before; they count as offered from now on.
    std::vector<Offer> next(const std::vector<JournalNote>& notes,
                            const std::vector<DeviceRecord>& catalogue);

    // Whether an offer still stands: its row is connected with the offered model, and the offered
    // note is still there and marks an interrupted write (a complete write-out removes it; one
    // that starts makes it a write in progress).
    static bool holds(const Offer& offer, const std::vector<JournalNote>& notes,
                      const std::vector<DeviceRecord>& catalogue);
    // An offer that no longer holds and was not answered. When its device has gone, it is made
    // again once the device is back; a note gone or taken over by a write-out is not offered again.
    void withdraw(const Offer& offer, const std::vector<DeviceRecord>& catalogue);

private:
    static bool rowHolds(const Offer& offer, const std::vector<DeviceRecord>& catalogue);
    std::vector<JournalEntry> offered_;
};

// The journal every apply of this process notes its write-outs in; none (the default): write-outs
// are not noted. The window and varnixctl set it up once the resource root is known.
void setProcessApplyJournal(std::shared_ptr<const ApplyJournal> journal);
std::shared_ptr<const ApplyJournal> processApplyJournal();

} // namespace varnix
