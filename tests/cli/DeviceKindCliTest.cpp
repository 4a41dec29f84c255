// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl image/apply for mice, pads and the shared lighting on the simulated demo devices.
#include "common/ProcessIdentity.h"
#include "device/ApplyJournal.h"
#include "mouse/MouseModelImage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DemoCliFixture.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Result = test::CommandResult;

using test::DemoMouse;
using test::DemoPad;

class DeviceKindCliTest : public test::DemoCliFixture {
protected:
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }
};

TEST_F(DeviceKindCliTest, ImageMousePrintsTheImageOfTheSavedModel) {
    const Result result = run("image mouse --device " + std::to_string(DemoMouse));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto expected = MouseModelImage::build(res.path(), res.path() / "MouseKorv/MouseA");
    ASSERT_TRUE(expected) << expected.outcome().detail;
    EXPECT_EQ(result.out, expected->toText());
    EXPECT_THAT(result.out, StartsWith("0001 03\n0008 01\n"));
}

TEST_F(DeviceKindCliTest, ImagePadPrintsTheShippedPadImage) {
    const Result result = run("image pad --device " + std::to_string(DemoPad));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, test::readTextFile(test::testDataDir() / "pad/defaults.image"));
}

TEST_F(DeviceKindCliTest, ApplyTracesEndWithActivation) {
    for (const std::string kind : {"mouse --device 0", "pad --device 8"}) {
        const Result result = run("apply " + kind + " --trace");
        ASSERT_EQ(result.status, 0) << kind << ": " << result.err;
        const std::vector<std::string> frames = lines(result.out);
        ASSERT_FALSE(frames.empty());
        for (const std::string& frame : frames)
            EXPECT_EQ(frame.size(), 23u) << frame;
        EXPECT_THAT(result.out, HasSubstr("07 18 10 00 00 00 00 00")) << kind;
    }
}

TEST_F(DeviceKindCliTest, ApplySharedWritesEveryConnectedDevice) {
    const Result result = run("apply shared --trace");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> devices;
    for (const std::string& line : lines(result.out))
        if (line.starts_with("DEVICE"))
            devices.push_back(line);
    EXPECT_EQ(devices, (std::vector<std::string>{"DEVICE 0", "DEVICE 5", "DEVICE 8"}));
    const Result one = run("apply shared --device 8 --trace");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_THAT(one.out, StartsWith("DEVICE 8\n"));
    EXPECT_EQ(one.out.find("DEVICE 0"), std::string::npos);
}

TEST_F(DeviceKindCliTest, ApplySharedFailsWhenNoDeviceWasWritten) {
    // Row 1 is a mouse model that is not connected in the demo scenario.
    const Result one = run("apply shared --device 1");
    EXPECT_EQ(one.status, 1) << one.out;
    EXPECT_THAT(one.err, HasSubstr("no connected device"));
}

TEST_F(DeviceKindCliTest, BadArguments) {
    const std::vector<std::pair<std::string, int>> cases{
        {"image", 2},
        {"image toaster --device 0", 2},
        {"image mouse", 2},
        {"image mouse --device 8", 2}, // a pad
        {"image pad --device 0", 2},   // a mouse
        {"image mouse --device 99", 2},
        {"image mouse --device 0 --trace", 2},
        {"apply mouse --device x", 2},
        {"apply mouse --device 1", 1}, // not connected
    };
    for (const auto& [arguments, status] : cases) {
        const Result result = run(arguments);
        EXPECT_EQ(result.status, status) << arguments << ": " << result.err;
        EXPECT_FALSE(result.err.empty()) << arguments;
    }
}

TEST_F(DeviceKindCliTest, AMouseFileThatDoesNotReadIsAnError) {
    test::writeTextFile(res / "MouseKorv/MouseA/Config/MouseConfig.json",
                        "{\"mouseconfig\": {\"mousekey\": 3}}");
    const Result result = run("image mouse --device 0");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_THAT(result.err, HasSubstr("MouseConfig.json"));
}

} // namespace
} // namespace varnix

