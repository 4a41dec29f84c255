// SPDX-License-Identifier: GPL-3.0-or-later
// What "varnixctl events" prints: the events of its stream and their two line forms, and how a
// mouse's DPI-stage and profile reports read against its saved configuration, as the window
// reads them. Pure functions; the command owns the threads and the output.
#pragma once

#include "common/WindowMessage.h"
#include "device/DeviceRecord.h"
#include "mouse/MouseConfigModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnix::cli {

struct StreamEvent {
    enum class Kind { Dpi, Profile, Arrived, Removed };
    Kind kind = Kind::Arrived;
    int device = 0;    // catalogue row
    std::string model; // the row's model name (DevName)
    int level = 0;     // Dpi: the DPI level as the DPI notice numbers it, 1 and up
    std::string dpi;   // Dpi: that level's DPI value in the saved configuration, or "Null"
    int profile = 0;   // Profile: 1..4
};

// One line, without its end of line. Readable:
//   INDEX "MODEL" dpi level LEVEL DPI | INDEX "MODEL" profile PROFILE
//   INDEX "MODEL" arrived | INDEX "MODEL" removed
// (the model name in double quotes, quote, backslash and control characters escaped). JSON, one
// object with its keys in this order:
//   {"event":"dpi","device":0,"model":"NAME","level":3,"dpi":"1600"}
//   {"event":"profile","device":0,"model":"NAME","profile":2}
//   {"event":"arrived","device":0,"model":"NAME"}   {"event":"removed",...}
std::string eventLine(const StreamEvent& event, bool json);

// A DPI-stage report (the parameters of the window's DPI message) read against the mouse's saved
// configuration: an event only when the reporting key's function in `profile` switches the DPI
// stage, as the window takes it; the level and DPI text the DPI notice would show.
std::optional<StreamEvent> dpiStageEvent(const MouseConfigModel& saved, int profile,
                                         const MouseReport& report);
// A profile report: an event only when the key's function in `profile` switches profiles.
std::optional<StreamEvent> profileEvent(const MouseConfigModel& saved, int profile,
                                        const MouseReport& report);

// The profile whose key functions a mouse's reports are read in. An observer stores nothing, so
// the saved file keeps naming the profile it named before a switch on the device: the profile
// a report switched to holds until the saved file names another one than it did then (the
// window or an apply changed it).
class MouseProfileTracker {
public:
    int current(int device, const MouseConfigModel& saved) const;
    void switched(int device, const MouseConfigModel& saved, int profile);

private:
    struct Switch {
        int profile = 0;
        std::uint32_t savedProfile = 0; // what the saved file named at the switch
    };
    std::map<int, Switch> switches_;
};

// The catalogue rows whose connection changed since `connectedBefore`, in row order.
std::vector<StreamEvent> connectionChanges(const std::vector<bool>& connectedBefore,
                                           const std::vector<DeviceRecord>& devices);

} // namespace varnix::cli
