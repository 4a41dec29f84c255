// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual device itself: scenario files, plugging, input reports and injected faults.
#include "device/SimulatedBackend.h"

#include "device/FindDev.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace varnix {
namespace {

using ::testing::HasSubstr;

// vid 12625 is 0x3151. When the keys are omitted, a device starts at base address 0 with 16384
// bytes of memory, plugged in and not write-first.
TEST(ScenarioTest, ReadsDevicesWithDefaults) {
    const auto setups = parseScenario(R"({"devices": [
        {"vid": 12625, "pid": 5185, "product": "M"},
        {"vid": 1, "pid": 2, "base_address": 256, "memory_size": 1024, "plugged": false,
         "write_first": true}]})");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].vid, 0x3151);
    EXPECT_EQ(setups[0].baseAddress, 0);
    EXPECT_EQ(setups[0].memorySize, 16384);
    EXPECT_TRUE(setups[0].plugged);
    EXPECT_FALSE(setups[0].writeFirst);
    EXPECT_EQ(setups[1].baseAddress, 256);
    EXPECT_FALSE(setups[1].plugged);
    EXPECT_TRUE(setups[1].writeFirst);
}

// Each pair is a scenario text and a piece of the message its ScenarioError must contain. A
// negative or fractional after_frames gets the same range message, and "unplug" also requires
// after_frames of at least 1.
TEST(ScenarioTest, RejectsBadScenariosWithAReadableReason) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"devices": [)", "not valid JSON"},
        {R"({"devices": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"devices": [{"vid": 1, "pid": 2, "colour": "red"}]})", "unknown key \"colour\""},
        {R"({"devices": [{"vid": "1", "pid": 2}]})", "\"vid\" must be an integer"},
        {R"({"devices": [{"vid": 70000, "pid": 2}]})", "between 0 and 65535"},
        {R"({"devices": [{"pid": 2}]})", "needs \"vid\" and \"pid\""},
        {R"({"devices": [{"vid": 1, "pid": 2, "plugged": 1}]})", "must be true or false"},
        {R"({"devices": [{"vid": 1, "pid": 2, "memory_size": 0}]})", "memory_size"},
        {R"({"devices": 3})", "\"devices\" array"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": "refuse"}]})",
         "\"fault\" must be an object"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"after_frames": 3}}]})", "needs \"then\""},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "explode"}}]})",
         "\"then\" must be"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "drop", "after_frames": -1}}]})",
         "between 0 and 1000000"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "drop", "after_frames": 1.5}}]})",
         "between 0 and 1000000"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "unplug"}}]})",
         "\"unplug\" needs \"after_frames\" of 1 or more"},
        {R"({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "drop", "when": 1}}]})",
         "unknown key \"when\" in \"fault\""},
        {R"({"devices": [{"vid": 1, "pid": 2, "memory_file": ""}]})", "must be a file name"},
        {R"({"devices": [{"vid": 1, "pid": 2, "memory_file": 3}]})", "must be a file name"},
        {R"({"devices": [{"vid": 1, "pid": 2, "frame_delay_ms": 5000}]})", "between 0 and 1000"},
        {R"([])", "JSON object"},
    };
    // Any exception other than ScenarioError escapes the loop and fails the test. Accepting an
    // input counts as a failure too.
    for (const auto& [json, reason] : cases) {
        try {
            parseScenario(json);
            ADD_FAILURE() << "accepted: " << json;
        } catch (const ScenarioError& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason)) << json;
        }
    }
}

// The shipped demo has three devices. With the catalogue loaded, the connected rows must cover
// types 1, 2 and 3.
TEST(ScenarioTest, ShippedDemoScenarioMatchesTheShippedCatalogue) {
    const auto setups = loadScenarioFile(test::sourceResDir() / "sim" / "demo.json");
    ASSERT_EQ(setups.size(), 3u);
    ManualClock clock;
    SimulatedBackend backend(setups, clock);
    SharedWriteHandle target;
    FindDev dev(backend, clock, target);
    // Only the zip is copied into a temporary resource tree, so the catalogue is loaded from a
    // throwaway folder.
    test::TempDir res;
    std::filesystem::create_directories(res.path() / "Home" / "Icons");
    std::filesystem::copy_file(test::sourceResDir() / "Home" / "Icons" / "Ndevice.zip",
                               res.path() / "Home" / "Icons" / "Ndevice.zip");
    test::DiagnosticCapture quiet;
    dev.LoadCatalogue(res.path());
    dev.OpenCatalogueDevices();
    std::set<int> types;
    for (const DeviceRecord& record : dev.DeviceList)
        if (record.Connected)
            types.insert(record.DevType);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
    // The debug channel must hold only the unzip notice. A line about any catalogue entry would
    // break the equality.
    EXPECT_EQ(quiet.debug(), "Start Unzip...\n"); // and no problem with an entry
}

