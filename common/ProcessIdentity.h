// SPDX-License-Identifier: GPL-3.0-or-later
// A process as files name it: its id and its start time, so that an id the system has handed to
// another process since is not taken for the process that wrote the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace varnix {

struct ProcessIdentity {
    std::int64_t pid = 0;
    // Clock ticks from boot to the process's start (field 22 of /proc/<pid>/stat); 0: unknown.
    std::uint64_t startTime = 0;

    bool operator==(const ProcessIdentity&) const = default;

    // This process (a start time of 0 when /proc cannot be read).
    static ProcessIdentity current();
    // The process of this id as /proc shows it; none when it shows none.
    static std::optional<ProcessIdentity> of(std::int64_t pid);

    // Whether this process still runs: a process of this id that started at this time and has
    // not ended (a zombie has ended). Without /proc only the id is asked after.
    bool isRunning() const;
};

// The fields of a /proc/<pid>/stat line that tell a process apart; none when the line does not
// read. The command name (field 2) may hold blanks and parentheses.
struct ProcessStat {
    char state = '?';
    std::uint64_t startTime = 0;
};
std::optional<ProcessStat> parseProcessStat(std::string_view line);

} // namespace varnix
