// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SimulatedBackend.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "device/DeviceEvent.h"
#include "device/FindDev.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace varnix {

// Per-device state, guarded by the backend's mutex_; setup.plugged and generation together decide
// whether a handle still reaches this device.
struct SimulatedBackend::Device {
    VirtualDeviceSetup setup;
    std::vector<std::uint8_t> memory;
    // Handles opened before the latest unplug belong to an older generation and are dead.
    std::uint64_t generation = 1;
    // Number of OpActivate frames taken; read by activationCount.
    int activations = 0;
    // Block being staged: its address and the bytes placed so far.
    int stagedAddress = -1;
    // Indexed by the frame's index byte, so both hold one block; stagedSet marks which staged
    // bytes a commit may copy.
    std::array<std::uint8_t, frame::MaxBlockLength> staged{};
    std::array<bool, frame::MaxBlockLength> stagedSet{};
    // The byte the last OpFetch read; getFeature hands it back in short feature reports.
    std::uint8_t fetched = 0;
    // Reports queued by injectInputReport, handed out first-in first-out by readInput and dropped
    // on unplug.
    std::deque<std::vector<std::uint8_t>> inputReports;
    // When set, it decides each sent frame's fate and the scenario fault is not consulted.
    std::function<FrameFate(const std::vector<std::uint8_t>&)> faultHook;
    // The scenario's fault: frames counted towards it, and whether a one-time fault happened.
    int faultFrames = 0;
    bool faultSpent = false;
    // The profile (0..3) the 8-byte feature reports carry.
    int profile = 0;
};

// Forwards each call to the backend with its device index and the generation it was opened in, so
// after an unplug it keeps answering Gone or -1 even once the device is plugged back.
class SimulatedBackend::Handle final : public HidHandle {
public:
    Handle(SimulatedBackend& backend, int device, std::uint64_t generation, HidAccess access)
        : backend_(backend), device_(device), generation_(generation), access_(access) {}

    bool sendFeatureReport(std::span<const std::uint8_t> report) override {
        return sendFeature(report) == HidSendResult::Sent;
    }
    HidSendResult sendFeature(std::span<const std::uint8_t> report) override {
        if (!isOpen())
            return HidSendResult::Gone;
        return backend_.sendFeature(device_, generation_, report);
    }
    int getFeatureReport(std::span<std::uint8_t> report) override {
        return isOpen() ? backend_.getFeature(device_, generation_, report) : -1;
    }
    int readInputReport(std::span<std::uint8_t> report, int timeoutMs) override {
        // Only handles opened with HidAccess::Read get input; a write handle gets -1 like a closed
        // one.
        if (!isOpen() || access_ != HidAccess::Read)
            return -1;
        return backend_.readInput(device_, generation_, report, timeoutMs);
    }
    bool getProductString(std::string& product) override {
        if (!isOpen() || !backend_.alive(device_, generation_))
            return false;
        std::lock_guard lock(backend_.mutex_);
        product = backend_.devices_[static_cast<std::size_t>(device_)].setup.product;
        return true;
    }
    bool getAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override {
        if (!isOpen() || !backend_.alive(device_, generation_))
            return false;
        std::lock_guard lock(backend_.mutex_);
        const VirtualDeviceSetup& setup =
            backend_.devices_[static_cast<std::size_t>(device_)].setup;
        vendorId = setup.vid;
        productId = setup.pid;
        return true;
    }
    // Marks only this handle closed; the device stays plugged and its other handles keep working.
    // notify_all wakes a waiting readInput so it re-checks its conditions.
    void close() override {
        std::lock_guard lock(backend_.mutex_);
        open_ = false;
        backend_.inputArrived_.notify_all();
    }
    bool isOpen() const override {
        std::lock_guard lock(backend_.mutex_);
        return open_;
    }

private:
    friend class SimulatedBackend;
    SimulatedBackend& backend_;
    int device_;
    std::uint64_t generation_;
    HidAccess access_;
    bool open_ = true; // guarded by the backend's mutex
};

