// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ApplyJournal.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/JsonRead.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>

namespace varnix {
namespace {

// Notes live in this folder under the resource root (folderUnder), one "<16 hex digits>.json" file
// per device.
constexpr const char* FolderName = "ApplyJournal";
constexpr const char* NoteSuffix = ".json";
// A note is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t MaxNoteSize = 64 * 1024;
// These two words are written in a note's "state" and read back by seenState and writeStateName.
constexpr const char* WritingWord = "writing";
constexpr const char* InterruptedWord = "interrupted";

// FNV-1a: the note's file name must not depend on the path's characters.
std::uint64_t fingerprint(const JournalEntry& device) {
    // The 64-bit FNV-1a offset basis and prime; the newline between model and path makes ("ab",
    // "c") and ("a", "bc") hash different keys.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const std::string key = device.model + '\n' + device.path;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A note as it is written: {"model", "path", "state", "writer": {"pid", "start"}}. Notes of the
// first format hold the model and the path alone.
struct StoredNote {
    JournalEntry device;
    std::string state;
    std::optional<ProcessIdentity> writer;

    // A note that names no state other than "interrupted" marks a write in progress while its
    // writer runs; one without a writer (the first format) cannot, and marks an interrupted write.
    WriteState seenState() const {
        // An empty state from a first-format note, "writing", or any other word counts as Writing
        // only when a writer is named and isRunning says yes; everything else is Interrupted.
        if (state != InterruptedWord && writer && writer->isRunning())
            return WriteState::Writing;
        return WriteState::Interrupted;
    }
};

// Both "pid" and "start" must be integers, or the note has no writer; a number that jsonNumber
// cannot take throws, and readNote catches that.
std::optional<ProcessIdentity> writerOf(const nlohmann::json& note) {
    const auto writer = note.find("writer");
    if (writer == note.end() || !writer->is_object())
        return std::nullopt;
    const auto pid = writer->find("pid");
    const auto start = writer->find("start");
    if (pid == writer->end() || start == writer->end() || !pid->is_number_integer() ||
        !start->is_number_integer())
        return std::nullopt;
    return ProcessIdentity{jsonNumber<std::int64_t>(*pid), jsonNumber<std::uint64_t>(*start)};
}

std::optional<StoredNote> readNote(const std::filesystem::path& file) {
    std::error_code error;
    // file_size reports an error for a file it cannot measure; such a file, and one over 64 KiB,
    // is not read at all.
    if (std::filesystem::file_size(file, error) > MaxNoteSize || error)
        return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    try {
        const nlohmann::json note = parseJson(*bytes);
        if (!note.is_object())
            return std::nullopt;
        const auto model = note.find("model");
        const auto path = note.find("path");
        if (model == note.end() || path == note.end() || !model->is_string() || !path->is_string())
            return std::nullopt;
        // The state and writer start empty, which is how a first-format note reads.
        StoredNote stored{{model->get<std::string>(), path->get<std::string>()}, {}, {}};
        if (const auto state = note.find("state"); state != note.end() && state->is_string())
            stored.state = state->get<std::string>();
        // A writer that does not read leaves a note that marks an interrupted write.
        try {
            // Only a failure in the writer is caught here, so a bad writer still leaves a usable
            // note whose state is Interrupted.
            stored.writer = writerOf(note);
        } catch (const nlohmann::json::exception&) {
        }
        return stored;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The journal shared by every apply of the process; the mutex guards swapping the pointer, and
// readers get their own shared_ptr copy, so a journal in use outlives a later replacement.
std::mutex processJournalMutex;
std::shared_ptr<const ApplyJournal> processJournal;

} // namespace

// Any state other than Writing prints as "interrupted".
const char* writeStateName(WriteState state) {
    return state == WriteState::Writing ? WritingWord : InterruptedWord;
}

std::filesystem::path ApplyJournal::folderUnder(const std::filesystem::path& resourceRoot) {
    return resourceRoot / FolderName;
}

ApplyJournal::ApplyJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ApplyJournal::noteFileOf(const JournalEntry& device) const {
    // The fingerprint as 16 zero-padded hex digits, e.g. 0x1f gives "000000000000001f.json".
    return folder_ / (formatText("%016llx", static_cast<unsigned long long>(fingerprint(device))) +
                      NoteSuffix);
}

bool ApplyJournal::write(const JournalEntry& device, WriteState state) const {
    std::error_code error;
    // A failure to make the folder is not checked here; the atomic write then fails and reports
    // it.
    std::filesystem::create_directories(folder_, error);
    const ProcessIdentity self = ProcessIdentity::current();
    // Each note names this process by pid and start time, so another process can tell a running
    // writer from one that is gone.
    const nlohmann::json note = {{"model", device.model},
                                 {"path", device.path},
                                 {"state", writeStateName(state)},
                                 {"writer", {{"pid", self.pid}, {"start", self.startTime}}}};
    // Two-space indentation and a final newline; the whole note replaces any earlier one for the
    // device.
    const Outcome written = writeFileAtomically(noteFileOf(device), note.dump(2) + "\n");
    if (!written)
        debugOutput("apply journal: cannot note the write to " + device.model + ": " +
                    written.detail);
    return written.ok();
}

bool ApplyJournal::begin(const JournalEntry& device) const {
    return write(device, WriteState::Writing);
}

bool ApplyJournal::markInterrupted(const JournalEntry& device) const {
    return write(device, WriteState::Interrupted);
}

// Keeps the note only when it was written by another process, that process still runs and the note
// says writing; the note of this process, of a writer that is gone, an interrupted note or an
// unreadable one is removed.
void ApplyJournal::finish(const JournalEntry& device) const {
    const std::filesystem::path file = noteFileOf(device);
    if (const std::optional<StoredNote> note = readNote(file);
        note && note->writer && *note->writer != ProcessIdentity::current() &&
        note->seenState() == WriteState::Writing) {
        debugOutput("apply journal: " + device.model + " is being written by process " +
                    std::to_string(note->writer->pid) + "; its note stays");
        return;
    }
    std::error_code error;
    // Removing a note that is not there sets no error, so finishing twice is quiet.
    std::filesystem::remove(file, error);
    if (error)
        debugOutput("apply journal: cannot forget the write to " + device.model + ": " +
                    error.message());
}

std::vector<JournalNote> ApplyJournal::notes() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // An error opening or walking the folder ends the walk with the files found so far; an empty
    // or missing folder gives no notes.
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == NoteSuffix && it->is_regular_file(error))
            files.push_back(it->path());
    // Sorted so the notes come in file name order whatever order the folder lists them in.
    std::sort(files.begin(), files.end());
    std::vector<JournalNote> notes;
    // A note is kept only when its own model and path hash to its file name, so a copied or
    // renamed note file is skipped and a device has at most one note.
    for (const std::filesystem::path& file : files)
        if (std::optional<StoredNote> note = readNote(file);
            note && noteFileOf(note->device) == file)
            notes.push_back({std::move(note->device), note->seenState()});
    return notes;
}

std::vector<JournalEntry> ApplyJournal::entries() const {
    std::vector<JournalEntry> entries;
    for (JournalNote& note : notes())
        entries.push_back(std::move(note.device));
    return entries;
}

std::optional<JournalEntry> interruptedEntryOf(const std::vector<JournalEntry>& entries,
                                               const DeviceRecord& record,
                                               const std::vector<DeviceRecord>& catalogue) {
    // A row without a model name, or one for which isPlaceholder holds, stands for no note.
    if (record.DevName.empty() || record.isPlaceholder())
        return std::nullopt;
    // A path counts as held only by a connected row; a disconnected row with the path does not
    // hold it.
    const auto held = [&](const std::string& path) {
        return std::any_of(catalogue.begin(), catalogue.end(), [&](const DeviceRecord& other) {
            return other.Connected && other.DevicePath == path;
        });
    };
    // An exact path match wins even after a moved candidate was found, e.g. with entries (M, p1)
    // and (M, p2) a row of M at p2 gets (M, p2); a row of M at p3 gets (M, p1) when no connected
    // row is at p1.
    std::optional<JournalEntry> moved;
    for (const JournalEntry& entry : entries) {
        if (entry.model != record.DevName)
            continue;
        if (entry.path == record.DevicePath)
            return entry;
        if (!moved && !held(entry.path))
            moved = entry;
    }
    return moved;
}

void settleMovedNotes(const ApplyJournal& journal, const JournalEntry& device,
                      const std::vector<std::string>& presentPaths) {
    // Upper-cases bytes through unsigned char so that std::toupper never sees a negative value.
    const auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    };
    std::vector<std::string> present;
    for (const std::string& path : presentPaths)
        present.push_back(upper(path));
    // Notes of other models, of the device's own path and of any present path are left alone;
    // finish keeps a note whose writer still runs.
    for (const JournalEntry& entry : journal.entries()) {
        if (entry.model != device.model || entry.path == device.path ||
            std::find(present.begin(), present.end(), upper(entry.path)) != present.end())
            continue;
        journal.finish(entry);
    }
}

std::optional<JournalNote> noteOf(const std::vector<JournalNote>& notes, const DeviceRecord& record,
                                  const std::vector<DeviceRecord>& catalogue) {
    std::vector<JournalEntry> entries;
    for (const JournalNote& note : notes)
        entries.push_back(note.device);
    const std::optional<JournalEntry> entry = interruptedEntryOf(entries, record, catalogue);
    if (!entry)
        return std::nullopt;
    // The entry was taken from `notes`, so find_if always finds it; the first note with that
    // device is returned.
    return *std::find_if(notes.begin(), notes.end(),
                         [&](const JournalNote& note) { return note.device == *entry; });
}

std::vector<InterruptedApplyOffers::Offer>
InterruptedApplyOffers::next(const std::vector<JournalNote>& notes,
                             const std::vector<DeviceRecord>& catalogue) {
    std::vector<Offer> offers;
    // Rows are taken in catalogue order, and offers carry the row index.
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (!catalogue[i].Connected)
            continue;
        // A row being written now is not asked about; should that write end badly, it is later.
        std::optional<JournalNote> note = noteOf(notes, catalogue[i], catalogue);
        // offered_ grows inside the loop, so two connected rows of one model that lead to the same
        // moved note give a single offer.
        if (!note || note->state != WriteState::Interrupted ||
            std::find(offered_.begin(), offered_.end(), note->device) != offered_.end())
            continue;
        offered_.push_back(note->device);
        offers.push_back({static_cast<int>(i), std::move(note->device)});
    }
    return offers;
}

