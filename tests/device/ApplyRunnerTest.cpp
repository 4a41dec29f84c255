// SPDX-License-Identifier: GPL-3.0-or-later
// The apply worker: a writer on its own thread, progress to a callback, one final result.
#include "device/ApplyRunner.h"

#include "device/KeyboardWriter.h"
#include "device/SimulatedBackend.h"

#include <condition_variable>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace varnix {
namespace {

using ::testing::ElementsAre;

// Collects what the worker reports, the way a window would receive it.
struct Receiver {
    // Guards every field below, because the callbacks run on the worker thread while the test
    // thread reads the fields after wait() returns.
    std::mutex mutex;
    std::vector<int> progress;
    std::vector<std::thread::id> progressThreads;
    std::vector<ApplyResult> results;
    std::thread::id finishedThread;

    // The lambda captures this, so the Receiver must outlive every call the runner makes. Each
    // call records its thread id, so a test can check that no report came from the test's own
    // thread.
    ProgressCallback onProgress() {
        return [this](int percent) {
            std::lock_guard lock(mutex);
            progress.push_back(percent);
            progressThreads.push_back(std::this_thread::get_id());
        };
    }
    // Keeps every result rather than just the last, so a test can assert that exactly one arrived.
    // finishedThread holds the thread of the latest call only.
    ApplyRunner::FinishedCallback onFinished() {
        return [this](const ApplyResult& result) {
            std::lock_guard lock(mutex);
            results.push_back(result);
            finishedThread = std::this_thread::get_id();
        };
    }
};

// Five bytes at addresses 5..9 in 8-byte blocks form two runs: 5..7 (3 bytes) and 8..9. The first
// run reports 3 of 5 = 60. The second reaches the whole image but shows as 99 until activation
// finishes, and only then is 100 reported.
TEST(ApplyRunnerTest, RunsTheWriterOnAWorkerAndReportsProgressThenTheResult) {
    ManualClock clock;
    SimulatedBackend backend({{0x3151, 0x2351, "Tavro_Quenra-Sel1", 0, 4096, true, false}}, clock);
    SharedWriteHandle target;
    FindDev dev(backend, clock, target);
    // Row 5 of the built-in catalogue is this keyboard. Opening it also makes it the shared write
    // target that the writer sends to.
    ASSERT_TRUE(dev.OpenDevice(dev.DeviceList[5]));
    // Drops the pauses that opening the device took, so the pause list checked below starts with
    // the writer's own.
    clock.clearPauses();

    ParameterImage image;
    for (int address = 5; address <= 9; ++address)
        image.add(address, 0x77);
    KeyboardWriter writer(dev, image);
    Receiver receiver;
    // Built without a second argument, the runner pauses ApplyCloseDelayMs before it delivers the
    // result. That pause is the last one in the expected list.
    ApplyRunner runner(clock);
    ASSERT_TRUE(runner.start(writer, receiver.onProgress(), receiver.onFinished()));
    // Blocks until the worker has ended. The result it returns is the one the finished callback
    // also received.
    const ApplyResult result = runner.wait();

    EXPECT_TRUE(result.completed());
    EXPECT_FALSE(runner.running());
    EXPECT_THAT(receiver.progress, ElementsAre(60, 99, 100));
    ASSERT_EQ(receiver.results.size(), 1u);
    EXPECT_TRUE(receiver.results[0].completed());
    // Every progress report must have come from the worker, not from the test thread.
    for (std::thread::id id : receiver.progressThreads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_NE(receiver.finishedThread, std::this_thread::get_id());
    // The writer's pauses, then the pause before the result closes the progress window.
    EXPECT_THAT(clock.pauses(), ElementsAre(2, 8, 2, 8, 5, ApplyCloseDelayMs));
    // The last image address reached the memory of backend device 0.
    EXPECT_EQ(backend.memory(0)[9], 0x77);
}

TEST(ApplyRunnerTest, RefusesASecondStartWhileAnApplyRunsAndAcceptsOneAfterIt) {
    ManualClock clock;
    ApplyRunner runner(clock);
    // The promise keeps the first job running until the test releases it. It is shared because the
    // job lambda holds its own copy of the future.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The second argument is an empty progress callback, and no finished callback is given.
    ASSERT_TRUE(runner.start(
        [released](const ProgressCallback&) {
            released.wait();
            return ApplyResult{};
        },
        {}));
    EXPECT_TRUE(runner.running());
    // While the first job runs, a second start is refused and its job never executes.
    EXPECT_FALSE(runner.start([](const ProgressCallback&) { return ApplyResult{}; }, {}));
    release.set_value();
    // wait() returns once the job is released, and after that the runner accepts a new start.
    EXPECT_TRUE(runner.wait().completed());

    // A failed result is passed through with its status intact.
    ASSERT_TRUE(runner.start(
        [](const ProgressCallback&) { return ApplyResult::failed(Status::TooLarge, "too large"); },
        {}));
    EXPECT_EQ(runner.wait().status, Status::TooLarge);
}

TEST(ApplyRunnerTest, WriterThatThrowsEndsWithAFailedResult) {
    ManualClock clock;
    Receiver receiver;
    ApplyRunner runner(clock);
    // The exception escapes the job itself, and the runner turns it into Status::Failed with
    // what() as the detail.
    runner.start([](const ProgressCallback&) -> ApplyResult { throw std::runtime_error("boom"); },
                 receiver.onProgress(), receiver.onFinished());
    const ApplyResult result = runner.wait();
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.detail, "boom");
    // Even a throwing job yields exactly one finished callback.
    ASSERT_EQ(receiver.results.size(), 1u);
    EXPECT_EQ(receiver.results[0].status, Status::Failed);
}

TEST(ApplyRunnerTest, FinishedCallbackMayStartTheNextApply) {
    ManualClock clock;
    // A close delay of 0 lets the chain of starts run without waiting on the clock.
    ApplyRunner runner(clock, 0);
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    auto job = [](const ProgressCallback& progress) {
        progress(100);
        return ApplyResult{};
    };
    auto onFinished = [&](const ApplyResult&) {
        std::lock_guard lock(mutex);
        ++finished;
        done.notify_all();
    };
    // Inside the finished callback, the runner must already report that it is not running. If it
    // still did, the nested start would be refused.
    ASSERT_TRUE(runner.start(job, {}, [&](const ApplyResult& result) {
        EXPECT_FALSE(runner.running());
        EXPECT_TRUE(runner.start(job, {}, onFinished));
        // This call counts the first job. The nested job's own callback brings finished to 2.
        onFinished(result);
    }));
    std::unique_lock lock(mutex);
    // The 10-second bound makes a deadlock between the callback and start fail the test instead of
    // hanging it.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return finished == 2; }));
    // Releases the lock before joining, so wait() never blocks while holding the mutex that the
    // callbacks take.
    lock.unlock();
    // Joins the worker of the job started inside the callback.
    runner.wait();
}

TEST(ApplyRunnerTest, DestroyingTheRunnerWaitsForTheWorker) {
    ManualClock clock;
    std::atomic<bool> ended{false};
    {
        ApplyRunner runner(clock);
        runner.start(
            [&](const ProgressCallback&) {
                // A real sleep, not the ManualClock. ended can only be true at the check below if
                // the runner's destructor waited for the worker.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ended = true;
                return ApplyResult{};
            },
            {});
    }
    EXPECT_TRUE(ended);
}

} // namespace
} // namespace varnix

