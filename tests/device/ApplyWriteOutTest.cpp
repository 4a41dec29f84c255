// SPDX-License-Identifier: GPL-3.0-or-later
// The common write-out: runs, frames, progress, activation, and what a vanished device does.
#include "device/ImageWriteOut.h"
#include "device/SimulatedBackend.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Entries go through add, so a repeated address keeps its first value.
ParameterImage imageOf(const std::vector<std::pair<int, std::uint8_t>>& entries) {
    ParameterImage image;
    for (const auto& [address, value] : entries)
        image.add(address, value);
    return image;
}

// Values count up from 0 per entry. The cast wraps them after 255.
ParameterImage contiguousImage(int first, int count) {
    ParameterImage image;
    for (int i = 0; i < count; ++i)
        image.add(first + i, static_cast<std::uint8_t>(i));
    return image;
}

// Reads a text image from the apply test data. On a parse error it records a failure and returns
// an empty image, so the test goes on and fails at its own checks.
ParameterImage imageFixture(const std::string& name) {
    const Expected<ParameterImage> image =
        ParameterImage::fromText(test::readTextFile(test::testDataDir() / "apply" / name));
    EXPECT_TRUE(image) << image.outcome().detail;
    return image ? *image : ParameterImage{};
}

TEST(ParameterImageTest, KeepsTheFirstValueOfAnAddressEnteredTwice) {
    ParameterImage image;
    EXPECT_TRUE(image.add(0x20, 1));
    // A repeated address is refused and the first value stays.
    EXPECT_FALSE(image.add(0x20, 2));
    EXPECT_TRUE(image.add(0x10, 3));
    EXPECT_EQ(image.at(0x20), 1);
    EXPECT_EQ(image.at(0x11), std::nullopt);
    EXPECT_EQ(image.size(), 2u);
    // endAddress is one past the highest address: 0x20 + 1 = 0x21. An empty image gives 0.
    EXPECT_EQ(image.endAddress(), 0x21);
    EXPECT_EQ(ParameterImage{}.endAddress(), 0);
    // The text form is sorted by address, with four upper-case hex digits, a space and two hex
    // digits.
    EXPECT_EQ(image.toText(), "0010 03\n0020 01\n");
}

TEST(ParameterImageTest, TextFormReadsPairsAndRejectsBadLines) {
    // Comments, blank lines, leading spaces and short lower-case fields are accepted. The later
    // "0005 00" is dropped because the first value at 5 wins, and the output is normalised.
    const auto image = ParameterImage::fromText("# header\n\n  5 a1 # five\nFFFF ff\n0005 00\n");
    ASSERT_TRUE(image) << image.outcome().detail;
    EXPECT_EQ(image->toText(), "0005 A1\nFFFF FF\n");

    // Each bad text must fail with Status::Invalid and a detail naming the problem. Addresses
    // wider than four hex digits, a 0x prefix, a sign and bytes over FF are all refused.
    const std::pair<std::string, std::string> bad[] = {
        {"5\n", "line 1: expected ADDR BYTE"},
        {"1 2\n5 6 7\n", "line 2: expected ADDR BYTE"},
        {"10000 1\n", "address \"10000\""},
        {"0x5 1\n", "address \"0x5\""},
        {"-5 1\n", "address \"-5\""},
        {"5 100\n", "byte \"100\""},
        {"5 zz\n", "byte \"zz\""},
    };
    for (const auto& [text, message] : bad) {
        const auto refused = ParameterImage::fromText(text);
        EXPECT_FALSE(refused) << text;
        EXPECT_EQ(refused.outcome().status, Status::Invalid) << text;
        EXPECT_THAT(refused.outcome().detail, ::testing::HasSubstr(message)) << text;
    }
}

// One planning case: the image, the block size, the stop address and the runs expected from
// planRuns.
struct RunCase {
    const char* name;
    ParameterImage image;
    int blockSize;
    int stop;
    std::vector<ImageRun> runs;
};