bool InterruptedApplyOffers::rowHolds(const Offer& offer,
                                      const std::vector<DeviceRecord>& catalogue) {
    // The catalogue may have shrunk since the offer was made; an index outside it no longer holds.
    if (offer.device < 0 || offer.device >= static_cast<int>(catalogue.size()))
        return false;
    const DeviceRecord& record = catalogue[static_cast<std::size_t>(offer.device)];
    // Only the row's connection and model are checked, not its path, since a device plugged in
    // again may have another path.
    return record.Connected && record.DevName == offer.entry.model;
}

bool InterruptedApplyOffers::holds(const Offer& offer, const std::vector<JournalNote>& notes,
                                   const std::vector<DeviceRecord>& catalogue) {
    // The note must still be present with the same device and the Interrupted state; a removed
    // note or one now Writing ends the offer.
    return rowHolds(offer, catalogue) &&
           std::find(notes.begin(), notes.end(),
                     JournalNote{offer.entry, WriteState::Interrupted}) != notes.end();
}

// Only an offer whose row has gone or changed model leaves offered_, so next can make it again; an
// offer whose note changed stays in offered_ and is not made again.
void InterruptedApplyOffers::withdraw(const Offer& offer,
                                      const std::vector<DeviceRecord>& catalogue) {
    if (!rowHolds(offer, catalogue))
        std::erase(offered_, offer.entry);
}

// Passing null turns journaling off for later applies; an apply that already copied the old
// pointer keeps using it.
void setProcessApplyJournal(std::shared_ptr<const ApplyJournal> journal) {
    std::lock_guard lock(processJournalMutex);
    processJournal = std::move(journal);
}

std::shared_ptr<const ApplyJournal> processApplyJournal() {
    std::lock_guard lock(processJournalMutex);
    return processJournal;
}

} // namespace varnix
