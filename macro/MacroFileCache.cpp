// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroFileCache.h"

#include "common/AtomicFile.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "common/ResourceFolders.h"
#include "common/UserFile.h"
#include "macro/MacroFileFormat.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnix {

MacroFileCache& MacroFileCache::instance() {
    static MacroFileCache cache;
    return cache;
}

std::optional<MacroFileIdentity> MacroFileCache::identityOf(const fs::path& file) {
    struct stat info {};
    // The file a read takes: the user's, else the installed one of its name.
    if (::stat(pathToRead(file).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    MacroFileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = static_cast<unsigned long long>(info.st_size);
    identity.modifiedSeconds = info.st_mtim.tv_sec;
    identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
    identity.changedSeconds = info.st_ctim.tv_sec;
    identity.changedNanoseconds = info.st_ctim.tv_nsec;
    return identity;
}

namespace {

std::shared_ptr<MacroFileParse> parseBytes(std::string bytes) {
    auto result = std::make_shared<MacroFileParse>();
    try {
        json parsed = parseJson(bytes);
        if (!parsed.is_object())
            throw std::runtime_error("the macro file does not hold a JSON object");
        if (const auto list = parsed.find(macrofile::KeyGroups); list != parsed.end())
            for (const json& element : macrofile::arrayOf(*list, macrofile::KeyGroups))
                result->groups.push_back(macrofile::groupFromJson(element));
        result->document = std::make_shared<const json>(std::move(parsed));
        result->kind = MacroFileParse::Kind::Parsed;
    } catch (const std::exception& error) {
        result->kind = MacroFileParse::Kind::Unreadable;
        result->groups.clear();
        result->error = error.what();
        result->bytes = std::move(bytes);
    }
    return result;
}

} // namespace

std::shared_ptr<const MacroFileParse> MacroFileCache::read(const fs::path& file) {
    // A second reader waits here for the first and then usually finds its parse cached.
    std::lock_guard reading(readMutex_);
    const auto readStart = std::chrono::system_clock::now();
    const std::optional<MacroFileIdentity> before = identityOf(file);
    if (!before) {
        // Nothing there, or something that is not a file: that is never taken for missing.
        UserFileRead read = readUserFile(file);
        auto result = std::make_shared<MacroFileParse>();
        if (!read.missing()) {
            result->kind = MacroFileParse::Kind::Unreadable;
            result->error = read.problem ? read.problem->reason : "not a regular file";
            result->permission = read.problem && read.problem->permission;
        }
        return result;
    }
    if (before->size > MaxMacroFileBytes) {
        // Refused by its size, unread: no bytes are kept.
        auto refused = std::make_shared<MacroFileParse>();
        refused->kind = MacroFileParse::Kind::Unreadable;
        refused->error = sizeRefusalText(before->size, MaxMacroFileBytes, filekind::MacroFile);
        return refused;
    }
    {
        std::lock_guard lock(mutex_);
        if (parse_ && path_ == file && identity_ == *before)
            return parse_;
    }
    UserFileRead read = readUserFile(file);
    if (!read.read()) {
        // Gone since the stat, or there but not to be read: only the first is missing.
        auto result = std::make_shared<MacroFileParse>();
        if (read.problem) {
            result->kind = MacroFileParse::Kind::Unreadable;
            result->error = read.problem->reason;
            result->permission = read.problem->permission;
        }
        return result;
    }
    std::shared_ptr<const MacroFileParse> result = parseBytes(std::move(read.bytes));
    // Kept only when the bytes are surely those of the identity seen before the read, and the
    // file was last changed clearly before the read (see the constructor).
    auto timeOf = [](long long seconds, long long nanoseconds) {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
    };
    const auto changed = std::max(timeOf(before->modifiedSeconds, before->modifiedNanoseconds),
                                  timeOf(before->changedSeconds, before->changedNanoseconds));
    const bool settled = changed + settleTime_ < readStart;
    if (result->kind == MacroFileParse::Kind::Parsed && settled && identityOf(file) == before) {
        std::lock_guard lock(mutex_);
        path_ = file;
        identity_ = *before;
        parse_ = result;
    }
    return result;
}

void MacroFileCache::written(const fs::path& file) {
    std::function<void(const fs::path&)> request;
    {
        std::lock_guard lock(mutex_);
        if (path_ == file)
            parse_.reset();
        request = request_;
    }
    if (request)
        request(file);
}

void MacroFileCache::setReadAheadRequest(std::function<void(const fs::path&)> request) {
    std::lock_guard lock(mutex_);
    request_ = std::move(request);
}

void MacroFileCache::clear() {
    std::lock_guard lock(mutex_);
    parse_.reset();
}

bool MacroFileCache::holds(const fs::path& file) const {
    const std::optional<MacroFileIdentity> now = identityOf(file);
    std::lock_guard lock(mutex_);
    return now && parse_ && path_ == file && identity_ == *now;
}

} // namespace varnix
