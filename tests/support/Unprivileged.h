// SPDX-License-Identifier: GPL-3.0-or-later
// Permission problems as a user meets them. Root reads every file whatever its mode, so a test
// that runs as root does the part that must be refused in a child process that has become the
// unprivileged user "nobody"; the test's folder is handed to that user first.
#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace varnix::test {

inline constexpr uid_t NobodyId = 65534;

// Whether the tests run with root's rights (then files are handed to "nobody").
inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Hands a folder and everything in it to the user the unprivileged part runs as (nothing to do
// when the tests run unprivileged already). The folders above it must let that user through
// (the temporary folder does).
inline void handToUnprivilegedUser(const std::filesystem::path& folder) {
    if (!runningAsRoot())
        return;
    std::error_code ec;
    (void)::chown(folder.c_str(), NobodyId, NobodyId);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)::lchown(it->path().c_str(), NobodyId, NobodyId);
}

// Runs `body` as an unprivileged user and returns what it returned: empty for success, else
// what went wrong. As root it runs in a child process that dropped root's rights; the parent
// waits for it. Otherwise it runs in place.
inline std::string asUnprivilegedUser(const std::function<std::string()>& body) {
    if (!runningAsRoot())
        return body();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no fork";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
            ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
            result = "cannot drop root's rights";
        else
            result = body();
        (void)!::write(pipeFds[1], result.data(), result.size());
        ::_exit(result.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        result.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (result.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result = "the unprivileged part ended abnormally";
    return result;
}

} // namespace varnix::test
