// SPDX-License-Identifier: GPL-3.0-or-later
// What a device sends: a mouse's input report on its read collection and the feature report
// read for a profile key, through the event rules, the consumer's window messages and the
// mouse's saved configuration they end in.
//
// Input: [device type] [flags: bit 0 long-hold switch] [12 key codes of the feature profile's
// key map] [8 bytes the feature read answers] [the input report, at most 64 bytes].
#include "device/DeviceEventHub.h"
#include "device/FindDev.h"
#include "device/MouseFeatureProfile.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceEvents.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <array>

using namespace varnix;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t HeaderSize = 2 + mousefeature::KeyCount + frame::Size;
constexpr std::size_t InputReportSize = 64;
constexpr int DeviceIndex = 2;

// A write collection whose feature read answers fixed bytes.
class AnsweringHandle final : public HidHandle {
public:
    explicit AnsweringHandle(std::array<std::uint8_t, frame::Size> answer) : answer_(answer) {}
    bool sendFeatureReport(std::span<const std::uint8_t>) override { return true; }
    int getFeatureReport(std::span<std::uint8_t> report) override {
        const std::size_t n = std::min(report.size(), answer_.size());
        std::copy_n(answer_.begin(), n, report.begin());
        return static_cast<int>(n);
    }
    int readInputReport(std::span<std::uint8_t>, int) override { return 0; }
    bool getProductString(std::string&) override { return false; }
    bool getAttributes(std::uint16_t&, std::uint16_t&) override { return false; }
    void close() override {}
    bool isOpen() const override { return true; }

private:
    std::array<std::uint8_t, frame::Size> answer_;
};

struct Posted {
    int message;
    std::uint64_t wParam;
    std::int64_t lParam;
};

std::vector<Posted>& posted() {
    static std::vector<Posted> messages;
    return messages;
}

DeviceEventHub& hub() {
    static DeviceEventHub events(nullptr,
                                 [](int message, std::uint64_t wParam, std::int64_t lParam) {
                                     posted().push_back({message, wParam, lParam});
                                 });
    return events;
}

const fs::path& modelFolder() {
    static const fs::path folder = fuzz::freshFolder("report");
    return folder;
}

// The store changes the saved file; every report starts from the shipped one.
const std::string& shippedConfig() {
    static const std::string bytes = fuzz::resourceFile("MouseKorv/MouseA/Config/MouseConfig.json");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, HeaderSize> header{};
    std::copy_n(data, std::min(size, HeaderSize), header.begin());
    const std::span<const std::uint8_t> report(
        data + std::min(size, HeaderSize),
        std::min(size - std::min(size, HeaderSize), InputReportSize));
    const int devType = header[0] % 4;
    const bool longHoldSwitch = (header[1] & 1) != 0;
    MouseFeatureProfile feature;
    std::copy_n(header.begin() + 2, mousefeature::KeyCount, feature.keyMap.begin());
    std::array<std::uint8_t, frame::Size> answer{};
    std::copy_n(header.begin() + 2 + mousefeature::KeyCount, frame::Size, answer.begin());

    KeyMap keyMap;
    feature.rebuildKeyMap(keyMap);
    hub().queue().setKeyMap(DeviceIndex, keyMap);
    posted().clear();
    const auto handle = std::make_shared<AnsweringHandle>(answer);
    const std::vector<DeviceEvent> events =
        eventsForInputReport(DeviceIndex, devType, report, longHoldSwitch, handle);
    for (const DeviceEvent& event : events)
        hub().consume(event);

    for (const Posted& message : posted()) {
        VARNIX_FUZZ_CHECK(message.lParam == DeviceIndex);
        const bool dpi = message.message == WM_DpiStage;
        VARNIX_FUZZ_CHECK(dpi || message.message == WM_ProfileChanged);
        // The report names one of the profile's twelve buttons.
        const MouseReport mouse =
            dpi ? dpiStageReport(message.wParam) : profileReport(message.wParam);
        VARNIX_FUZZ_CHECK(mouse.button >= 0 && mouse.button < mousefeature::KeyCount);
        fuzz::writeFile(MouseConfigFile::configPath(modelFolder()), shippedConfig());
        fuzz::checkMouseReport(modelFolder(), dpi, message.wParam);
    }
    return 0;
}
