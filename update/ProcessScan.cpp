// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/ProcessScan.h"

#include "common/AtomicFile.h"
#include "common/ProcessIdentity.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace varnix {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The process id a /proc entry names: digits without a leading zero, within pid_t; none for an
// entry that is no process and for one of an id no process can have.
std::optional<pid_t> processIdOf(std::string_view name) {
    if (name.empty() || name.front() < '1' || name.front() > '9')
        return std::nullopt;
    pid_t id = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, id);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return id;
}

} // namespace

std::vector<pid_t> findProcessesByName(std::string_view name,
                                       const std::filesystem::path& procRoot) {
    std::vector<pid_t> found;
    const uid_t user = ::getuid();
    std::error_code error;
    // Processes come and go while the folder is read: a failing step ends the scan, never the
    // program.
    for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::optional<pid_t> id = processIdOf(entry.path().filename().string());
        if (!id)
            continue;
        struct stat owner {};
        if (::stat(entry.path().c_str(), &owner) != 0 || owner.st_uid != user)
            continue;
        // A zombie has ended; only its entry is left until its parent reaps it.
        if (const std::optional<std::string> line = readWholeFile(entry.path() / "stat"))
            if (const std::optional<ProcessStat> stat = parseProcessStat(*line);
                stat && stat->state == 'Z')
                continue;
        bool matches = false;
        if (std::optional<std::string> comm = readWholeFile(entry.path() / "comm")) {
            while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\0'))
                comm->pop_back();
            matches = sameIgnoringCase(*comm, name);
        }
        if (!matches) {
            std::error_code unreadable;
            const std::filesystem::path exe =
                std::filesystem::read_symlink(entry.path() / "exe", unreadable);
            matches = !unreadable && sameIgnoringCase(exe.filename().string(), name);
        }
        if (matches)
            found.push_back(*id);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace varnix
