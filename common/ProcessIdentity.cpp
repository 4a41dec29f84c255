// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ProcessIdentity.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>
#include <string>
#include <unistd.h>

namespace varnix {
namespace {

// Field 22; the fields after the command name start with field 3.
constexpr int StartTimeField = 22;
constexpr int FirstFieldAfterName = 3;

std::optional<ProcessStat> readStat(const std::string& file) {
    const std::optional<std::string> line = readWholeFile(file);
    return line ? parseProcessStat(*line) : std::nullopt;
}

// Never 0 or a negative id: kill() takes those for process groups.
bool validPid(std::int64_t pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

std::string statFileOf(std::int64_t pid) {
    return "/proc/" + std::to_string(pid) + "/stat";
}

} // namespace

std::optional<ProcessStat> parseProcessStat(std::string_view line) {
    // The name is the text between the first "(" and the last ")": it may hold both.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string_view::npos || line.find('(') > nameEnd)
        return std::nullopt;
    std::string_view rest = line.substr(nameEnd + 1);
    ProcessStat stat;
    for (int field = FirstFieldAfterName; field <= StartTimeField; ++field) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        const std::string_view value = rest.substr(0, end);
        if (field == FirstFieldAfterName) {
            if (value.size() != 1)
                return std::nullopt;
            stat.state = value[0];
        } else if (field == StartTimeField) {
            const auto [next, error] =
                std::from_chars(value.data(), value.data() + value.size(), stat.startTime);
            if (error != std::errc() || next != value.data() + value.size())
                return std::nullopt;
        }
        rest.remove_prefix(end);
    }
    return stat;
}

ProcessIdentity ProcessIdentity::current() {
    const std::optional<ProcessStat> stat = readStat("/proc/self/stat");
    return {static_cast<std::int64_t>(::getpid()), stat ? stat->startTime : 0};
}

std::optional<ProcessIdentity> ProcessIdentity::of(std::int64_t pid) {
    if (!validPid(pid))
        return std::nullopt;
    if (const std::optional<ProcessStat> stat = readStat(statFileOf(pid)))
        return ProcessIdentity{pid, stat->startTime};
    return std::nullopt;
}

bool ProcessIdentity::isRunning() const {
    if (!validPid(pid))
        return false;
    if (const std::optional<ProcessStat> stat = readStat(statFileOf(pid)))
        return stat->state != 'Z' && stat->state != 'X' &&
               (startTime == 0 || stat->startTime == startTime);
    // With /proc in place, a process without an entry is gone; without it, ask the kernel.
    if (readStat("/proc/self/stat"))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace varnix