// A run ends at a gap, at a block boundary or at the end of a full block. For 30..49 in 8-byte
// blocks, 30..31 end at boundary 32, 32..39 and 40..47 are full blocks, and 48..49 remain. With
// stop 6, the run at 5 still ends at its block boundary 8, so addresses 6 and 7 are written.
TEST(ImageWriteOutPlanTest, RunsStopAtGapsBlockBoundariesAndFullBlocks) {
    const RunCase cases[] = {
        {"5..9 in 8-byte blocks", contiguousImage(5, 5), 8, 10, {{5, {0, 1, 2}}, {8, {3, 4}}}},
        {"5..9 in 32-byte blocks", contiguousImage(5, 5), 32, 10, {{5, {0, 1, 2, 3, 4}}}},
        {"lone entry at 16", imageOf({{16, 0x5A}}), 8, 17, {{16, {0x5A}}}},
        {"gap splits a block", imageOf({{0, 1}, {1, 2}, {3, 4}}), 8, 4, {{0, {1, 2}}, {3, {4}}}},
        {"a full aligned block is one run",
         contiguousImage(8, 8),
         8,
         16,
         {{8, {0, 1, 2, 3, 4, 5, 6, 7}}}},
        {"20 bytes from 30 in 8-byte blocks",
         contiguousImage(30, 20),
         8,
         50,
         {{30, {0, 1}},
          {32, {2, 3, 4, 5, 6, 7, 8, 9}},
          {40, {10, 11, 12, 13, 14, 15, 16, 17}},
          {48, {18, 19}}}},
        {"entries at and past the stop are left out",
         imageOf({{2, 1}, {10, 2}, {11, 3}}),
         8,
         10,
         {{2, {1}}}},
        {"a run that starts below the stop ends at its block",
         contiguousImage(5, 5),
         8,
         6,
         {{5, {0, 1, 2}}}},
        {"negative addresses are never reached", imageOf({{-3, 1}, {0, 2}}), 8, 1, {{0, {2}}}},
        {"empty image", ParameterImage{}, 8, 1024, {}},
    };
    for (const RunCase& c : cases)
        EXPECT_EQ(ImageWriteOut::planRuns(c.image, c.blockSize, c.stop), c.runs) << c.name;
}

TEST(ImageWriteOutPlanTest, RejectsBlockSizesTheProtocolCannotCarry) {
    SimulatedBackend backend({});
    SharedWriteHandle target;
    // Both constructions must throw before any device is touched, so an empty backend and the
    // system clock are enough.
    FindDev dev(backend, systemClock(), target);
    // Block sizes 0 and 33 are refused. Sizes 8 and 32 are accepted elsewhere in these tests.
    EXPECT_THROW(ImageWriteOut(dev, 0, 10), std::invalid_argument);
    EXPECT_THROW(ImageWriteOut(dev, 33, 10), std::invalid_argument);
}

// A keyboard on the virtual device, selected as the write target, with a manual clock.
class ImageWriteOutTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: clock before backend, and target before dev.
    // That order makes the references passed here valid.
    ImageWriteOutTest()
        : backend({{0x3151, 0x2351, "Tavro_Quenra-Sel1", 0, 4096, true, false}}, clock),
          dev(backend, clock, target) {}

    void SetUp() override {
        ASSERT_TRUE(dev.OpenDevice(keyboard()));
        // Clears the frames and pauses that opening caused, so traces and pause lists start with
        // the write-out.
        backend.clearFrames();
        clock.clearPauses();
    }

    DeviceRecord& keyboard() { return dev.DeviceList[5]; }

    // Builds a fresh ImageWriteOut on each call. progress is not cleared between calls, so a test
    // that writes twice must clear it itself.
    ApplyResult writeOut(const ParameterImage& image, int blockSize, int stop,
                         const std::function<void()>& completion = {}) {
        return ImageWriteOut(dev, blockSize, stop)
            .run(
                image, [this](int percent) { progress.push_back(percent); }, completion);
    }

    // The frames the device received, in the text form of the trace fixtures.
    std::string trace() const {
        std::string text;
        for (const SimulatedFrame& f : backend.sentFrames(0)) {
            for (std::size_t i = 0; i < f.bytes.size(); ++i)
                text += formatText(i == 0 ? "%02X" : " %02X", f.bytes[i]);
            text += '\n';
        }
        return text;
    }

    ManualClock clock;
    SimulatedBackend backend;
    SharedWriteHandle target;
    FindDev dev;
    std::vector<int> progress;
};