namespace {

// Interface path of one collection, shaped like the system's "\\?\hid#vid_..&pid_..#..." names.
std::string collectionPath(const VirtualDeviceSetup& setup, int device, int collection) {
    // Collection 0 is the read interface and 1 the write interface; vid 0x3151, pid 0x2a,
    // collection 1 of device 0 gives "\\?\hid#vid_3151&pid_002a&mi_01#sim0".
    return formatText("\\\\?\\hid#vid_%04x&pid_%04x&mi_%02d#sim%d", setup.vid, setup.pid,
                      collection, device);
}

} // namespace

// Each script step is tagged with its device index (devices_.size() before the push); stable_sort
// by afterMs keeps steps with equal times in device and script order.
SimulatedBackend::SimulatedBackend(std::vector<VirtualDeviceSetup> devices, Clock& clock)
    : clock_(clock), startMs_(clock.nowMs()) {
    for (VirtualDeviceSetup& setup : devices) {
        Device device;
        device.memory.assign(static_cast<std::size_t>(setup.memorySize), 0);
        for (const SimulatedScriptStep& step : setup.script)
            timeline_.push_back({static_cast<int>(devices_.size()), step});
        device.setup = std::move(setup);
        loadMemory(device);
        devices_.push_back(std::move(device));
    }
    std::stable_sort(
        timeline_.begin(), timeline_.end(),
        [](const TimedStep& a, const TimedStep& b) { return a.step.afterMs < b.step.afterMs; });
    // With no steps no script thread is started and scriptDone_ is set at once.
    if (timeline_.empty())
        scriptDone_ = true;
    else
        script_ = std::thread([this] { runScript(); });
}

// stopScript_ is raised before waiting for the script thread, which is joined only when one was
// started.
SimulatedBackend::~SimulatedBackend() {
    stopScript_ = true;
    if (script_.joinable())
        script_.join();
}

// The observer has its own mutex apart from mutex_, and plug, unplug and sendFeature release
// mutex_ before calling here, so an observer may call back into the backend without deadlock.
void SimulatedBackend::notifyPlug(int device, const std::string& path, bool arrived) {
    std::lock_guard lock(observerMutex_);
    if (observer_)
        observer_(device, path, arrived);
}

// A memory file is used only when its size equals memorySize exactly; a missing or differently
// sized file leaves memory all zero.
void SimulatedBackend::loadMemory(Device& device) {
    if (device.setup.memoryFile.empty())
        return;
    const std::optional<std::string> bytes = readWholeFile(device.setup.memoryFile);
    if (bytes && bytes->size() == device.memory.size())
        std::copy(bytes->begin(), bytes->end(), device.memory.begin());
}

// Written on every activation; a failed write is only logged and does not change the frame's
// result.
void SimulatedBackend::saveMemory(const Device& device) {
    if (device.setup.memoryFile.empty())
        return;
    const Outcome saved = writeFileAtomically(
        device.setup.memoryFile, std::string(device.memory.begin(), device.memory.end()));
    if (!saved)
        debugOutput("simulated device: " + saved.detail);
}

int SimulatedBackend::deviceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(devices_.size());
}

std::string SimulatedBackend::readPath(int device) const {
    std::lock_guard lock(mutex_);
    return collectionPath(devices_.at(static_cast<std::size_t>(device)).setup, device, 0);
}

std::string SimulatedBackend::writePath(int device) const {
    std::lock_guard lock(mutex_);
    return collectionPath(devices_.at(static_cast<std::size_t>(device)).setup, device, 1);
}

// Each plugged device shows two interfaces, read then write, or write first when writeFirst is
// set; the setup is copied in its own scope so mutex_ is free again when readPath and writePath
// lock it.
std::vector<HidInterfaceInfo> SimulatedBackend::enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    const int count = deviceCount();
    for (int i = 0; i < count; ++i) {
        if (!isPlugged(i))
            continue;
        VirtualDeviceSetup setup;
        {
            std::lock_guard lock(mutex_);
            setup = devices_[static_cast<std::size_t>(i)].setup;
        }
        HidInterfaceInfo read{readPath(i),          setup.vid,         setup.pid, setup.product,
                              frame::ReadUsagePage, frame::VendorUsage};
        HidInterfaceInfo write{writePath(i),          setup.vid,         setup.pid, setup.product,
                               frame::WriteUsagePage, frame::VendorUsage};
        if (setup.writeFirst)
            std::swap(read, write);
        interfaces.push_back(std::move(read));
        interfaces.push_back(std::move(write));
    }
    return interfaces;
}

