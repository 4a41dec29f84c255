// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse key reports: which events they queue, and the messages the consumer posts for them.
#include "device/DeviceEventHub.h"
#include "device/FindDev.h"
#include "device/SimulatedBackend.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

namespace varnix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One message as the sink records it; the defaulted equality lets a test compare a whole list of
// messages at once.
struct Posted {
    int message;
    std::uint64_t wParam;
    std::int64_t lParam;
    bool operator==(const Posted&) const = default;
};

// Collects posted messages and lets a test wait for them.
class MessageSink {
public:
    // The returned callback keeps a raw pointer to this sink, so the sink must outlive every hub
    // it is given to. Each call appends under the lock and then wakes any waitFor caller.
    PostMessageFn poster() {
        return [this](int message, std::uint64_t wParam, std::int64_t lParam) {
            std::lock_guard lock(mutex_);
            messages_.push_back({message, wParam, lParam});
            posted_.notify_all();
        };
    }
    // Waits at most five seconds and then returns whatever has arrived. On a time-out that may be
    // fewer than count messages, so callers check the size before they index.
    std::vector<Posted> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        posted_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
        return messages_;
    }
    // Returns a copy taken under the lock, so it stays consistent while reader threads keep
    // posting.
    std::vector<Posted> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<Posted> messages_;
};