// A relative memory_file is resolved against the scenario's folder. A frame_delay_ms of 3 makes
// each frame advance the clock by 3 ms, so two frames cost 6 ms.
TEST(ScenarioTest, AMemoryFileKeepsWhatTheLastActivationLeftForTheNextRun) {
    test::TempDir folder;
    test::writeTextFile(folder / "scenario.json", R"({"devices": [
        {"vid": 12625, "pid": 5185, "memory_size": 64, "memory_file": "mouse.mem",
         "frame_delay_ms": 3}]})");
    const auto setups = loadScenarioFile(folder / "scenario.json");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].memoryFile, folder.path() / "mouse.mem");
    EXPECT_EQ(setups[0].frameDelayMs, 3);
    {
        ManualClock clock;
        SimulatedBackend backend(setups, clock);
        HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
        ASSERT_TRUE(write);
        const std::uint64_t before = clock.nowMs();
        write->sendFeatureReport(std::vector<std::uint8_t>{7, 0x18, 0x03, 0, 0x10, 0, 0xAB, 0});
        write->sendFeatureReport(std::vector<std::uint8_t>{7, 0x18, 0x09, 0, 0x10, 0, 0, 0});
        // Shows that the delay is spent on the backend's clock for each frame sent.
        EXPECT_EQ(clock.nowMs() - before, 6u); // every frame takes its delay
        // Committed but not activated: not kept yet.
        EXPECT_FALSE(std::filesystem::exists(folder / "mouse.mem"));
        // The activation frame is what makes the memory file appear. After the block ends it must
        // hold exactly memory_size (64) bytes.
        write->sendFeatureReport(std::vector<std::uint8_t>{7, 0x18, 0x10, 0, 0, 0, 0, 0});
    }
    ASSERT_EQ(std::filesystem::file_size(folder / "mouse.mem"), 64u);
    // A new backend built from the same setups loads the file, so the byte written at 0x10 is
    // back.
    SimulatedBackend again(setups);
    EXPECT_EQ(again.memory(0)[0x10], 0xAB);
    // A file of another size is not this device's memory.
    test::writeTextFile(folder / "mouse.mem", "short");
    // A file whose size differs from memory_size is not loaded, and memory starts as 64 zero
    // bytes.
    EXPECT_EQ(SimulatedBackend(setups).memory(0), std::vector<std::uint8_t>(64, 0));
}

// The hex input is stored as bytes. "profile" is 1-based in the scenario but 0-based in the step:
// 3 is stored as 2.
TEST(ScenarioScriptTest, ReadsEveryKindOfStep) {
    using Action = SimulatedScriptStep::Action;
    const auto setups = parseScenario(R"({"devices": [{"vid": 1, "pid": 2, "script": [
        {"after_ms": 0, "input": "06 f3 82 00"},
        {"after_ms": 200, "profile": 3},
        {"after_ms": 200, "unplug": true},
        {"after_ms": 600, "plug": true}]}]})");
    ASSERT_EQ(setups.size(), 1u);
    const std::vector<SimulatedScriptStep> expected{
        {0, Action::Input, {0x06, 0xF3, 0x82, 0x00}, 0},
        {200, Action::Profile, {}, 2},
        {200, Action::Unplug, {}, 0},
        {600, Action::Plug, {}, 0},
    };
    EXPECT_EQ(setups[0].script, expected);
    EXPECT_TRUE(parseScenario(R"({"devices": [{"vid": 1, "pid": 2}]})")[0].script.empty());
}

