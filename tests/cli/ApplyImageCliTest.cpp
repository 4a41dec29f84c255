// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl apply-image on the simulated demo devices: traces, stop positions, exit codes.
#include "tests/support/DemoCliFixture.h"

#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using Result = test::CommandResult;

using test::DemoKeyboard;
using test::DemoMouse;
using test::DemoPad;
using test::UnpluggedMouse;

// Runs varnixctl apply-image against the simulated demo devices through the inherited run helper
// and checks the printed report trace, the exit status and the single stderr line. Input images
// come either from the shared test data folder, with golden traces beside them, or are written for
// one test into the fixture's resource copy under res. A successful apply exits with 0, a device
// that is missing or fails mid-write exits with 1, and a bad argument or bad image exits with 2
// and prints nothing on stdout.
class ApplyImageCliTest : public test::DemoCliFixture {
protected:
    // Path of a shipped input image under the test data's apply folder; it is returned as a string
    // so it can be quoted into a shell command line.
    static std::string fixture(const std::string& name) {
        return (test::testDataDir() / "apply" / name).string();
    }
    static std::string golden(const std::string& name) {
        return test::readTextFile(test::testDataDir() / "apply" / name);
    }
    // Writes a one-off image into the fixture's resource copy, so it never touches the shared test
    // data, and returns its path for the command line.
    std::string imageFile(const std::string& name, const std::string& text) {
        test::writeTextFile(res / name, text);
        return (res / name).string();
    }
};

TEST_F(ApplyImageCliTest, TracePrintsEveryReportTheDemoDevicesReceive) {
    struct Case {
        int device;
        const char* block;
        const char* image;
        const char* trace;
    };
    // The keyboard and the mouse share one image and one golden trace, so both must emit
    // byte-identical reports for the same input at block 8.
    const Case cases[] = {
        {DemoKeyboard, "8", "runs-5-9.image", "runs-5-9.trace"},
        {DemoPad, "8", "lone-16.image", "lone-16.trace"},
        {DemoMouse, "8", "runs-5-9.image", "runs-5-9.trace"},
    };
    for (const Case& c : cases) {
        // The image path is wrapped in single quotes so the shell passes a temporary folder path
        // containing spaces as one argument.
        const Result result = run("apply-image --device " + std::to_string(c.device) + " --block " +
                                  c.block + " --trace '" + fixture(c.image) + "'");
        EXPECT_EQ(result.status, 0) << c.device << ": " << result.err;
        EXPECT_EQ(result.out, golden(c.trace)) << c.device;
    }
}

TEST_F(ApplyImageCliTest, ThirtyTwoByteBlocksAndTheStopPosition) {
    const std::string image = fixture("runs-5-9.image");
    // One run of five bytes in a 32-byte block.
    const Result wide = run("apply-image --device 5 --block 32 --trace '" + image + "'");
    ASSERT_EQ(wide.status, 0) << wide.err;
    // With 32-byte blocks, the same five-byte run is sent in different frames from the 8-byte
    // traces above.
    EXPECT_THAT(wide.out, HasSubstr("07 18 03 04 05 00 B2 04\n07 18 09 00 05 00 00 04\n"));

    // A stop at 8 leaves the second block out, in decimal and in hex alike; without --trace
    // nothing is printed.
    for (const char* stop : {"8", "0x8", "0X08"}) {
        // The stop position is parsed as decimal 8, lowercase hex 0x8 and uppercase hex with a
        // leading zero, and all three must give the same trace.
        const Result stopped = run(std::string("apply-image --device 5 --block 8 --stop ") + stop +
                                   " --trace '" + image + "'");
        ASSERT_EQ(stopped.status, 0) << stopped.err;
        EXPECT_THAT(stopped.out, Not(HasSubstr(" 08 00 B1 ")));
        // Even after the stop, the trace still ends with the same two frames that an empty image
        // produces, so stopping cuts data but not the closing frames.
        EXPECT_THAT(stopped.out, EndsWith("07 18 10 00 00 00 00 00\n07 18 00 00 00 00 00 00\n"));
    }
    // Without --trace, a successful apply writes nothing on stdout.
    const Result quiet = run("apply-image --device 5 --block 8 '" + image + "'");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_THAT(quiet.out, IsEmpty());
}

TEST_F(ApplyImageCliTest, EmptyImageOnlyActivates) {
    const Result result = run("apply-image --device 5 --block 8 --trace '" +
                              imageFile("empty.image", "# nothing\n\n") + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "07 18 10 00 00 00 00 00\n07 18 00 00 00 00 00 00\n");
}

