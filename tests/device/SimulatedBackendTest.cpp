// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual device itself: scenario files, plugging, input reports and injected faults.
#include "device/SimulatedBackend.h"

#include "device/FindDev.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace varnix {
namespace {

using ::testing::HasSubstr;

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
    for (const auto& [json, reason] : cases) {
        try {
            parseScenario(json);
            ADD_FAILURE() << "accepted: " << json;
        } catch (const ScenarioError& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason)) << json;
        }
    }
}

TEST(ScenarioTest, ShippedDemoScenarioMatchesTheShippedCatalogue) {
    const auto setups = loadScenarioFile(test::sourceResDir() / "sim" / "demo.json");
    ASSERT_EQ(setups.size(), 3u);
    ManualClock clock;
    SimulatedBackend backend(setups, clock);
    SharedWriteHandle target;
    FindDev dev(backend, clock, target);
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
    EXPECT_EQ(quiet.debug(), "Start Unzip...\n"); // and no problem with an entry
}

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
        EXPECT_EQ(clock.nowMs() - before, 6u); // every frame takes its delay
        // Committed but not activated: not kept yet.
        EXPECT_FALSE(std::filesystem::exists(folder / "mouse.mem"));
        write->sendFeatureReport(std::vector<std::uint8_t>{7, 0x18, 0x10, 0, 0, 0, 0, 0});
    }
    ASSERT_EQ(std::filesystem::file_size(folder / "mouse.mem"), 64u);
    SimulatedBackend again(setups);
    EXPECT_EQ(again.memory(0)[0x10], 0xAB);
    // A file of another size is not this device's memory.
    test::writeTextFile(folder / "mouse.mem", "short");
    EXPECT_EQ(SimulatedBackend(setups).memory(0), std::vector<std::uint8_t>(64, 0));
}

class SimulatedDeviceTest : public ::testing::Test {
protected:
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
    EXPECT_THAT(events[0].first, HasSubstr("vid_3151&pid_1441"));
}

TEST_F(SimulatedDeviceTest, InputReportsReachTheReadCollection) {
    HidHandlePtr read = backend.open(backend.readPath(0), HidAccess::Read);
    std::array<std::uint8_t, 8> report{};
    EXPECT_EQ(read->readInputReport(report, 1), 0); // time-out
    std::thread producer([&] { backend.injectInputReport(0, {6, 0xF3, 0x82}); });
    EXPECT_EQ(read->readInputReport(report, 2000), 3);
    producer.join();
    EXPECT_EQ(report[1], 0xF3);
    backend.unplug(0);
    EXPECT_EQ(read->readInputReport(report, 2000), -1); // wakes at once on removal
}

TEST_F(SimulatedDeviceTest, DeviceVanishingMidWriteFailsTheRestOfTheFrames) {
    SharedWriteHandle target;
    FindDev dev(backend, clock, target);
    int frames = 0;
    backend.setFaultHook(0, [&](const std::vector<std::uint8_t>&) {
        return ++frames == 3 ? FrameFate::Vanish : FrameFate::Accept;
    });
    target.set(backend.open(backend.writePath(0), HidAccess::Write));
    dev.WriteBlock(0x10, std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_FALSE(backend.isPlugged(0));
    EXPECT_EQ(backend.sentFrames(0).size(), 2u);
    EXPECT_EQ(backend.memory(0)[0x10], 0); // never committed
}

TEST_F(SimulatedDeviceTest, DroppedFramesAreAcknowledgedButIgnored) {
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Drop; });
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
    setup.fault = SimulatedFault{SimulatedFault::Action::Refuse, 0};
    SimulatedBackend backend({setup}, clock);
    backend.setFaultHook(0, [](const std::vector<std::uint8_t>&) { return FrameFate::Accept; });
    HidHandlePtr write = backend.open(backend.writePath(0), HidAccess::Write);
    EXPECT_EQ(write->sendFeature(std::vector<std::uint8_t>{7, 0x18, 0, 0, 0, 0, 0, 0}),
              HidSendResult::Sent);
}

} // namespace
} // namespace varnix
