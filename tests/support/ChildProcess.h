// SPDX-License-Identifier: GPL-3.0-or-later
// A child of the test process that waits until it is ended: a writer that still runs, one that
// was killed and reaped, or one that ended and was not waited for yet (a zombie).
#pragma once

#include "common/ProcessIdentity.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace varnix::test {

class ChildProcess {
public:
    ChildProcess() : pid_(::fork()) {
        if (pid_ == 0) {
            for (;;)
                ::pause();
        }
        // Read while it runs: the identity of a reaped child cannot be read any more.
        if (const auto identity = ProcessIdentity::of(pid_))
            identity_ = *identity;
    }
    ~ChildProcess() { end(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && identity_.pid == pid_; }
    const ProcessIdentity& identity() const { return identity_; }

    // Kills it; `reap`: waits for it, so that its id names no process.
    void end(bool reap = true) {
        if (pid_ <= 0 || reaped_)
            return;
        if (!killed_)
            ::kill(pid_, SIGKILL);
        killed_ = true;
        if (reap) {
            ::waitpid(pid_, nullptr, 0);
            reaped_ = true;
        } else {
            // Until the kernel has made it a zombie, /proc still shows it running.
            siginfo_t info{};
            ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT);
        }
    }

private:
    pid_t pid_;
    ProcessIdentity identity_;
    bool killed_ = false;
    bool reaped_ = false;
};

} // namespace varnix::test