TEST_F(ApplyImageCliTest, DeviceThatIsNotConnectedFailsWithOneLine) {
    const Result result = run("apply-image --device " + std::to_string(UnpluggedMouse) +
                              " --block 8 --trace '" + fixture("runs-5-9.image") + "'");
    // A known but unplugged catalogue row is a device failure, status 1, not an argument error.
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, EndsWith("varnixctl: device 1 (Tavro_Quenra-Rum2) is not connected\n"));
    EXPECT_THAT(result.out, IsEmpty());
}

TEST_F(ApplyImageCliTest, FaultsOfTheScenarioEndTheWriteWithOneLineAndStatusOne) {
    // Each demo device fails after three frames in its own way.
    test::writeTextFile(res / "sim/demo.json", R"({"devices": [
        {"vid": 12625, "pid": 5185, "product": "Tavro_Quenra-Rum1",
         "fault": {"after_frames": 3, "then": "vanish"}},
        {"vid": 12625, "pid": 9041, "product": "Tavro_Quenra-Sel1",
         "fault": {"after_frames": 3, "then": "refuse"}},
        {"vid": 12625, "pid": 12337, "product": "Tavro_Quenra-Wel1", "memory_size": 4096,
         "fault": {"after_frames": 3, "then": "unplug"}}]})");
    // The vanish and unplug faults are both reported as a removal; only the refuse fault has its
    // own message.
    const std::pair<int, const char*> cases[] = {
        {DemoMouse, "the device was removed during the apply"},
        {DemoKeyboard, "the device refused"},
        {DemoPad, "the device was removed during the apply"},
    };
    for (const auto& [device, message] : cases) {
        const Result result = run("apply-image --device " + std::to_string(device) +
                                  " --block 8 '" + fixture("runs-5-9.image") + "'");
        EXPECT_EQ(result.status, 1) << device;
        EXPECT_THAT(result.err, HasSubstr(message)) << device;
        // Exactly one newline on stderr: the fault ends the write with a single message line and
        // no follow-up output.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(ApplyImageCliTest, BadArgumentsAndBadImagesExitWithTwo) {
    const std::string good = fixture("runs-5-9.image");
    const std::string badLine = imageFile("bad.image", "5 A1\n6 A2 A3\n");
    const std::string badByte = imageFile("byte.image", "# ok\n5 1FF\n");
    // The bad --stop values include scientific notation, which is not accepted as a number, and
    // 0x10001, which is valid hex but still refused. An index with no catalogue row is an argument
    // error with status 2, unlike an unplugged row, which gives 1.
    const std::pair<std::string, std::string> cases[] = {
        {"apply-image --block 8 '" + good + "'", "apply-image needs --device INDEX"},
        {"apply-image --device 5 '" + good + "'", "apply-image needs --block 8 or --block 32"},
        {"apply-image --device 5 --block 16 '" + good + "'", "--block takes 8 or 32"},
        {"apply-image --device x --block 8 '" + good + "'", "--device takes a catalogue index"},
        {"apply-image --device 5 --block 8 --stop 1e3 '" + good + "'", "--stop takes a number"},
        {"apply-image --device 5 --block 8 --stop 0x10001 '" + good + "'", "--stop takes a number"},
        {"apply-image --device 5 --block 8 --stop", "--stop needs a value"},
        {"apply-image --device 5 --block 8", "apply-image needs an image file"},
        {"apply-image --device 5 --block 8 '" + good + "' '" + good + "'", "one image file"},
        {"apply-image --device 5 --block 8 --verbose '" + good + "'", "unknown apply-image option"},
        {"apply-image --device 5 --block 8 /nonexistent/x.image", "cannot read image file"},
        {"apply-image --device 5 --block 8 '" + badLine + "'", "bad.image: line 2: expected ADDR"},
        {"apply-image --device 5 --block 8 '" + badByte + "'", "line 2: byte \"1FF\""},
        {"apply-image --device 99 --block 8 '" + good + "'", "no device with index 99"},
    };
    for (const auto& [arguments, message] : cases) {
        const Result result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_THAT(result.err, HasSubstr(message)) << arguments;
        EXPECT_THAT(result.err, EndsWith("\n"));
        EXPECT_THAT(result.out, IsEmpty()) << arguments;
    }
}

} // namespace
} // namespace varnix
