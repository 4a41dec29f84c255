// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileLimits.h"

#include "common/ResourceFolders.h"

#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>

namespace varnix {
namespace {

// Megabytes with one decimal, rounded up so that a file just past a limit never reads as the
// limit itself; whole numbers without the decimal.
std::string megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t tenth = FileLimitMegabyte / 10;
    const std::uint64_t tenths = bytes / tenth + (bytes % tenth != 0 ? 1 : 0);
    char text[64];
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%" PRIu64 " MB", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%" PRIu64 ".%" PRIu64 " MB", tenths / 10, tenths % 10);
    return text;
}

} // namespace

std::string sizeRefusalText(std::uint64_t size, std::uint64_t limit, std::string_view kind) {
    return "the file is " + megabytes(size) + "; the most a " + std::string(kind) + " may be is " +
           megabytes(limit);
}

std::optional<std::string> fileSizeRefusal(const std::filesystem::path& file, std::uint64_t limit,
                                           std::string_view kind) {
    struct stat info {};
    if (::stat(pathToRead(file).c_str(), &info) != 0)
        return std::nullopt;
    // A device or a pipe may never end: only regular files are read.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return "it is not a regular file; a " + std::string(kind) + " must be one";
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size <= limit)
        return std::nullopt;
    return sizeRefusalText(size, limit, kind);
}

} // namespace varnix
