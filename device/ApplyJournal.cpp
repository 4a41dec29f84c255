// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ApplyJournal.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/JsonRead.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

namespace varnix {
namespace {

constexpr const char* FolderName = "ApplyJournal";
constexpr const char* NoteSuffix = ".json";
// A note is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t MaxNoteSize = 64 * 1024;

// FNV-1a: the note's file name must not depend on the path's characters.
std::uint64_t fingerprint(const JournalEntry& device) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const std::string key = device.model + '\n' + device.path;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::optional<JournalEntry> readNote(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) > MaxNoteSize || error)
        return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    try {
        const nlohmann::json note = parseJson(*bytes);
        const auto model = note.find("model");
        const auto path = note.find("path");
        if (!note.is_object() || model == note.end() || path == note.end() ||
            !model->is_string() || !path->is_string())
            return std::nullopt;
        return JournalEntry{model->get<std::string>(), path->get<std::string>()};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::mutex processJournalMutex;
std::shared_ptr<const ApplyJournal> processJournal;

} // namespace

std::filesystem::path ApplyJournal::folderUnder(const std::filesystem::path& resourceRoot) {
    return resourceRoot / FolderName;
}

ApplyJournal::ApplyJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ApplyJournal::fileOf(const JournalEntry& device) const {
    return folder_ / (formatText("%016llx", static_cast<unsigned long long>(fingerprint(device))) +
                      NoteSuffix);
}

bool ApplyJournal::begin(const JournalEntry& device) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const nlohmann::json note = {{"model", device.model}, {"path", device.path}};
    const Outcome written = writeFileAtomically(fileOf(device), note.dump(2) + "\n");
    if (!written)
        debugOutput("apply journal: cannot note the write to " + device.model + ": " +
                    written.detail);
    return written.ok();
}

void ApplyJournal::finish(const JournalEntry& device) const {
    std::error_code error;
    std::filesystem::remove(fileOf(device), error);
    if (error)
        debugOutput("apply journal: cannot forget the write to " + device.model + ": " +
                    error.message());
}

std::vector<JournalEntry> ApplyJournal::entries() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == NoteSuffix && it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<JournalEntry> entries;
    for (const std::filesystem::path& file : files)
        if (std::optional<JournalEntry> entry = readNote(file); entry && fileOf(*entry) == file)
            entries.push_back(std::move(*entry));
    return entries;
}

std::optional<JournalEntry> interruptedEntryOf(const std::vector<JournalEntry>& entries,
                                               const DeviceRecord& record,
                                               const std::vector<DeviceRecord>& catalogue) {
    if (record.DevName.empty() || record.isPlaceholder())
        return std::nullopt;
    const auto held = [&](const std::string& path) {
        return std::any_of(catalogue.begin(), catalogue.end(), [&](const DeviceRecord& other) {
            return other.Connected && other.DevicePath == path;
        });
    };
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

std::vector<InterruptedApplyOffers::Offer>
InterruptedApplyOffers::next(const std::vector<JournalEntry>& entries,
                             const std::vector<DeviceRecord>& catalogue) {
    std::vector<Offer> offers;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (!catalogue[i].Connected)
            continue;
        std::optional<JournalEntry> entry = interruptedEntryOf(entries, catalogue[i], catalogue);
        if (!entry || std::find(offered_.begin(), offered_.end(), *entry) != offered_.end())
            continue;
        offered_.push_back(*entry);
        offers.push_back({static_cast<int>(i), std::move(*entry)});
    }
    return offers;
}

void setProcessApplyJournal(std::shared_ptr<const ApplyJournal> journal) {
    std::lock_guard lock(processJournalMutex);
    processJournal = std::move(journal);
}

std::shared_ptr<const ApplyJournal> processApplyJournal() {
    std::lock_guard lock(processJournalMutex);
    return processJournal;
}

} // namespace varnix
