// SPDX-License-Identifier: GPL-3.0-or-later
// A HID backend of virtual devices that speak the memory protocol, for tests and demos.
#pragma once

#include "common/Clock.h"
#include "device/HidBackend.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace varnix {

// A fault a scenario gives a device: its first `afterFrames` set-feature frames are accepted,
// then every later frame is refused (the send fails) or dropped (sent, but ignored), or the next
// frame finds the device pulled out (vanish), or the device is pulled out right after the last
// accepted frame (unplug). Vanish and unplug happen once; a device plugged in again works.
struct SimulatedFault {
    enum class Action { Refuse, Drop, Vanish, Unplug };
    Action action = Action::Refuse;
    int afterFrames = 0;
    bool operator==(const SimulatedFault&) const = default;
};

// One step of a device's timeline, taken `afterMs` after the backend was made: an input report
// queued on the read collection (lost while the device is pulled out, as on a real device), the
// device pulled out or plugged in again, or the profile its feature reports carry from then on.
struct SimulatedScriptStep {
    enum class Action { Input, Unplug, Plug, Profile };
    int afterMs = 0;
    Action action = Action::Input;
    std::vector<std::uint8_t> report = {}; // Input
    int profile = 0;                       // Profile: 0..3
    bool operator==(const SimulatedScriptStep&) const = default;
};

struct VirtualDeviceSetup {
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    std::string product;
    int baseAddress = 0;
    int memorySize = 16384;
    bool plugged = true;
    bool writeFirst = false; // enumerate the write collection before the read collection
    std::optional<SimulatedFault> fault = std::nullopt;
    // Where the device keeps its memory between runs, as a real device does: read when the
    // backend is made (when it exists and has the memory's size), written after every
    // activation. Empty: the memory starts zeroed and is forgotten.
    std::filesystem::path memoryFile = {};
    // How long every set-feature frame takes, a slow device for demos and interrupted writes.
    int frameDelayMs = 0;
    // The device's timeline, in the order of its times; steps of one time run as listed, and
    // devices' steps of the same time in device order.
    std::vector<SimulatedScriptStep> script = {};
};

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a scenario {"devices": [...]}; throws ScenarioError with a readable message. Relative
// memory files are taken from `folder`.
std::vector<VirtualDeviceSetup> parseScenario(const std::string& json,
                                              const std::filesystem::path& folder = {});
std::vector<VirtualDeviceSetup> loadScenarioFile(const std::filesystem::path& file);

enum class FrameKind { SetFeature, GetFeature };

// One exchange on a device's write collection, as the device log keeps it.
struct SimulatedFrame {
    std::uint64_t timeMs = 0;
    int device = 0;
    FrameKind kind = FrameKind::SetFeature;
    std::vector<std::uint8_t> bytes; // as sent, or as answered
    bool accepted = true;
};

// What a device does with a frame it receives: the fault hook decides.
enum class FrameFate {
    Accept, // processed and acknowledged
    Refuse, // the send fails and the device ignores it
    Drop,   // the send succeeds but the device ignores it
    Vanish, // the device is pulled out before the frame arrives
};

// Every step of a script runs on a thread of the backend that starts with it and keeps time with
// its clock (a ManualClock runs a script at once); the destructor stops it.
class SimulatedBackend final : public HidBackend {
public:
    explicit SimulatedBackend(std::vector<VirtualDeviceSetup> devices,
                              Clock& clock = systemClock());
    ~SimulatedBackend() override;
    SimulatedBackend(const SimulatedBackend&) = delete;
    SimulatedBackend& operator=(const SimulatedBackend&) = delete;

    std::vector<HidInterfaceInfo> enumerate() override;
    HidHandlePtr open(const std::string& path, HidAccess access) override;

    int deviceCount() const;
    // Interface paths of a device's read and write collections.
    std::string readPath(int device) const;
    std::string writePath(int device) const;

    void plug(int device);
    void unplug(int device);
    bool isPlugged(int device) const;
    // Called after plug and unplug with the device's interface paths and true for arrival, on
    // the thread that plugged or pulled. Once setPlugObserver returns, the observer it replaced
    // is not running and is never called again.
    using PlugObserver = std::function<void(int device, const std::string& path, bool arrived)>;
    void setPlugObserver(PlugObserver observer);

    // Queues an input report on the device's read collection.
    void injectInputReport(int device, std::vector<std::uint8_t> report);
    // Decides the fate of each later set-feature frame of a device (null: the scenario's fault,
    // if any, decides).
    void setFaultHook(int device, std::function<FrameFate(const std::vector<std::uint8_t>&)> hook);
    // The profile (0..3) the device's 8-byte feature reports carry in bits 2..3 of byte 6, as a
    // mouse answers the read that follows a profile key's report.
    void setProfile(int device, int profile);
    // Returns once every step of the scenario's scripts has run (at once without a script).
    void waitForScript();

    std::vector<std::uint8_t> memory(int device) const;
    void setMemory(int device, int address, std::vector<std::uint8_t> bytes);
    int activationCount(int device) const;
    std::vector<SimulatedFrame> frames() const;
    // Set-feature frames of one device only, accepted or not.
    std::vector<SimulatedFrame> sentFrames(int device) const;
    void clearFrames();

private:
    class Handle;
    struct Device;

    HidSendResult sendFeature(int device, std::uint64_t generation,
                              std::span<const std::uint8_t> report);
    int getFeature(int device, std::uint64_t generation, std::span<std::uint8_t> report);
    int readInput(int device, std::uint64_t generation, std::span<std::uint8_t> report,
                  int timeoutMs);
    bool alive(int device, std::uint64_t generation) const;
    void applyMemoryCommand(Device& device, std::span<const std::uint8_t> report);
    // What the scenario's fault makes of the next frame; `unplugAfter` when the device is to be
    // pulled out once this frame is taken.
    static FrameFate scenarioFate(Device& device, bool& unplugAfter);
    void unplugLocked(int device);
    void notifyPlug(int device, const std::string& path, bool arrived);
    void runScript();
    // Sleeps on the clock until `afterMs` from the start; false when the backend is stopping.
    bool waitForStepTime(int afterMs);
    static void loadMemory(Device& device);
    static void saveMemory(const Device& device);

    Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable inputArrived_;
    std::vector<Device> devices_;
    std::vector<SimulatedFrame> log_;
    // Held while the observer runs, so that replacing it waits for a call on its way; recursive
    // because an observer may plug or pull a device itself. Never taken while mutex_ is held.
    std::recursive_mutex observerMutex_;
    PlugObserver observer_; // guarded by observerMutex_
    // The scripts' steps in the order they run, and the thread that runs them.
    struct TimedStep {
        int device = 0;
        SimulatedScriptStep step;
    };
    std::vector<TimedStep> timeline_;
    std::uint64_t startMs_ = 0;
    std::atomic<bool> stopScript_{false};
    bool scriptDone_ = false; // guarded by mutex_
    std::condition_variable scriptEnded_;
    std::thread script_;
};

} // namespace varnix
