// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceEventHub.h"

#include "common/Diagnostics.h"
#include "common/WindowMessage.h"
#include "device/FindDev.h"
#include "device/ModelFolder.h"
#include "device/MouseFeatureProfile.h"

#include <array>

namespace varnix {
namespace {

// How long one blocking read waits before the reader looks at its stop flag again.
constexpr int ReadTimeoutMs = 50;
// Pause after a failed read, so a device that is gone does not spin the reader.
constexpr int FailedReadPauseMs = 2;
// The reader's buffer for one input report; readInputReport is given exactly this many bytes, so a
// longer report cannot overrun it.
constexpr std::size_t InputReportSize = 64;

} // namespace

class DeviceEventHub::Reader {
public:
    Reader(DeviceEventHub& hub, int deviceIndex, int devType, HidHandlePtr readHandle,
           HidHandlePtr writeHandle)
        : readHandle_(std::move(readHandle)) {
        // The write handle is captured by value, so the thread keeps its own copy for its whole
        // life; the hub is captured by reference and must outlive the reader, which holds because
        // the hub's destructor clears readers_ first.
        thread_ = std::thread([this, &hub, deviceIndex, devType, writeHandle] {
            run(hub, deviceIndex, devType, writeHandle);
        });
        debugOutput("创建线程\n"); // "thread created"
    }
    // Erasing a reader blocks its caller until the current read ends, about ReadTimeoutMs, or
    // FailedReadPauseMs after a failed read, because stop_ is only looked at between reads.
    ~Reader() {
        stop_ = true;
        thread_.join();
    }
    const HidHandlePtr& readHandle() const { return readHandle_; }

private:
    void run(DeviceEventHub& hub, int deviceIndex, int devType, const HidHandlePtr& writeHandle) {
        std::array<std::uint8_t, InputReportSize> report{};
        // A negative length is a failed read and zero a timeout with no report; only a positive
        // length is used, and only that many bytes of the buffer.
        while (!stop_) {
            const int length = readHandle_->readInputReport(report, ReadTimeoutMs);
            if (length < 0) {
                hub.clock_.sleepMs(FailedReadPauseMs);
                continue;
            }
            if (length == 0)
                continue;
            const std::span<const std::uint8_t> received(report.data(),
                                                         static_cast<std::size_t>(length));
            if (!isMouseKeyReport(devType, received))
                continue;
            // The rules are fetched anew for every key report, and the key map is stored in the
            // queue before this report's events are pushed, so the map for this device is in place
            // before the consumer can pop them.
            MouseEventRules rules = hub.rules_ ? hub.rules_(deviceIndex) : MouseEventRules{};
            hub.queue_.setKeyMap(deviceIndex, std::move(rules.keyMap));
            for (DeviceEvent& event :
                 eventsForInputReport(deviceIndex, devType, received, rules.longHoldSwitch,
                                      writeHandle)) {
                if (event.devenent == DpiKeyEvent)
                    debugOutput(formatText("***Devrespon****\n msg.devenent >>> %d\n msg.devid >>> "
                                           "%d\n msg.eventvalue1 >>> %d\n",
                                           event.devenent, event.devid, event.eventvalue1));
                hub.queue_.push(std::move(event));
            }
        }
    }

    HidHandlePtr readHandle_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The consumer starts here and runs until the destructor closes the queue; it only calls consume,
// so every post_ call happens on that one thread.
DeviceEventHub::DeviceEventHub(MouseEventRulesLookup rules, PostMessageFn post, Clock& clock)
    : rules_(std::move(rules)), post_(std::move(post)), clock_(clock) {
    consumer_ = std::thread([this] { consumerLoop(); });
}

// Readers are stopped before the queue is closed, so no reader pushes after the close; closing
// makes waitPop return no event, which ends consumerLoop and lets the join finish.
DeviceEventHub::~DeviceEventHub() {
    stopReaders();
    queue_.close();
    consumer_.join();
}

// The first pass drops readers whose index is past the list, whose device is disconnected, or
// whose device now has another read handle; erasing destroys the Reader and joins its thread.
// Example: readers at 0, 1 and 2 with a list of two devices stops reader 2.
void DeviceEventHub::startReaders(const std::vector<DeviceRecord>& devices) {
    for (auto it = readers_.begin(); it != readers_.end();) {
        const auto index = static_cast<std::size_t>(it->first);
        const bool current = index < devices.size() && devices[index].Connected &&
                             devices[index].ReadHandle == it->second->readHandle();
        it = current ? std::next(it) : readers_.erase(it);
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const DeviceRecord& record = devices[i];
        const int index = static_cast<int>(i);
        // A row whose reader survived the first pass is skipped, so a second call with the same
        // list starts nothing.
        if (!record.Connected || !record.ReadHandle || readers_.count(index))
            continue;
        readers_[index] = std::make_unique<Reader>(*this, index, record.DevType, record.ReadHandle,
                                                   record.WriteHandle);
    }
}

void DeviceEventHub::stopReaders() { readers_.clear(); }

int DeviceEventHub::runningReaders() const { return static_cast<int>(readers_.size()); }

// key is the report value minus keyreport::KeyBase, so KeyBase + 3 gives key 3; both branches need
// a value above KeyBase, with DPI values below 256 and profile values below 255.
void DeviceEventHub::consume(const DeviceEvent& event) {
    debugOutput(formatText("msg.devid===%d\n", event.devid));
    const int key = event.eventvalue1 - keyreport::KeyBase;
    if (event.devenent == DpiKeyEvent && event.eventvalue1 > keyreport::KeyBase &&
        event.eventvalue1 < 256) {
        if (const auto button = queue_.buttonForKey(event.devid, key); button && post_)
            post_(WM_DpiStage, dpiStageParam(*button, event.eventvalue2), event.devid);
    } else if (event.devenent == ProfileKeyEvent && event.eventvalue1 > keyreport::KeyBase &&
               event.eventvalue1 < 255) {
        // The profile comes from the device; without an answer (the device just went) there is
        // no profile to tell.
        std::array<std::uint8_t, frame::Size> feature{frame::ReportId};
        // A missing handle or a read returning zero or less drops the event without posting
        // anything.
        if (!event.writeHandle || event.writeHandle->getFeatureReport(feature) <= 0)
            return;
        if (const auto button = queue_.buttonForKey(event.devid, key); button && post_)
            post_(WM_ProfileChanged,
                  profileParam(*button, feature[ProfileFeatureByte] >> ProfileFeatureShift),
                  event.devid);
    }
}

// Events are handled one at a time in queue order; the loop ends only when waitPop returns no
// event.
void DeviceEventHub::consumerLoop() {
    while (const std::optional<DeviceEvent> event = queue_.waitPop())
        consume(*event);
}

// Folders are worked out once, one per record in list order, so the lookup's index is the record's
// index in this list; each call reads its folder afresh, and an out-of-range index or an empty
// folder path gives default rules.
MouseEventRulesLookup catalogueEventRules(const std::filesystem::path& resourceRoot,
                                          const std::vector<DeviceRecord>& devices) {
    std::vector<std::filesystem::path> folders;
    for (const DeviceRecord& record : devices)
        folders.push_back(modelResourceFolder(resourceRoot, record.DevType, record.DevFolder));
    return [folders = std::move(folders)](int device) {
        MouseEventRules result;
        if (device >= 0 && device < static_cast<int>(folders.size()) &&
            !folders[static_cast<std::size_t>(device)].empty())
            result.longHoldSwitch = readMouseLongHoldAndKeyMap(
                folders[static_cast<std::size_t>(device)], result.keyMap);
        return result;
    };
}

} // namespace varnix
