// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a running process from one that is gone, and from a later process given its id.
#include "common/ProcessIdentity.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace varnix {
namespace {

TEST(ProcessIdentityTest, AStatLineReadsWhateverTheCommandNameHolds) {
    // Fields 3 to 22 after the name: the state, then 18 numbers, then the start time.
    const std::string tail = " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654321 19 20\n";
    struct Case {
        std::string line;
        std::optional<char> state; // none: the line does not read
    };
    const Case cases[] = {
        {"42 (varnix) S" + tail, 'S'},
        {"42 (a b) (c)) Z" + tail, 'Z'}, // blanks and parentheses in the name
        {"42 () R" + tail, 'R'},
        {"42 (varnix) S 1 2 3", std::nullopt}, // cut short
        {"42 varnix S" + tail, std::nullopt},  // no name
        {"42 (varnix) SS" + tail, std::nullopt},
        {"42 (varnix) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 19\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ProcessStat> stat = parseProcessStat(c.line);
        ASSERT_EQ(stat.has_value(), c.state.has_value()) << c.line;
        if (stat) {
            EXPECT_EQ(stat->state, *c.state) << c.line;
            EXPECT_EQ(stat->startTime, 987654321u) << c.line;
        }
    }
}

TEST(ProcessIdentityTest, OnlyTheProcessThatStartedThenCountsAsRunning) {
    const ProcessIdentity self = ProcessIdentity::current();
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_GT(self.startTime, 0u);
    EXPECT_EQ(ProcessIdentity::of(self.pid), self);

    test::ChildProcess running;
    ASSERT_TRUE(running.started());
    test::ChildProcess zombie;
    ASSERT_TRUE(zombie.started());
    zombie.end(false);
    test::ChildProcess gone;
    ASSERT_TRUE(gone.started());
    gone.end();

    struct Case {
        const char* what;
        ProcessIdentity identity;
        bool running;
    };
    const Case cases[] = {
        {"this process", self, true},
        {"a child that runs", running.identity(), true},
        {"its id with an unknown start time", {running.identity().pid, 0}, true},
        {"its id, another start: the id was handed on",
         {running.identity().pid, running.identity().startTime + 1},
         false},
        {"ended, not waited for", zombie.identity(), false},
        {"ended and reaped", gone.identity(), false},
        {"id 0 (a process group to kill())", {0, 0}, false},
        {"id -1 (every process to kill())", {-1, 0}, false},
        {"an id beyond pid_t", {std::int64_t(1) << 40, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.identity.isRunning(), c.running) << c.what;
}

} // namespace
} // namespace varnix