TEST_F(ImageWriteOutTest, RunsAtFiveToNineGoOutAsTwoBlocksThenActivation) {
    const ApplyResult result = writeOut(imageFixture("runs-5-9.image"), 8, 10);
    EXPECT_TRUE(result.completed());
    // bytesWritten counts the five image bytes, not the frames or the activation.
    EXPECT_EQ(result.bytesWritten, 5);
    EXPECT_EQ(trace(), test::readTextFile(test::testDataDir() / "apply" / "runs-5-9.trace"));
    EXPECT_THAT(clock.pauses(), ElementsAre(2, 8, 2, 8, 5));
    EXPECT_THAT(progress, ElementsAre(60, 99, 100));
    const Bytes memory = backend.memory(0);
    EXPECT_EQ(Bytes(memory.begin() + 5, memory.begin() + 10),
              (Bytes{0xA1, 0xA2, 0xA3, 0xB1, 0xB2}));
    EXPECT_EQ(backend.activationCount(0), 1);
}

TEST_F(ImageWriteOutTest, LoneEntryAtSixteenCostsOneBlockAndNoFrameBelowIt) {
    writeOut(imageFixture("lone-16.image"), 8, 17);
    EXPECT_EQ(trace(), test::readTextFile(test::testDataDir() / "apply" / "lone-16.trace"));
    // With one run there is no intermediate share: the run shows as 99, and 100 follows
    // activation.
    EXPECT_THAT(progress, ElementsAre(99, 100));
}

TEST_F(ImageWriteOutTest, EmptyImageStillActivatesAndEndsAtHundred) {
    int completions = 0;
    const ApplyResult result = writeOut(ParameterImage{}, 8, 1024, [&] { ++completions; });
    EXPECT_TRUE(result.completed());
    EXPECT_EQ(backend.activationCount(0), 1);
    EXPECT_EQ(backend.sentFrames(0).size(), 2u);
    // Even with nothing to write, the completion runs once.
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(progress, ElementsAre(100));
}

TEST_F(ImageWriteOutTest, ProgressIsTheShareWrittenAfterEveryRun) {
    // 3 + 8 + 8 + 8 + 3 bytes: 10, 36, 63, 90, 100 percent, then 100 at the end.
    writeOut(contiguousImage(5, 30), 8, 35);
    // The rounding is integer: 3/30 gives 10, 11/30 gives 36, 19/30 gives 63 and 27/30 gives 90.
    // The last run's full share shows as 99 until activation ends.
    EXPECT_THAT(progress, ElementsAre(10, 36, 63, 90, 99, 100));
    // Entries beyond the stop count in the total but are not written: the percentage stays low.
    progress.clear();
    writeOut(imageOf({{0, 1}, {1, 2}, {100, 3}, {101, 4}}), 8, 50);
    // Two of the four entries lie below the stop, so the only run reports 2/4 = 50.
    EXPECT_THAT(progress, ElementsAre(50, 100));
}

TEST_F(ImageWriteOutTest, CompletionRunsAfterActivationAndBeforeTheFinalHundred) {
    std::size_t framesAtCompletion = 0;
    std::size_t progressAtCompletion = 0;
    writeOut(contiguousImage(0, 4), 8, 4, [&] {
        framesAtCompletion = backend.sentFrames(0).size();
        progressAtCompletion = progress.size();
        // The completion may write through the device itself. Its byte lands at 0x40.
        dev.WriteBlock(0x40, Bytes{9});
    });
    // The four staged bytes, commit and end make 6 frames, and activate and end make 2 more.
    EXPECT_EQ(framesAtCompletion, 4u + 2u + 2u); // block, then activate and end
    EXPECT_EQ(progressAtCompletion, 1u);
    EXPECT_THAT(progress, ElementsAre(99, 100));
    EXPECT_EQ(backend.memory(0)[0x40], 9);
}

