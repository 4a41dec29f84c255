// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl events: the devices' DPI and profile reports, arrivals and removals, one line each as
// they come, until SIGINT or SIGTERM. The reports come from the same event threads the window
// uses (DeviceEventHub), the arrivals and removals from the hot-plug monitor of the backend; the
// command only watches: it saves nothing.
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"
#include "cli/EventsStream.h"
#include "device/DeviceChange.h"
#include "device/DeviceEventHub.h"
#include "device/SimulatedHotplugMonitor.h"
#include "device/UdevHotplugMonitor.h"
#include "mouse/MouseConfigFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace varnix::cli {
namespace {

struct EventsOptions {
    std::optional<int> device;
    bool json = false;
};

EventsOptions parseEventsOptions(const CommandArguments& arguments) {
    EventsOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--device") {
            options.device = deviceIndexArgument(arguments, i, "events");
        } else if (argument == "--json") {
            options.json = true;
        } else {
            throw UsageError("events: unknown argument " + argument);
        }
    }
    return options;
}

// SIGINT and SIGTERM, blocked in this thread and so in every thread started after it, and read
// from a descriptor instead, so that the main loop ends the stream cleanly. They stay blocked
// until the process ends: a second interrupt does not cut the clean end short.
class InterruptSignals {
public:
    InterruptSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        if (const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr); error != 0)
            throw std::system_error(error, std::generic_category(), "events: cannot block signals");
        fd_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category(), "events: signalfd");
    }
    ~InterruptSignals() { ::close(fd_); }
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// What the event threads and the hot-plug monitor hand the main loop: a window message of the
// event consumer, or a device change.
struct Notice {
    bool change = false;
    int message = 0;
    std::uint64_t wParam = 0;
    std::int64_t device = 0;
    DeviceChangeEvent event = DeviceChangeEvent::Arrival;
    std::string name;
};

// A queue that wakes the main loop's poll through an eventfd.
class NoticeQueue {
public:
    NoticeQueue() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category(), "events: eventfd");
    }
    ~NoticeQueue() { ::close(fd_); }
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;
    int fd() const { return fd_; }

    void push(Notice notice) {
        {
            std::lock_guard lock(mutex_);
            notices_.push_back(std::move(notice));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
    }
    std::deque<Notice> take() {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
        std::lock_guard lock(mutex_);
        return std::exchange(notices_, {});
    }

private:
    int fd_;
    std::mutex mutex_;
    std::deque<Notice> notices_;
};

// Turns the notices into stream events, keeping the catalogue's records up to date on arrivals
// and removals as the window does.
class EventReader {
public:
    EventReader(FindDev& catalogue, std::filesystem::path resourceRoot,
                std::optional<int> onlyDevice)
        : catalogue_(catalogue), resourceRoot_(std::move(resourceRoot)), onlyDevice_(onlyDevice) {}

    // The events of one notice. A device change updates the catalogue's records and, when a
    // connection changed, starts and stops the hub's readers to match.
    std::vector<StreamEvent> read(const Notice& notice, DeviceEventHub& hub) {
        std::vector<StreamEvent> events;
        if (notice.change) {
            std::vector<bool> before;
            for (const DeviceRecord& record : catalogue_.DeviceList)
                before.push_back(record.Connected != 0);
            if (HandleDeviceChange(catalogue_, notice.event, notice.name)) {
                events = connectionChanges(before, catalogue_.DeviceList);
                hub.startReaders(catalogue_.DeviceList);
            }
        } else if (std::optional<StreamEvent> event = mouseReport(notice)) {
            events.push_back(std::move(*event));
        }
        std::erase_if(events, [this](const StreamEvent& event) {
            return onlyDevice_ && event.device != *onlyDevice_;
        });
        return events;
    }

private:
    // A DPI or profile message, read against the mouse's saved configuration, reloaded for each
    // report as the window reloads it.
    std::optional<StreamEvent> mouseReport(const Notice& notice) {
        if (notice.device < 0 ||
            notice.device >= static_cast<std::int64_t>(catalogue_.DeviceList.size()) ||
            (onlyDevice_ && notice.device != *onlyDevice_))
            return std::nullopt;
        const int device = static_cast<int>(notice.device);
        const DeviceRecord& record = catalogue_.DeviceList[static_cast<std::size_t>(device)];
        if (!record.Connected || record.DevType != DevTypeMouse)
            return std::nullopt;
        const std::filesystem::path folder =
            modelResourceFolder(resourceRoot_, record.DevType, record.DevFolder);
        if (folder.empty())
            return std::nullopt;
        MouseConfigModel saved;
        if (const Outcome loaded =
                MouseConfigFile::load(MouseConfigFile::configPath(folder), saved);
            !loaded.ok()) {
            debugOutput("events: report of device " + std::to_string(device) +
                        " left out: " + loaded.detail + "\n");
            return std::nullopt;
        }
        const int profile = profiles_.current(device, saved);
        std::optional<StreamEvent> event;
        if (notice.message == WM_DpiStage) {
            event = dpiStageEvent(saved, profile, dpiStageReport(notice.wParam));
        } else if (notice.message == WM_ProfileChanged) {
            const MouseReport report = profileReport(notice.wParam);
            event = profileEvent(saved, profile, report);
            if (event)
                profiles_.switched(device, saved, report.value);
        }
        if (event) {
            event->device = device;
            event->model = record.DevName;
        }
        return event;
    }