namespace varnix {
namespace {

// A clock whose first pause holds the worker until the test lets it go on, so that something can
// happen in the middle of an apply.
class GateClock final : public Clock {
public:
    // Each reading returns one more than the previous one, starting at 0, so time always moves
    // forward.
    std::uint64_t nowMs() override { return now_.fetch_add(1); }
    // Only the first sleep blocks. paused_ stays true afterwards, so every later sleep returns at
    // once.
    void sleepMs(int) override {
        std::unique_lock lock(mutex_);
        if (paused_)
            return;
        paused_ = true;
        changed_.notify_all();
        // Holds the worker here until release(). If release() came first, the predicate is already
        // true and the first sleep returns at once.
        changed_.wait(lock, [this] { return released_; });
    }
    // Returns once the worker has entered its first sleep.
    void waitUntilPaused() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return paused_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::atomic<std::uint64_t> now_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool released_ = false;
};

TEST(PinnedWriteTargetTest, AKeyboardPluggedInDuringAnApplyGetsNoneOfItsFrames) {
    constexpr std::size_t FirstKeyboardRow = 5;  // "Tavro_Quenra-Sel1" of the built-in table
    constexpr std::size_t SecondKeyboardRow = 6; // "Tavro_Quenra-Sel2"
    GateClock clock;
    SimulatedBackend backend({{0x3151, 0x2351, "Tavro_Quenra-Sel1", 0, 4096, true, false},
                              {0x3151, 0x2351, "Tavro_Quenra-Sel2", 0, 4096, false, false}},
                             clock);
    SharedWriteHandle target;
    // Both FindDev objects share one SharedWriteHandle, so opening a device through either of them
    // changes the target that the other sees.
    FindDev catalogue(backend, clock, target);  // opens the devices as they arrive
    FindDev pageDevice(backend, clock, target); // the keyboard page's device object
    ASSERT_TRUE(catalogue.OpenDevice(catalogue.DeviceList[FirstKeyboardRow]));
    ParameterImage image;
    for (int address = 0; address < 40; ++address)
        image.add(address, static_cast<std::uint8_t>(0x80 + address));
    // The writer is given pageDevice, which opens nothing itself, so its frames go wherever the
    // shared target pointed when the apply began.
    KeyboardWriter writer(pageDevice, image);

    Receiver receiver;
    // A close delay of 0 keeps any close-delay sleep from being the first sleep, so the gate
    // closes inside the writer.
    ApplyRunner runner(clock, 0);
    ASSERT_TRUE(runner.start(writer, receiver.onProgress()));
    clock.waitUntilPaused(); // the first block is staged, its commit not sent yet
    // Attaches the second keyboard to the bus while the worker is held in the gate.
    backend.plug(1);
    ASSERT_TRUE(catalogue.OpenDevice(catalogue.DeviceList[SecondKeyboardRow]));
    // Opening a keyboard makes it the process-wide target ...
    ASSERT_EQ(target.get(), catalogue.DeviceList[SecondKeyboardRow].WriteHandle);
    clock.release();
    const ApplyResult result = runner.wait();

    // ... but the apply stays with the keyboard it started on.
    EXPECT_TRUE(result.completed()) << result.detail;
    EXPECT_EQ(receiver.progress.back(), 100);
    // The second keyboard got no frame even though it became the target in the middle of the
    // apply.
    EXPECT_TRUE(backend.sentFrames(1).empty());
    // Five blocks of eight: eight stage frames, commit and end each; then activate and end.
    EXPECT_EQ(backend.sentFrames(0).size(), 5u * (8 + 2) + 2);
    const std::vector<std::uint8_t> memory = backend.memory(0);
    for (int address = 0; address < 40; ++address)
        EXPECT_EQ(memory[static_cast<std::size_t>(address)], 0x80 + address) << address;
    // Activation happened once, and only on the keyboard where the apply started.
    EXPECT_EQ(backend.activationCount(0), 1);
    EXPECT_EQ(backend.activationCount(1), 0);
}

} // namespace
} // namespace varnix