// The path must match one of a device's two collection paths; an unplugged device opens to null,
// and a new handle is stamped with the device's current generation.
HidHandlePtr SimulatedBackend::open(const std::string& path, HidAccess access) {
    const int count = deviceCount();
    for (int i = 0; i < count; ++i) {
        if (path != readPath(i) && path != writePath(i))
            continue;
        std::lock_guard lock(mutex_);
        Device& device = devices_[static_cast<std::size_t>(i)];
        if (!device.setup.plugged)
            return nullptr;
        return std::make_shared<Handle>(*this, i, device.generation, access);
    }
    return nullptr;
}

bool SimulatedBackend::alive(int device, std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    const Device& d = devices_[static_cast<std::size_t>(device)];
    return d.setup.plugged && d.generation == generation;
}

// Frames shorter than frame::Size or with another command are ignored. The address is
// little-endian: low 0x34 and high 0x12 give 0x1234. The index is taken modulo
// frame::MaxBlockLength so it always fits the staging arrays.
void SimulatedBackend::applyMemoryCommand(Device& device, std::span<const std::uint8_t> report) {
    if (report.size() < frame::Size || report[frame::CommandByte] != frame::MemoryCommand)
        return; // lighting and other commands are only logged
    const int address = report[frame::AddressLowByte] | (report[frame::AddressHighByte] << 8);
    const std::size_t index = report[frame::IndexByte] % frame::MaxBlockLength;
    switch (report[frame::OperationByte]) {
    case frame::OpStage:
        // Staging at a new address discards whatever was staged for the previous one.
        if (device.stagedAddress != address) {
            device.stagedAddress = address;
            device.stagedSet.fill(false);
        }
        device.staged[index] = report[frame::DataByte];
        device.stagedSet[index] = true;
        break;
    case frame::OpCommit:
        // A commit copies only set indices 0..last, and only when its address matches the staged
        // one: bytes staged at 0 and 2, last 2, address 10 change memory 10 and 12 and leave 11.
        // Staging stays after a commit until OpEnd, a new address or an unplug.
        if (device.stagedAddress == address) {
            const std::size_t last = report[frame::LastIndexByte] % frame::MaxBlockLength;
            for (std::size_t i = 0; i <= last; ++i) {
                const std::size_t target = static_cast<std::size_t>(address) + i;
                if (device.stagedSet[i] && target < device.memory.size())
                    device.memory[target] = device.staged[i];
            }
        }
        break;
    case frame::OpFetch: {
        // Reads past the end of memory fetch 0.
        const std::size_t target = static_cast<std::size_t>(address) + index;
        device.fetched = target < device.memory.size() ? device.memory[target] : 0;
        break;
    }
    case frame::OpActivate:
        ++device.activations;
        saveMemory(device);
        break;
    case frame::OpEnd:
        device.stagedAddress = -1;
        device.stagedSet.fill(false);
        break;
    default:
        break;
    }
}

HidSendResult SimulatedBackend::sendFeature(int device, std::uint64_t generation,
                                            std::span<const std::uint8_t> report) {
    std::unique_lock lock(mutex_);
    Device& d = devices_[static_cast<std::size_t>(device)];
    // The delay is slept with mutex_ released so other threads can use the backend meanwhile; the
    // plugged and generation check comes afterwards, so an unplug during the delay makes this
    // frame Gone.
    if (d.setup.frameDelayMs > 0) {
        const int delay = d.setup.frameDelayMs;
        lock.unlock();
        clock_.sleepMs(delay);
        lock.lock();
    }
    if (!d.setup.plugged || d.generation != generation)
        return HidSendResult::Gone;
    std::vector<std::uint8_t> bytes(report.begin(), report.end());
    bool unplugAfter = false;
    // A fault hook, when set, replaces the scenario, and a hook never sets unplugAfter.
    const FrameFate fate = d.faultHook ? d.faultHook(bytes) : scenarioFate(d, unplugAfter);
    // Vanish: the frame is neither logged nor applied and Gone is returned. Unplug-after: the
    // frame is logged and applied first, then the device goes and Sent is returned. Both notify
    // only the write path.
    if (fate == FrameFate::Vanish || unplugAfter) {
        if (unplugAfter) {
            log_.push_back({clock_.nowMs(), device, FrameKind::SetFeature, bytes, true});
            applyMemoryCommand(d, report);
        }
        unplugLocked(device);
        const std::string path = collectionPath(d.setup, device, 1);
        lock.unlock();
        notifyPlug(device, path, false);
        return unplugAfter ? HidSendResult::Sent : HidSendResult::Gone;
    }
    // Drop is logged as accepted and answered Sent but never reaches memory; only Refuse is logged
    // as not accepted.
    log_.push_back(
        {clock_.nowMs(), device, FrameKind::SetFeature, bytes, fate != FrameFate::Refuse});
    if (fate == FrameFate::Accept)
        applyMemoryCommand(d, report);
    return fate == FrameFate::Refuse ? HidSendResult::Refused : HidSendResult::Sent;
}