    FindDev& catalogue_;
    std::filesystem::path resourceRoot_;
    std::optional<int> onlyDevice_;
    MouseProfileTracker profiles_;
};

// Prints one line and flushes it at once. False when stdout is gone: quietly when its reader
// closed the pipe, with one line on stderr for any other failure (`failed` set).
bool printLine(const std::string& line, bool& failed) {
    errno = 0;
    if (std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    if (errno != EPIPE) {
        std::fprintf(stderr, "varnixctl: events: cannot write the events: %s\n",
                     std::strerror(errno));
        failed = true;
    }
    return false;
}

int runEvents(CliContext& context, const CommandArguments& arguments) {
    const EventsOptions options = parseEventsOptions(arguments);
    // Before any thread starts (the backend's own ones too), so that none takes the signals.
    InterruptSignals interrupts;
    // A reader that closes the pipe ends the stream; it does not kill the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Changes are watched from before the catalogue opens the devices, so that a device that
    // comes or goes meanwhile is not missed: a change the opening already saw changes nothing.
    NoticeQueue notices;
    std::unique_ptr<HotplugMonitor> hotplug;
    if (auto* simulated = dynamic_cast<SimulatedBackend*>(&context.backend()))
        hotplug = std::make_unique<SimulatedHotplugMonitor>(*simulated);
    else
        hotplug = std::make_unique<UdevHotplugMonitor>();
    if (!hotplug->start([&notices](DeviceChangeEvent event, const std::string& name) {
            notices.push(Notice{true, 0, 0, 0, event, name});
        }))
        std::fputs("varnixctl: events: arrivals and removals cannot be watched\n", stderr);

    FindDev& catalogue = context.catalogue();
    if (options.device)
        deviceRecordOf(context, *options.device, 0, "events");
    const std::filesystem::path root = context.resolvedResourceRoot();

    // The event threads read each mouse's long-hold switch and key map on every key report.
    const MouseEventRulesLookup rules = catalogueEventRules(root, catalogue.DeviceList);

    EventReader reader(catalogue, root, options.device);
    bool failed = false;
    {
        DeviceEventHub hub(rules,
                           [&notices](int message, std::uint64_t wParam, std::int64_t device) {
                               notices.push(Notice{false, message, wParam, device, {}, {}});
                           });
        hub.startReaders(catalogue.DeviceList);

        bool running = true;
        while (running) {
            pollfd fds[2] = {{interrupts.fd(), POLLIN, 0}, {notices.fd(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                std::fprintf(stderr, "varnixctl: events: %s\n", std::strerror(errno));
                failed = true;
                break;
            }
            if (fds[0].revents != 0)
                break;
            for (const Notice& notice : notices.take())
                for (const StreamEvent& event : reader.read(notice, hub))
                    if (running && !printLine(eventLine(event, options.json), failed))
                        running = false;
        }
        // No change notice after this; the hub's threads end with it.
        hotplug->stop();
    }
    return failed ? ExitFailure : ExitOk;
}

const CommandRegistration registration{
    "events",
    {"[--device INDEX] [--json]",
     "print each device event as it comes, one line flushed at once, until SIGINT or SIGTERM "
     "(then exit 0): INDEX \"MODEL\" dpi level LEVEL DPI | profile PROFILE | arrived | removed; "
     "--json: one object per line with the keys event, device, model and level and dpi "
     "(\"dpi\", the DPI value as text) or profile; --device: one catalogue row only. DPI and "
     "profile reports count when the key's function switches DPI or profiles, as in the "
     "window; levels and profiles count from 1, the DPI value is the level's in the saved "
     "configuration, which events never changes",
     runEvents}};

} // namespace
} // namespace varnix::cli