namespace varnix {
namespace {

// An apply killed in the middle leaves its note: "devices" marks the row until a later apply
// of that device ends well.
TEST_F(DeviceKindCliTest, AnApplyKilledMidWayIsMarkedUntilTheNextCompleteOne) {
    std::string scenario = test::readTextFile(res / "sim/demo.json");
    const std::string mouse = "\"product\": \"Tavro_Quenra-Rum1\",";
    ASSERT_NE(scenario.find(mouse), std::string::npos);
    scenario.replace(scenario.find(mouse), mouse.size(), mouse + " \"frame_delay_ms\": 20,");
    test::writeTextFile(res / "sim/slow.json", scenario);
    const std::string varnixctl =
        "env -u VARNIX_BACKEND -u VARNIX_SIM -u VARNIX_RES '" VARNIXCTL_PATH "' --res '" +
        res.path().string() + "' --backend sim ";
    // Started in the background, killed once its note is there (at most 20 s later).
    const Result killed = test::runShellCommand(
        "exec 2>/dev/null; " + varnixctl + "--sim '" + (res / "sim/slow.json").string() +
        "' apply mouse --device 0 2>/dev/null & pid=$!; for i in $(seq 200); do "
        "ls '" +
        (res / "ApplyJournal").string() +
        "'/*.json >/dev/null 2>&1 && break; "
        "sleep 0.1; done; kill -9 $pid; wait $pid; echo $?");
    EXPECT_EQ(killed.out, "137\n"); // 128 + SIGKILL: it did not end by itself

    const Result marked = run("devices");
    ASSERT_EQ(marked.status, 0) << marked.err;
    const std::vector<std::string> rows = lines(marked.out);
    ASSERT_GT(rows.size(), 8u);
    EXPECT_EQ(rows[0], "0 Mouse 1441 \"Tavro_Quenra-Rum1\" MouseA 1 interrupted");
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_THAT(rows[i], ::testing::Not(::testing::EndsWith("interrupted"))) << rows[i];

    ASSERT_EQ(run("apply pad --device 8").status, 0); // another device's apply changes nothing
    EXPECT_THAT(run("devices").out, HasSubstr("MouseA 1 interrupted\n"));
    ASSERT_EQ(run("apply mouse --device 0").status, 0);
    EXPECT_THAT(run("devices").out, ::testing::Not(HasSubstr("interrupted")));
}

// A note whose writer still runs marks a write in progress; one whose write ended badly, or
// whose writer is gone, marks an interrupted write.
TEST_F(DeviceKindCliTest, DevicesTellsAWriteInProgressFromOneWhoseWriterIsGone) {
    const ApplyJournal journal(ApplyJournal::folderUnder(res.path()));
    // This test process is writing the mouse (under a path no row holds: it was plugged in
    // again).
    const JournalEntry mouse{"Tavro_Quenra-Rum1", "the mouse's old path"};
    ASSERT_TRUE(journal.begin(mouse));
    // The keyboard's write ended badly, its writer still runs.
    ASSERT_TRUE(journal.markInterrupted({"Tavro_Quenra-Sel1", "the keyboard's old path"}));
    // The pad's writer was killed in the middle.
    test::ChildProcess killed;
    ASSERT_TRUE(killed.started());
    killed.end();
    const JournalEntry pad{"Tavro_Quenra-Wel1", "the pad's old path"};
    const nlohmann::json note = {
        {"model", pad.model},
        {"path", pad.path},
        {"state", "writing"},
        {"writer", {{"pid", killed.identity().pid}, {"start", killed.identity().startTime}}}};
    test::writeTextFile(journal.noteFileOf(pad), note.dump());

    const Result listed = run("devices");
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> rows = lines(listed.out);
    ASSERT_GT(rows.size(), std::size_t(test::DemoPad));
    EXPECT_EQ(rows[test::DemoMouse], "0 Mouse 1441 \"Tavro_Quenra-Rum1\" MouseA 1 writing");
    EXPECT_THAT(rows[test::DemoKeyboard], ::testing::EndsWith(" 1 interrupted"));
    EXPECT_THAT(rows[test::DemoPad], ::testing::EndsWith(" 1 interrupted"));
    for (const int marked : {test::DemoMouse, test::DemoKeyboard, test::DemoPad})
        rows[std::size_t(marked)].clear();
    for (const std::string& row : rows)
        EXPECT_THAT(row, ::testing::Not(::testing::AnyOf(::testing::EndsWith("writing"),
                                                         ::testing::EndsWith("interrupted"))))
            << row;

    // The write ends well: the mouse's row is plain again.
    journal.finish(mouse);
    EXPECT_THAT(run("devices").out, HasSubstr("0 Mouse 1441 \"Tavro_Quenra-Rum1\" MouseA 1\n"));
}

} // namespace
} // namespace varnix
