// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EventsStream.h"

#include "cli/QuotedText.h"
#include "common/Diagnostics.h"
#include "mouse/MouseDeviceEvents.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace varnix::cli {
namespace {

// Gives the word that both line forms use for the kind. The empty string after the switch is
// returned only for a value outside the four enumerators.
const char* kindName(StreamEvent::Kind kind) {
    switch (kind) {
    case StreamEvent::Kind::Dpi:
        return "dpi";
    case StreamEvent::Kind::Profile:
        return "profile";
    case StreamEvent::Kind::Arrived:
        return "arrived";
    case StreamEvent::Kind::Removed:
        return "removed";
    }
    return "";
}

// The function code of the reporting key in `profile`, when the saved configuration has one.
std::optional<int> keyFunction(const MouseConfigModel& saved, int profile,
                               const MouseReport& report) {
    // The binding is looked up in the profile the caller passes, not in the saved current one. A
    // button with no binding in that profile gives no function, so neither report function makes
    // an event for it.
    const MouseKeyBinding* binding = saved.binding(profile, report.button);
    if (!binding)
        return std::nullopt;
    return binding->code;
}

} // namespace

std::string eventLine(const StreamEvent& event, bool json) {
    if (json) {
        // ordered_json keeps keys in insertion order, so every object starts with event, device
        // and model, followed by level and dpi or by profile.
        nlohmann::ordered_json line;
        line["event"] = kindName(event.kind);
        line["device"] = event.device;
        line["model"] = event.model;
        if (event.kind == StreamEvent::Kind::Dpi) {
            line["level"] = event.level;
            line["dpi"] = event.dpi;
        } else if (event.kind == StreamEvent::Kind::Profile) {
            line["profile"] = event.profile;
        }
        // A model name that is not UTF-8 still gives a valid line.
        return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    std::string line =
        std::to_string(event.device) + " " + quotedText(event.model) + " " + kindName(event.kind);
    if (event.kind == StreamEvent::Kind::Dpi)
        line += " level " + std::to_string(event.level) + " " + event.dpi;
    else if (event.kind == StreamEvent::Kind::Profile)
        line += " " + std::to_string(event.profile);
    return line;
}

std::optional<StreamEvent> dpiStageEvent(const MouseConfigModel& saved, int profile,
                                         const MouseReport& report) {
    const std::optional<int> code = keyFunction(saved, profile, report);
    // Only a key whose function code appears in DpiSwitchCodes makes an event; an unbound key or a
    // key with any other function is dropped.
    if (!code || std::find(std::begin(DpiSwitchCodes), std::end(DpiSwitchCodes), *code) ==
                     std::end(DpiSwitchCodes))
        return std::nullopt;
    StreamEvent event;
    event.kind = StreamEvent::Kind::Dpi;
    // The report value counts from 0, so a value of 2 becomes level 3. The DPI text stays
    // NullDpiText when the value is negative or not below the number of saved DPI levels.
    event.level = report.value + 1;
    event.dpi = mousemodel::NullDpiText;
    if (report.value >= 0 && report.value < static_cast<int>(saved.dpiLevels.size()))
        event.dpi = dpiText(saved.dpiLevels[static_cast<std::size_t>(report.value)].dpiIndex);
    return event;
}

std::optional<StreamEvent> profileEvent(const MouseConfigModel& saved, int profile,
                                        const MouseReport& report) {
    const std::optional<int> code = keyFunction(saved, profile, report);
    // The profile-switch codes form an inclusive range, so the first and last codes themselves
    // count as switches.
    if (!code || *code < FirstProfileSwitchCode || *code > LastProfileSwitchCode)
        return std::nullopt;
    StreamEvent event;
    event.kind = StreamEvent::Kind::Profile;
    // As with DPI levels, the zero-based value is shifted so that profiles count from 1.
    event.profile = report.value + 1;
    return event;
}

// A recorded switch applies only while the saved file still names the profile it named at the
// switch. For example, with saved profile 0 and a switch to 2, this returns 2; once the saved file
// names 1, it returns 1 and the old switch is ignored.
int MouseProfileTracker::current(int device, const MouseConfigModel& saved) const {
    const auto found = switches_.find(device);
    if (found != switches_.end() && found->second.savedProfile == saved.curporfile)
        return found->second.profile;
    return static_cast<int>(saved.curporfile);
}

void MouseProfileTracker::switched(int device, const MouseConfigModel& saved, int profile) {
    // Overwrites any earlier switch for the device and stores the saved file's profile at this
    // moment, which current compares against later.
    switches_[device] = Switch{profile, saved.curporfile};
}

std::vector<StreamEvent> connectionChanges(const std::vector<bool>& connectedBefore,
                                           const std::vector<DeviceRecord>& devices) {
    std::vector<StreamEvent> changes;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // A row past the end of connectedBefore counts as disconnected before, so a new row that
        // is connected now is reported as Arrived.
        const bool before = i < connectedBefore.size() && connectedBefore[i];
        const bool now = devices[i].Connected != 0;
        if (before == now)
            continue;
        StreamEvent event;
        // Rows whose connection is unchanged were skipped above, so only the two transitions reach
        // this point.
        event.kind = now ? StreamEvent::Kind::Arrived : StreamEvent::Kind::Removed;
        event.device = static_cast<int>(i);
        event.model = devices[i].DevName;
        changes.push_back(std::move(event));
    }
    return changes;
}

} // namespace varnix::cli