TEST_F(ImageWriteOutTest, DevicePulledOutMidApplyEndsWithAnErrorInsteadOfHundred) {
    int frames = 0;
    // The second block's third byte never arrives: the device is gone.
    backend.setFaultHook(0, [&](const Bytes&) {
        // The first block takes 8 + 2 = 10 frames, so frame 13 is the third staged byte of the
        // second block.
        return ++frames == 10 + 3 ? FrameFate::Vanish : FrameFate::Accept;
    });
    const ApplyResult result = writeOut(contiguousImage(0, 24), 8, 24);
    EXPECT_EQ(result.status, Status::DeviceGone);
    // Only the first, completed block counts, and it is 8 of 24 bytes, hence the 33 percent.
    EXPECT_EQ(result.bytesWritten, 8);
    EXPECT_THAT(result.detail, ::testing::HasSubstr("removed"));
    EXPECT_THAT(progress, ElementsAre(33)); // the first block only, never 100
    EXPECT_EQ(backend.activationCount(0), 0);
    EXPECT_EQ(backend.sentFrames(0).size(), 10u + 2u); // nothing reaches the device after that
    // The frames of the interrupted block still went to the dead handle; no block after it did.
    EXPECT_THAT(clock.pauses(), ElementsAre(2, 8, 2, 8));
}

TEST_F(ImageWriteOutTest, HandleClosedByRemovalHandlingMidApplyEndsTheApply) {
    // Hot-plug handling closes the record's handles while the write-out runs.
    const ApplyResult result =
        ImageWriteOut(dev, 8, 32).run(contiguousImage(0, 32), [&](int percent) {
            progress.push_back(percent);
            // Once two of the four 8-byte blocks are done (50 percent), the record's connection is
            // closed from inside the progress callback.
            if (percent >= 50)
                keyboard().closeConnection();
        });
    EXPECT_EQ(result.status, Status::DeviceGone);
    EXPECT_THAT(progress, ElementsAre(25, 50));
    EXPECT_EQ(backend.activationCount(0), 0);
    // Only the two blocks before the close reached the device. The third block and the activation
    // never went out.
    EXPECT_EQ(backend.sentFrames(0).size(), 2u * (8u + 2u));
}

TEST_F(ImageWriteOutTest, DeviceThatRefusesFramesStillGetsEveryFrameButEndsAsAFailure) {
    // Every frame is refused, yet each one is still sent.
    backend.setFaultHook(0, [](const Bytes&) { return FrameFate::Refuse; });
    const ApplyResult result = writeOut(imageFixture("runs-5-9.image"), 8, 10);
    // Every frame goes out, but the write did not complete: never 100 %.
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.messageKey, messagekey::ApplyErr);
    // The 11 refused frames are 3 + 2 for the first block, 2 + 2 for the second and 2 for
    // activation.
    EXPECT_THAT(result.detail, ::testing::HasSubstr("refused 11 frames"));
    EXPECT_EQ(result.refusedFrames, 11);
    EXPECT_THAT(progress, ElementsAre(60, 99));
    EXPECT_EQ(trace(), test::readTextFile(test::testDataDir() / "apply" / "runs-5-9.trace"));
    // Refused frames leave device memory untouched.
    EXPECT_EQ(backend.memory(0)[5], 0);
}

TEST_F(ImageWriteOutTest, WithoutASelectedDeviceTheWriteOutRunsThroughQuietly) {
    // With no target, nothing is sent. The write-out still walks every run and reports full
    // progress.
    target.clear();
    const ApplyResult result = writeOut(contiguousImage(5, 5), 8, 10);
    EXPECT_TRUE(result.completed());
    EXPECT_THAT(progress, ElementsAre(60, 99, 100));
    EXPECT_THAT(backend.frames(), IsEmpty());
}

TEST_F(ImageWriteOutTest, StatusOfAnEarlierVanishingDoesNotLeakIntoTheNextApply) {
    backend.setFaultHook(0, [](const Bytes&) { return FrameFate::Vanish; });
    EXPECT_EQ(writeOut(contiguousImage(0, 8), 8, 8).status, Status::DeviceGone);
    // Removes the fault hook, re-attaches device 0 and reopens it for the second apply.
    backend.setFaultHook(0, nullptr);
    backend.plug(0);
    ASSERT_TRUE(dev.OpenDevice(keyboard()));
    // A fresh write-out completes, so DeviceGone from the previous one is not carried over.
    EXPECT_TRUE(writeOut(contiguousImage(0, 8), 8, 8).completed());
}

} // namespace
} // namespace varnix