TEST(ScenarioScriptTest, RejectsBadScriptsWithAReadableReason) {
    // "06" followed by 64 copies of " 00" gives 65 bytes, one more than the limit.
    std::string tooLong; // 65 bytes
    for (int i = 0; i < 65; ++i)
        tooLong += i == 0 ? "06" : " 00";
    // Messages name the device index and, for steps, the step index. after_ms must be an integer
    // from 0 to 3600000 and must not decrease from step to step. Each step has exactly one action;
    // plug and unplug only accept true; profile runs from 1 to 4; input is space-separated
    // two-digit hex bytes, 1 to 64 of them.
    const std::pair<std::string, std::string> cases[] = {
        {R"("script": {"after_ms": 0})", "device 0: \"script\" must be an array of steps"},
        {R"("script": [3])", "device 0: script step 0 is not an object"},
        {R"("script": [{"plug": true}])", "device 0: script step 0 needs \"after_ms\""},
        {R"("script": [{"after_ms": -1, "plug": true}])", "\"after_ms\" must be between 0 and"},
        {R"("script": [{"after_ms": 3600001, "plug": true}])", "between 0 and 3600000"},
        {R"("script": [{"after_ms": 1.5, "plug": true}])", "\"after_ms\" must be between"},
        {R"("script": [{"after_ms": "1", "plug": true}])", "\"after_ms\" must be between"},
        {R"("script": [{"after_ms": 5}])",
         "script step 0 needs exactly one of \"input\", \"unplug\", \"plug\" or \"profile\""},
        {R"("script": [{"after_ms": 5, "plug": true, "unplug": true}])", "needs exactly one of"},
        {R"("script": [{"after_ms": 5, "plug": true}, {"after_ms": 4, "unplug": true}])",
         "device 0: script step 1: \"after_ms\" must not be less than the step before"},
        {R"("script": [{"after_ms": 5, "plug": false}])", "script step 0: \"plug\" must be true"},
        {R"("script": [{"after_ms": 5, "unplug": 1}])", "\"unplug\" must be true"},
        {R"("script": [{"after_ms": 5, "profile": 0}])", "\"profile\" must be between 1 and 4"},
        {R"("script": [{"after_ms": 5, "profile": 5}])", "\"profile\" must be between 1 and 4"},
        {R"("script": [{"after_ms": 5, "input": ""}])", "\"input\" must be 1 to 64 hex bytes"},
        {R"("script": [{"after_ms": 5, "input": "6 F3"}])", "hex bytes such as"},
        {R"("script": [{"after_ms": 5, "input": "06F3"}])", "hex bytes such as"},
        {R"("script": [{"after_ms": 5, "input": "06 G3"}])", "hex bytes such as"},
        {R"("script": [{"after_ms": 5, "input": 6}])", "hex bytes such as"},
        {R"("script": [{"after_ms": 5, "input": ")" + tooLong + R"("}])", "1 to 64 hex bytes"},
        {R"("script": [{"after_ms": 5, "plug": true, "when": 1}])",
         "script step 0: unknown key \"when\""},
    };
    for (const auto& [script, reason] : cases) {
        // Each script fragment is spliced into one device object with vid 1 and pid 2, so every
        // message refers to device 0.
        const std::string json = R"({"devices": [{"vid": 1, "pid": 2, )" + script + "}]}";
        try {
            parseScenario(json);
            ADD_FAILURE() << "accepted: " << json;
        } catch (const ScenarioError& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason)) << json;
        }
    }
    // 64 bytes are the longest report taken.
    const std::string longest = tooLong.substr(0, tooLong.size() - 3);
    const auto setups =
        parseScenario(R"({"devices": [{"vid": 1, "pid": 2, "script": [{"after_ms": 0, "input": ")" +
                      longest + R"("}]}]})");
    EXPECT_EQ(setups[0].script[0].report.size(), 64u);
}

