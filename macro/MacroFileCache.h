// SPDX-License-Identifier: GPL-3.0-or-later
// The last parse of the macro file, shared by everything that reads it in this process.
//
// A store of a few hundred macros is a file of tens of megabytes that takes a few hundred
// milliseconds to parse. The pages that read it (macro editor, keyboard, mouse) take the cached
// parse while the file is unchanged on disk, and the window reads the file ahead on a worker
// (at start and after a save), so that no page waits for the parse when it is first shown.
#pragma once

#include "macro/MacroGroup.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace varnix {

// What one read of the macro file gave.
struct MacroFileParse {
    enum class Kind { Missing, Parsed, Unreadable };
    Kind kind = Kind::Missing;
    std::shared_ptr<const nlohmann::json> document; // Parsed
    std::vector<MacroGroup> groups;                 // Parsed
    std::string error;                              // Unreadable: why
    std::string bytes;                              // Unreadable: the file as read
    bool permission = false;                        // Unreadable: the user may not read the file
};

// Identity of a file on disk: a replaced (renamed over) or rewritten file has another one.
struct MacroFileIdentity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    long long changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const MacroFileIdentity&) const = default;
};

class MacroFileCache {
public:
    // Far above the step of the kernel's file times (a scheduler tick).
    static constexpr std::chrono::milliseconds DefaultSettleTime{100};

    // A parse is kept only for a file last changed more than `settleTime` before it was read:
    // file times advance in coarse steps, so a rewrite in place within the same step as the
    // read would leave the identity unchanged.
    explicit MacroFileCache(std::chrono::milliseconds settleTime = DefaultSettleTime)
        : settleTime_(settleTime) {}
    // The cache the macro store reads through.
    static MacroFileCache& instance();

    // The file's parse: the cached one while the file is unchanged, else a new one (kept for the
    // next caller when the file did not change while it was read). Thread-safe; a read that
    // finds another in progress waits for it and takes its result when it fits.
    std::shared_ptr<const MacroFileParse> read(const std::filesystem::path& file);
    // Reads the file into the cache and drops the result (for a worker).
    void readAhead(const std::filesystem::path& file) { read(file); }
    // The program wrote the file: the cached parse is dropped and the read-ahead request (if
    // any) is called with the file.
    void written(const std::filesystem::path& file);
    // Called by written(), from the thread that wrote; the window schedules a readAhead.
    void setReadAheadRequest(std::function<void(const std::filesystem::path&)> request);
    // Drops the cached parse.
    void clear();
    // Whether a parse of the file as it is on disk now is cached.
    bool holds(const std::filesystem::path& file) const;

    static std::optional<MacroFileIdentity> identityOf(const std::filesystem::path& file);

private:
    const std::chrono::milliseconds settleTime_;
    mutable std::mutex mutex_; // guards the members below
    std::mutex readMutex_;     // one parse at a time
    std::filesystem::path path_;
    MacroFileIdentity identity_;
    std::shared_ptr<const MacroFileParse> parse_;
    std::function<void(const std::filesystem::path&)> request_;
};

} // namespace varnix
