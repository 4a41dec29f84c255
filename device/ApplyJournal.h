// SPDX-License-Identifier: GPL-3.0-or-later
// Remembers the applies that started and did not finish. A write-out cut short (the device pulled
// out, frames refused, the program killed) can leave a half-written image in the device; the
// journal keeps one small file per device from the moment the write-out starts until it ends
// well, so that the window can offer to write the saved settings again when the device is back,
// and `varnixctl devices` can mark its row.
#pragma once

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

class ApplyJournal {
public:
    // The journal's folder under the user's resource root.
    static std::filesystem::path folderUnder(const std::filesystem::path& resourceRoot);

    explicit ApplyJournal(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    // Notes a write-out that starts; false (with the reason on the debug channel) when the note
    // cannot be written, which never stops the apply.
    bool begin(const JournalEntry& device) const;
    // Forgets the device's unfinished write-out.
    void finish(const JournalEntry& device) const;
    // Every unfinished write-out, in file name order; unreadable notes are skipped.
    std::vector<JournalEntry> entries() const;

private:
    std::filesystem::path fileOf(const JournalEntry& device) const;
    std::filesystem::path folder_;
};

// The journal entry a catalogue row stands for among `entries`: one of the row's model with the
// row's path, or, since a device plugged in again may come back under another path, one of the
// row's model whose path no connected row of `catalogue` has. None for a row without a model.
std::optional<JournalEntry> interruptedEntryOf(const std::vector<JournalEntry>& entries,
                                               const DeviceRecord& record,
                                               const std::vector<DeviceRecord>& catalogue);

// Which connected rows the window offers to write again: each unfinished write-out once per run
// of the program, however often its device comes and goes.
class InterruptedApplyOffers {
public:
    struct Offer {
        int device = -1; // the catalogue row
        JournalEntry entry;
    };
    // The connected rows of `catalogue` with an unfinished write-out not offered before; they
    // count as offered from now on.
    std::vector<Offer> next(const std::vector<JournalEntry>& entries,
                            const std::vector<DeviceRecord>& catalogue);

private:
    std::vector<JournalEntry> offered_;
};

// The journal every apply of this process notes its write-outs in; none (the default): write-outs
// are not noted. The window and varnixctl set it up once the resource root is known.
void setProcessApplyJournal(std::shared_ptr<const ApplyJournal> journal);
std::shared_ptr<const ApplyJournal> processApplyJournal();

} // namespace varnix