// Each case gives a device type, a raw report, the long-hold switch and the event kinds expected,
// in order. Traced: {6, 0xF1, 0x05} on type 1 queues a DPI event and then a profile event with the
// switch off, but only a profile event with it on. A lone 0x80 queues a DPI event only when the
// switch is on, and 0xF2 with 0x83 queues both. Type 2, report id 5, key byte 240 and a two-byte
// report queue nothing.
TEST(InputReportRulesTest, WhichReportsQueueWhichEvents) {
    struct Case {
        const char* what;
        int devType;
        Bytes report;
        bool longHold;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"key byte 240 is no key", 1, {6, 240, 0x01}, false, {}},
        {"other report id", 1, {5, 0xF1, 0x01}, false, {}},
        {"not a mouse", 2, {6, 0xF1, 0x01}, false, {}},
        {"too short", 1, {6, 0xF1}, false, {}},
        {"short press, switch off", 1, {6, 0xF1, 0x05}, false, {DpiKeyEvent, ProfileKeyEvent}},
        {"short press, switch on", 1, {6, 0xF1, 0x05}, true, {ProfileKeyEvent}},
        {"long hold only, switch on", 1, {6, 0xF1, 0x80}, true, {DpiKeyEvent}},
        {"long hold only, switch off", 1, {6, 0xF1, 0x80}, false, {}},
        {"long hold with stage, switch on", 1, {6, 0xF2, 0x83}, true, {DpiKeyEvent, ProfileKeyEvent}},
    };
    // An empty handle. The events only carry it along, so these cases need no feature read.
    auto handle = std::shared_ptr<HidHandle>();
    for (const Case& c : cases) {
        std::vector<int> kinds;
        // Every queued event must carry the device id passed in (3) and the report's key byte in
        // eventvalue1.
        for (const DeviceEvent& event : eventsForInputReport(3, c.devType, c.report, c.longHold, handle)) {
            kinds.push_back(event.devenent);
            EXPECT_EQ(event.devid, 3);
            EXPECT_EQ(event.eventvalue1, c.report[1]);
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
    // A short press copies report byte 2 into the DPI event's eventvalue2: 0x05 gives 5.
    const auto dpi = eventsForInputReport(0, 1, Bytes{6, 0xF1, 0x05}, false, handle);
    EXPECT_EQ(dpi[0].eventvalue2, 5);
}

// A handle whose feature read answers a fixed report, for the profile byte.
class FixedFeatureHandle : public HidHandle {
public:
    // The reply stands in for what the device would answer to a feature read. It is handed back on
    // every getFeatureReport call.
    explicit FixedFeatureHandle(Bytes reply) : reply_(std::move(reply)) {}
    bool sendFeatureReport(std::span<const std::uint8_t>) override { return true; }
    // Copies as much of the reply as fits and leaves the rest of the buffer untouched. It always
    // claims a full read, even when the reply is shorter than the buffer.
    int getFeatureReport(std::span<std::uint8_t> report) override {
        std::copy_n(reply_.begin(), std::min(reply_.size(), report.size()), report.begin());
        return static_cast<int>(report.size());
    }
    int readInputReport(std::span<std::uint8_t>, int) override { return 0; }
    bool getProductString(std::string&) override { return false; }
    bool getAttributes(std::uint16_t&, std::uint16_t&) override { return false; }
    void close() override {}
    bool isOpen() const override { return true; }

private:
    Bytes reply_;
};

// Key map for device 4: key 1 goes to button 0 and key 3 to button 7. A stage message (2031) packs
// button * 256 + stage into wParam, and the device id goes in lParam. A profile message (2032)
// reads the profile from bits 2..3 of feature byte 6: 0x0C >> 2 = 3, and key 0xF1 maps to button
// 0, giving 0 * 256 + 3.
TEST(DeviceEventConsumerTest, PostsStageAndProfileWithTheMappedButton) {
    MessageSink sink;
    test::DiagnosticCapture capture;
    DeviceEventHub hub(nullptr, sink.poster());
    hub.queue().setKeyMap(4, {{1, 0}, {3, 7}});
    hub.consume({4, DpiKeyEvent, 0xF3, 0x0D, nullptr});              // key 3 -> button 7, stage 5
    hub.consume({4, DpiKeyEvent, 0xF2, 0x01, nullptr});              // key 2 unmapped: nothing
    hub.consume({5, DpiKeyEvent, 0xF1, 0x01, nullptr});              // device without a key map
    auto profileHandle = std::make_shared<FixedFeatureHandle>(Bytes{7, 0, 0, 0, 0, 0, 0x0C, 0});
    hub.consume({4, ProfileKeyEvent, 0xF1, 0, profileHandle});       // profile 3 via button 0
    hub.consume({4, ProfileKeyEvent, 0xFF, 0, profileHandle});       // 255 is out of range
    // A device gone before its profile was read tells no profile (not profile 1).
    class GoneHandle final : public FixedFeatureHandle {
    public:
        // Built with an empty reply, which is never used: the override below fails every read.
        GoneHandle() : FixedFeatureHandle({}) {}
        // A return of -1 is a failed read. The consumer must post nothing rather than fall back to
        // a default profile.
        int getFeatureReport(std::span<std::uint8_t>) override { return -1; }
    };
    hub.consume({4, ProfileKeyEvent, 0xF1, 0, std::make_shared<GoneHandle>()});
    // A null handle gives no way to read the profile, so nothing is posted either.
    hub.consume({4, ProfileKeyEvent, 0xF1, 0, nullptr});
    // Exactly two messages, in the order they were consumed. The unmapped key, the device without
    // a map, the out-of-range key, the failed read and the null handle all post nothing.
    EXPECT_EQ(sink.messages(), (std::vector<Posted>{{2031, 7 * 256 + 5, 4}, {2032, 0 * 256 + 3, 4}}));
    EXPECT_THAT(capture.debug(), ::testing::HasSubstr("msg.devid===4\n"));
}

// The members are declared in the order the constructor needs: dev is built from backend and
// target, so both must exist before it.
class DeviceEventThreadTest : public ::testing::Test {
protected:
    DeviceEventThreadTest()
        : backend({{0x3151, 0x1441, "Tavro_Quenra-Rum1", 0, 4096, true, false},
                   {0x3151, 0x2351, "Tavro_Quenra-Sel1", 0, 4096, true, false}}),
          dev(backend, systemClock(), target) {
        // Opens the rows of DeviceList that match the two simulated devices, so startReaders has
        // connected rows to read from.
        dev.OpenCatalogueDevices();
    }

    SimulatedBackend backend;
    SharedWriteHandle target;
    FindDev dev;
    MessageSink sink;
    test::DiagnosticCapture quiet;
};

TEST_F(DeviceEventThreadTest, InjectedDpiKeyReachesThePostedMessage) {
    // Atomic because the rule lookup runs on the reader threads, not on the test thread.
    std::atomic<int> lookups{0};
    DeviceEventHub hub(
        [&](int) {
            ++lookups;
            // The switch is off and key 1 maps to button 2. A long hold alone is therefore
            // ignored, and key 0xF1 reaches button 2.
            return MouseEventRules{false, {{1, 2}}};
        },
        sink.poster());
    hub.startReaders(dev.DeviceList);
    // Five mouse rows and three keyboard rows (no name check) share two devices: a reader a row.
    EXPECT_EQ(hub.runningReaders(), 8);
    backend.injectInputReport(0, {5, 0xF1, 0x02});   // not a key report: ignored
    backend.injectInputReport(0, {6, 0xF1, 0x80});   // long hold with the switch off: ignored
    // The only report that posts: key 1 goes to button 2, so the expected wParam is 2 * 256 + 2 =
    // 514.
    backend.injectInputReport(0, {6, 0xF1, 0x02});
    // Blocks until a reader thread has posted. The assert then stops the test cleanly if the wait
    // timed out.
    const auto messages = sink.waitFor(1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].message, 2031);
    EXPECT_EQ(messages[0].wParam, 2u * 256 + 2);
    EXPECT_THAT(quiet.debug(), ::testing::HasSubstr("***Devrespon****\n msg.devenent >>> 1\n"));
    // Shows that the reader asked for the rules rather than using a cached or default map.
    EXPECT_GE(lookups.load(), 1);
}

// Unplugs device 1 and closes row 5. The next startReaders then runs one reader fewer, because
// readers whose connection is gone are not kept.
TEST_F(DeviceEventThreadTest, ReadersEndWithTheirDevice) {
    DeviceEventHub hub(nullptr, sink.poster());
    hub.startReaders(dev.DeviceList);
    const int before = hub.runningReaders();
    backend.unplug(1);
    dev.DeviceList[5].closeConnection();
    hub.startReaders(dev.DeviceList);
    EXPECT_EQ(hub.runningReaders(), before - 1);
    // Starting again changes nothing: one reader per device.
    hub.startReaders(dev.DeviceList);
    EXPECT_EQ(hub.runningReaders(), before - 1);
    // Stopping ends every reader, not only the ones whose device left.
    hub.stopReaders();
    EXPECT_EQ(hub.runningReaders(), 0);
}

} // namespace
} // namespace varnix