// The script runs on the backend's own thread, and waitForScript blocks until it has finished. Its
// sleeps advance the ManualClock, so the clock reaches at least 150.
TEST(ScenarioScriptTest, InputReportsAndProfilesReachTheDeviceInTheirOrder) {
    ManualClock clock;
    VirtualDeviceSetup setup{0x3151, 0x1441, "M", 0, 2048, true, false};
    setup.script = {{100, SimulatedScriptStep::Action::Input, {6, 0xF6, 0x82}, 0},
                    {150, SimulatedScriptStep::Action::Profile, {}, 2},
                    {150, SimulatedScriptStep::Action::Input, {6, 0xF5, 0x01}, 0}};
    SimulatedBackend backend({setup}, clock);
    backend.waitForScript();
    EXPECT_GE(clock.nowMs(), 150u); // the script slept on the backend's clock
    HidHandlePtr read = backend.open(backend.readPath(0), HidAccess::Read);
    std::array<std::uint8_t, 64> report{};
    // Reports are queued in script order and read back one by one. With a time-out of 0, an empty
    // queue returns 0 at once.
    ASSERT_EQ(read->readInputReport(report, 0), 3);
    EXPECT_EQ(report[1], 0xF6);
    ASSERT_EQ(read->readInputReport(report, 0), 3);
    EXPECT_EQ(report[1], 0xF5);
    EXPECT_EQ(read->readInputReport(report, 0), 0);
    // The feature read that follows a profile key names the profile in bits 2..3 of byte 6.
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    // Byte 0 is the report id 7; the other bytes start at zero.
    std::array<std::uint8_t, 8> feature{7};
    ASSERT_EQ(write->getFeatureReport(feature), 8);
    // The profile step's value 2 (profile 3 in a scenario) shows up as 2 << 2 = 8.
    EXPECT_EQ(feature[6], 2 << 2);
}

