// SPDX-License-Identifier: GPL-3.0-or-later
// The largest files the readers take. Each limit lies far above anything the program writes, so
// only a file from elsewhere meets it; such a file is refused by its size before a byte is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnix {

// Sizes count in decimal megabytes, as the refusals name them.
inline constexpr std::uint64_t FileLimitMegabyte = 1000 * 1000;

// MouseConfig.json, KBconfig.json, ExtKeys.json, Padconfig.json, the shared lighting file and
// their factory and exchange files: the program writes some tens of kilobytes.
inline constexpr std::uint64_t MaxConfigFileBytes = 4 * FileLimitMegabyte;
// A group file (*.Macro.Config): one import adds at most 1000 macros, each at most about 70 kB
// as the program writes it (275 items of four arrays, one number a line).
inline constexpr std::uint64_t MaxMacroGroupFileBytes = 128 * FileLimitMegabyte;
// A .dat file: at most 1000 rows of 26649 characters.
inline constexpr std::uint64_t MaxMacroDatFileBytes = 64 * FileLimitMegabyte;
// The macro file itself, which holds every group: some 8000 macros of about 62 kB.
inline constexpr std::uint64_t MaxMacroFileBytes = 512 * FileLimitMegabyte;

// Kinds of file, as the refusals name them.
namespace filekind {
inline constexpr std::string_view MouseConfig = "mouse configuration file";
inline constexpr std::string_view KeyboardConfig = "keyboard configuration file";
inline constexpr std::string_view PadConfig = "pad configuration file";
inline constexpr std::string_view SharedLighting = "shared lighting file";
inline constexpr std::string_view MacroGroup = "macro group file";
inline constexpr std::string_view MacroDat = "macro .dat file";
inline constexpr std::string_view MacroFile = "macro file";
} // namespace filekind

// "the file is 498 MB; the most a macro group file may be is 64 MB" when the file is larger than
// `limit` bytes (asked with stat, nothing read); a refusal too for a device or a pipe, which
// might never end. Nothing when the file is within the limit, is a folder or cannot be asked
// (the read that follows reports those).
std::optional<std::string> fileSizeRefusal(const std::filesystem::path& file, std::uint64_t limit,
                                           std::string_view kind);

// The refusal for a size already known.
std::string sizeRefusalText(std::uint64_t size, std::uint64_t limit, std::string_view kind);

} // namespace varnix