// Frames are counted until the fault is spent. With afterFrames 3, frames 1 to 3 are accepted;
// under Refuse or Drop every later frame gets that fate for good, under Vanish frame 4 vanishes
// once and later ones are accepted, and under Unplug frame 3 is applied and then the device
// unplugs.
FrameFate SimulatedBackend::scenarioFate(Device& device, bool& unplugAfter) {
    using Action = SimulatedFault::Action;
    const std::optional<SimulatedFault>& fault = device.setup.fault;
    if (!fault || device.faultSpent)
        return FrameFate::Accept;
    ++device.faultFrames;
    if (device.faultFrames <= fault->afterFrames) {
        if (fault->action == Action::Unplug && device.faultFrames == fault->afterFrames) {
            device.faultSpent = true;
            unplugAfter = true;
        }
        return FrameFate::Accept;
    }
    switch (fault->action) {
    case Action::Refuse:
        return FrameFate::Refuse;
    case Action::Drop:
        return FrameFate::Drop;
    case Action::Vanish:
        device.faultSpent = true;
        return FrameFate::Vanish;
    case Action::Unplug:
        break;
    }
    return FrameFate::Accept;
}

// Byte 0 keeps what the caller put there (the report id) and the rest is zeroed. Buffers of at
// least frame::BaseAddressReadSize get the base address little-endian; shorter ones get the
// fetched byte and, when long enough, the profile shifted by ProfileFeatureShift, which
// DeviceEventHub shifts back. The whole buffer length is returned.
int SimulatedBackend::getFeature(int device, std::uint64_t generation,
                                 std::span<std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    Device& d = devices_[static_cast<std::size_t>(device)];
    if (!d.setup.plugged || d.generation != generation || report.empty())
        return -1;
    std::fill(report.begin() + 1, report.end(), 0);
    if (report.size() >= frame::BaseAddressReadSize) {
        report[frame::BaseAddressLowByte] = static_cast<std::uint8_t>(d.setup.baseAddress & 0xFF);
        report[frame::BaseAddressHighByte] = static_cast<std::uint8_t>(d.setup.baseAddress >> 8);
    } else if (report.size() > frame::FetchedByte) {
        report[frame::FetchedByte] = d.fetched;
        if (report.size() > ProfileFeatureByte)
            report[ProfileFeatureByte] =
                static_cast<std::uint8_t>(d.profile << ProfileFeatureShift);
    }
    log_.push_back({clock_.nowMs(), device, FrameKind::GetFeature,
                    std::vector<std::uint8_t>(report.begin(), report.end()), true});
    return static_cast<int>(report.size());
}

int SimulatedBackend::readInput(int device, std::uint64_t generation,
                                std::span<std::uint8_t> report, int timeoutMs) {
    std::unique_lock lock(mutex_);
    Device& d = devices_[static_cast<std::size_t>(device)];
    auto ready = [&] {
        return !d.setup.plugged || d.generation != generation || !d.inputReports.empty();
    };
    // A negative timeout waits 0 ms; the wait ends early on unplug, a newer generation or a queued
    // report. Then gone gives -1 and an empty queue gives 0.
    inputArrived_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), ready);
    if (!d.setup.plugged || d.generation != generation)
        return -1;
    if (d.inputReports.empty())
        return 0;
    std::vector<std::uint8_t> next = std::move(d.inputReports.front());
    d.inputReports.pop_front();
    // A longer report is cut: 70 bytes into a 64-byte buffer returns 64 and the other 6 are lost.
    const std::size_t n = std::min(next.size(), report.size());
    std::copy_n(next.begin(), n, report.begin());
    return static_cast<int>(n);
}