// A manual clock whose sleeps wait until the test lets time run, so that a script does not start
// before the test watches it.
class HeldClock final : public Clock {
public:
    // Locked because the script thread and the plug observer both read the time.
    std::uint64_t nowMs() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // Each sleep first waits for run(). After that it adds its milliseconds at once, with no real
    // waiting.
    void sleepMs(int ms) override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return running_; });
        now_ += static_cast<std::uint64_t>(ms);
    }
    // The flag is set under the lock and the waiters are notified afterwards, so a sleeper that
    // checks the predicate cannot miss the release.
    void run() {
        {
            std::lock_guard lock(mutex_);
            running_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t now_ = 0;
    bool running_ = false;
};

// The keyboard is device 0 and the mouse device 1, in the order given to the backend. The mouse's
// input at 500 falls between its unplug and its plug.
TEST(ScenarioScriptTest, UnplugsAndPlugsAtTheirTimesAndLosesReportsMeanwhile) {
    using Action = SimulatedScriptStep::Action;
    HeldClock clock;
    VirtualDeviceSetup mouse{0x3151, 0x1441, "M", 0, 2048, true, false};
    mouse.script = {{400, Action::Unplug, {}, 0},
                    {500, Action::Input, {6, 0xF6, 0x82}, 0},
                    {600, Action::Plug, {}, 0}};
    VirtualDeviceSetup keyboard{0x3151, 0x2351, "K", 0, 2048, true, false};
    keyboard.script = {{400, Action::Unplug, {}, 0}};
    SimulatedBackend backend({keyboard, mouse}, clock);
    std::mutex mutex;
    std::vector<std::tuple<std::uint64_t, int, bool>> seen; // time, device, arrived
    // Records every plug change with the held clock's time. The observer must be set before the
    // clock runs, and HeldClock guarantees that.
    backend.setPlugObserver([&](int device, const std::string&, bool arrived) {
        std::lock_guard lock(mutex);
        seen.emplace_back(clock.nowMs(), device, arrived);
    });
    // Releases the script thread, which was held in its first sleep.
    clock.run();
    backend.waitForScript();
    // seen and mutex are declared after backend and so are destroyed first. The observer is
    // cleared so the backend never calls into them.
    backend.setPlugObserver(nullptr);
    // Steps of one time run in device order; each change is told for both collections.
    const std::vector<std::tuple<std::uint64_t, int, bool>> expected{
        {400, 0, false}, {400, 0, false}, {400, 1, false},
        {400, 1, false}, {600, 1, true},  {600, 1, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(backend.isPlugged(0));
    EXPECT_TRUE(backend.isPlugged(1));
    HidHandlePtr read = backend.open(backend.readPath(1), HidAccess::Read);
    std::array<std::uint8_t, 64> report{};
    // The report injected while the mouse was out was not queued, so the read finds nothing.
    EXPECT_EQ(read->readInputReport(report, 0), 0); // the report came while it was out
}

// A step an hour away on the real clock. Destroying the backend must wake and stop the waiting
// script without running its unplug.
TEST(ScenarioScriptTest, TheBackendStopsAScriptThatIsStillWaiting) {
    VirtualDeviceSetup setup{0x3151, 0x1441, "M", 0, 2048, true, false};
    setup.script = {{3600000, SimulatedScriptStep::Action::Unplug, {}, 0}};
    bool removed = false;
    {
        SimulatedBackend backend({setup}); // the real clock: an hour away
        backend.setPlugObserver([&](int, const std::string&, bool) { removed = true; });
        EXPECT_TRUE(backend.isPlugged(0));
    } // returns at once, or the test times out
    EXPECT_FALSE(removed);
}

class SimulatedDeviceTest : public ::testing::Test {
protected:
    // clock is declared before backend, so it is built first and can be handed to backend's
    // constructor.
    SimulatedDeviceTest() : backend({{0x3151, 0x1441, "M", 0, 2048, true, false}}, clock) {}
    ManualClock clock;
    SimulatedBackend backend;
};

TEST_F(SimulatedDeviceTest, UnplugKillsOldHandlesAndReplugNeedsANewOpen) {
    std::vector<std::pair<std::string, bool>> events;
    backend.setPlugObserver(
        [&](int, const std::string& path, bool arrived) { events.emplace_back(path, arrived); });
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    ASSERT_TRUE(write);
    const std::vector<std::uint8_t> frame{7, 0x18, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(write->sendFeatureReport(frame));

    backend.unplug(0);
    // The device lists nothing while unplugged and refuses to open. Its two collections come back
    // on plug.
    EXPECT_TRUE(backend.enumerate().empty());
    EXPECT_FALSE(write->sendFeatureReport(frame));
    EXPECT_EQ(backend.open(backend.writePath(0), HidAccess::Write), nullptr);

    backend.plug(0);
    EXPECT_EQ(backend.enumerate().size(), 2u);
    EXPECT_FALSE(write->sendFeatureReport(frame)); // handles do not survive a replug
    EXPECT_TRUE(backend.open(backend.writePath(0), HidAccess::Write)->sendFeatureReport(frame));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[0].second);
    EXPECT_TRUE(events[3].second);
    // Paths carry the vid and pid in lowercase hex.
    EXPECT_THAT(events[0].first, HasSubstr("vid_3151&pid_1441"));
}

TEST_F(SimulatedDeviceTest, InputReportsReachTheReadCollection) {
    HidHandlePtr read = backend.open(backend.readPath(0), HidAccess::Read);
    std::array<std::uint8_t, 8> report{};
    // A 1 ms time-out with nothing queued returns 0.
    EXPECT_EQ(read->readInputReport(report, 1), 0); // time-out
    // The producer injects while the reader is already blocked in its 2000 ms wait, so the read
    // returns the report's 3 bytes.
    std::thread producer([&] { backend.injectInputReport(0, {6, 0xF3, 0x82}); });
    EXPECT_EQ(read->readInputReport(report, 2000), 3);
    producer.join();
    EXPECT_EQ(report[1], 0xF3);
    backend.unplug(0);
    // Unplugging wakes a blocked read at once with -1 instead of letting the time-out run out.
    EXPECT_EQ(read->readInputReport(report, 2000), -1); // wakes at once on removal
}

TEST_F(SimulatedDeviceTest, DeviceVanishingMidWriteFailsTheRestOfTheFrames) {
    SharedWriteHandle target;
    FindDev dev(backend, clock, target);
    int frames = 0;
    // The third frame makes the device vanish. The hook's counter then shows how many frames were
    // attempted.
    backend.setFaultHook(0, [&](const std::vector<std::uint8_t>&) {
        return ++frames == 3 ? FrameFate::Vanish : FrameFate::Accept;
    });
    target.set(backend.open(backend.writePath(0), HidAccess::Write));
    // The write goes through FindDev to the shared target handle. Once the device is gone, every
    // later frame fails.
    dev.WriteBlock(0x10, std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_FALSE(backend.isPlugged(0));
    EXPECT_EQ(backend.sentFrames(0).size(), 2u);
    // The block never reached memory, so address 0x10 stays zero.
    EXPECT_EQ(backend.memory(0)[0x10], 0); // never committed
}

TEST_F(SimulatedDeviceTest, DroppedFramesAreAcknowledgedButIgnored) {
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Drop; });
    // A dropped frame still reports success to the sender, but the device takes no activation from
    // it.
    EXPECT_TRUE(write->sendFeatureReport(std::vector<std::uint8_t>{7, 0x18, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(backend.activationCount(0), 0);
}

// A memory "activate" frame: the device counts each one it takes.
const std::vector<std::uint8_t> Activate{
    frame::ReportId, frame::MemoryCommand, frame::OpActivate, 0, 0, 0, 0, 0};

// A scenario's fault, frame by frame: what each send returns, what the device keeps, and whether
// it is still there.
TEST(ScenarioFaultTest, EachFaultStartsAfterItsFramesAndVanishingHappensOnce) {
    using Action = SimulatedFault::Action;
    const auto setups = parseScenario(R"({"devices": [
        {"vid": 12625, "pid": 5185, "fault": {"after_frames": 2, "then": "vanish"}}]})");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].fault, (SimulatedFault{Action::Vanish, 2}));

    struct Case {
        Action action;
        std::vector<HidSendResult> sends; // of five frames
        int accepted;                     // frames the device took
        bool pluggedAfter;
    };
    using R = HidSendResult;
    // With the fault set after 2 frames, the device takes the first two activations in every case.
    // Refuse then refuses and stays plugged; Drop reports Sent but keeps nothing; Vanish and
    // Unplug return Gone and leave the device out, with a single removal notice.
    const Case cases[] = {
        {Action::Refuse, {R::Sent, R::Sent, R::Refused, R::Refused, R::Refused}, 2, true},
        {Action::Drop, {R::Sent, R::Sent, R::Sent, R::Sent, R::Sent}, 2, true},
        {Action::Vanish, {R::Sent, R::Sent, R::Gone, R::Gone, R::Gone}, 2, false},
        {Action::Unplug, {R::Sent, R::Sent, R::Gone, R::Gone, R::Gone}, 2, false},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        VirtualDeviceSetup setup{0x3151, 0x1441, "M", 0, 2048, true, false};
        setup.fault = SimulatedFault{c.action, 2};
        SimulatedBackend backend({setup}, clock);
        std::vector<bool> removals;
        backend.setPlugObserver(
            [&](int, const std::string&, bool arrived) { removals.push_back(!arrived); });
        HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
        std::vector<HidSendResult> sends;
        for (int n = 0; n < 5; ++n)
            sends.push_back(write->sendFeature(Activate));
        // The action's number is only a label for failure messages.
        const int index = static_cast<int>(c.action);
        EXPECT_EQ(sends, c.sends) << index;
        EXPECT_EQ(backend.activationCount(0), c.accepted) << index;
        EXPECT_EQ(backend.isPlugged(0), c.pluggedAfter) << index;
        EXPECT_EQ(removals.size(), c.pluggedAfter ? 0u : 1u) << index;
        if (c.pluggedAfter)
            continue;
        // Plugged in again, the device works: the pull happened once.
        backend.plug(0);
        HidHandlePtr again = backend.open(backend.writePath(0), HidAccess::Write);
        EXPECT_EQ(again->sendFeature(Activate), HidSendResult::Sent) << index;
        EXPECT_EQ(backend.activationCount(0), c.accepted + 1) << index;
    }
}

// A test's own hook wins over the scenario's fault.
TEST(ScenarioFaultTest, AFaultHookTakesOverFromTheScenario) {
    ManualClock clock;
    VirtualDeviceSetup setup{0x3151, 0x1441, "M", 0, 2048, true, false};
    // A Refuse fault from frame 0 would refuse the very first send. The hook set below overrides
    // it, so the send goes through.
    setup.fault = SimulatedFault{SimulatedFault::Action::Refuse, 0};
    SimulatedBackend backend({setup}, clock);
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Accept; });
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    EXPECT_EQ(write->sendFeature(std::vector<std::uint8_t>{7, 0x18, 0, 0, 0, 0, 0, 0}),
              HidSendResult::Sent);
}

} // namespace
} // namespace varnix