// Plugging an already plugged device does nothing and notifies nobody; the generation is not
// touched, so handles from before the last unplug stay dead.
void SimulatedBackend::plug(int device) {
    {
        std::lock_guard lock(mutex_);
        Device& d = devices_.at(static_cast<std::size_t>(device));
        if (d.setup.plugged)
            return;
        d.setup.plugged = true;
    }
    notifyPlug(device, readPath(device), true);
    notifyPlug(device, writePath(device), true);
}

// The caller must hold mutex_. Bumping the generation kills every handle opened so far; queued
// input and staging are dropped, and waiting readers wake and return -1.
void SimulatedBackend::unplugLocked(int device) {
    Device& d = devices_.at(static_cast<std::size_t>(device));
    d.setup.plugged = false;
    ++d.generation;
    d.inputReports.clear();
    d.stagedAddress = -1;
    inputArrived_.notify_all();
}

// Unplugging an unplugged device does nothing; otherwise both paths are notified once the lock is
// released.
void SimulatedBackend::unplug(int device) {
    {
        std::lock_guard lock(mutex_);
        if (!devices_.at(static_cast<std::size_t>(device)).setup.plugged)
            return;
        unplugLocked(device);
    }
    notifyPlug(device, readPath(device), false);
    notifyPlug(device, writePath(device), false);
}

bool SimulatedBackend::isPlugged(int device) const {
    std::lock_guard lock(mutex_);
    return devices_.at(static_cast<std::size_t>(device)).setup.plugged;
}

void SimulatedBackend::setPlugObserver(PlugObserver observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

// Reports injected while unplugged are dropped; otherwise a waiting readInput is woken.
void SimulatedBackend::injectInputReport(int device, std::vector<std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    Device& d = devices_.at(static_cast<std::size_t>(device));
    if (!d.setup.plugged)
        return;
    d.inputReports.push_back(std::move(report));
    inputArrived_.notify_all();
}

void SimulatedBackend::setFaultHook(
    int device, std::function<FrameFate(const std::vector<std::uint8_t>&)> hook) {
    std::lock_guard lock(mutex_);
    devices_.at(static_cast<std::size_t>(device)).faultHook = std::move(hook);
}

// Only the low two bits are kept, so 5 becomes 1.
void SimulatedBackend::setProfile(int device, int profile) {
    std::lock_guard lock(mutex_);
    devices_.at(static_cast<std::size_t>(device)).profile = profile & 3;
}

std::vector<std::uint8_t> SimulatedBackend::memory(int device) const {
    std::lock_guard lock(mutex_);
    return devices_.at(static_cast<std::size_t>(device)).memory;
}

// Bytes that would land past the end of memory are skipped; nothing is staged, activated or saved
// to the memory file.
void SimulatedBackend::setMemory(int device, int address, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t>& memory = devices_.at(static_cast<std::size_t>(device)).memory;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<std::size_t>(address) + i < memory.size())
            memory[static_cast<std::size_t>(address) + i] = bytes[i];
}

int SimulatedBackend::activationCount(int device) const {
    std::lock_guard lock(mutex_);
    return devices_.at(static_cast<std::size_t>(device)).activations;
}

std::vector<SimulatedFrame> SimulatedBackend::frames() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Only this device's SetFeature frames, in send order, refused ones included.
std::vector<SimulatedFrame> SimulatedBackend::sentFrames(int device) const {
    std::lock_guard lock(mutex_);
    std::vector<SimulatedFrame> sent;
    for (const SimulatedFrame& f : log_)
        if (f.device == device && f.kind == FrameKind::SetFeature)
            sent.push_back(f);
    return sent;
}

// Empties the log for every device at once.
void SimulatedBackend::clearFrames() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

} // namespace varnix
