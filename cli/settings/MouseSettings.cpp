// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse's settings for "show" and "set", made through the mouse page's model:
//   profile            the current profile, 1 to 4
//   keyN               key N's function in the profile (MouseSettingsKeys.h)
//   dpiN.enabled       DPI level N (1 to 6) on or off; the last enabled level stays on
//   dpiN.value         its DPI as the page shows it (200 .. 12800, the mouse's DPI table)
//   dpiN.colour        its colour as RRGGBB
//   dpi.current        the current level, an enabled one
//   polling            the polling rate in Hz: 125, 250, 500 or 1000
//   fire               the fire key's value, 1 to 255
//   light.mode         the mouse's own lighting modes: Neon, Breathing, Response, Flow, CometTail,
//                      Single, Flashing, Ambilight, Rainbow, Partition, Wave, BreathingAll,
//                      Constant, Mute
//   light.*            the lighting panel (LedPanelSettings.h) without the colour type and the
//                      single-colour slot, which the mouse's panel does not have
// The keys are per profile: --profile P shows and sets the keys of profile P without making it
// the current one; without it they are the current profile's (after a "profile" change in the
// same set, that profile's, as on the page). Everything else belongs to all profiles.
// A value exactly as show prints it changes nothing. A change a rule refuses waits for the later
// changes of the same set and is tried again after each of them, so that a set can take back
// what show printed from any saved state (a level switched off before another one is switched
// on, the left click moved from one key to another); what is still refused at the end refuses
// the set.
#include "cli/HeldFiles.h"
#include "cli/settings/KindSettings.h"
#include "cli/settings/LedPanelSettings.h"
#include "cli/settings/MouseSettingsKeys.h"
#include "common/Diagnostics.h"
#include "common/FileNames.h"
#include "mouse/MouseDeviceValues.h"
#include "mouse/MouseLedModes.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace varnix::cli {
namespace {

namespace mp = mousepage;

// Lighting settings of the shared panel code that the mouse's panel and record lack.
constexpr std::array<std::string_view, 2> MissingLightSettings = {"light.colourtype", "light.slot"};

bool missingLightSetting(const std::string& name) {
    return std::find(MissingLightSettings.begin(), MissingLightSettings.end(), name) !=
           MissingLightSettings.end();
}

// The model folder's document, read as the page reads it when the mouse is opened.
MousePageModel& loadPage(const SettingsScope& scope) {
    Workspace& workspace = scope.context.workspace();
    // The keys that play a macro would fall back to their factory functions without the file.
    readableMacros(scope.context);
    Outcome loaded = Outcome::done();
    MousePageModel& page = workspace.mouse(scope.modelFolder, scope.record->DevName, &loaded);
    refuseHeldFile(page.heldFile(), resetCommandFor("mouse", scope.deviceIndex));
    if (!loaded)
        throw std::runtime_error(scope.record->DevName + ": " + loaded.detail);
    return page;
}

int keyProfileOf(const MousePageModel& page, const SettingsScope& scope) {
    return scope.profile ? *scope.profile - 1 : page.currentProfile();
}

nlohmann::ordered_json dpiValue(int index) {
    const std::string text = dpiText(index);
    if (index < mp::FirstDpiValue || index > mp::LastDpiValue)
        return text;
    return std::stoi(text);
}

// The rate of the page's option the device takes the same way as the saved option.
int pollingHz(std::uint32_t option) {
    for (int i = 0; i < mp::RateCount; ++i)
        if (mousePollingCode(std::uint32_t(i)) == mousePollingCode(option))
            return mp::RateHz[std::size_t(i)];
    return 0;
}

// A mouse lighting mode's name: its text's key without "Led_Mode_" (Neon, Rainbow, Mute, ...);
// the number for a mode the mouse does not have.
std::string mouseModeName(int code) {
    const MouseLedMode* mode = mouseLedMode(code);
    if (!mode)
        return formatText("%d", code);
    return std::string(std::string_view(mode->textId).substr(std::strlen("Led_Mode_")));
}

int mouseModeOf(const Assignment& change) {
    std::string known;
    for (int code = 0; code < mouseled::ModeCount; ++code) {
        const std::string name = mouseModeName(code);
        known += (code == 0 ? "" : ", ") + name;
        if (equalsIgnoringCase(name, change.value))
            return code;
    }
    throw UsageError(change.setting + " takes one of " + known + ", not \"" + change.value + "\"");
}

nlohmann::ordered_json settingsOf(MousePageModel& page, int keyProfile) {
    const MouseConfigModel& model = page.model();
    nlohmann::ordered_json settings;
    settings["profile"] = page.currentProfile() + 1;
    for (int key = 0; key < page.keyCount(); ++key)
        settings[formatText("key%d", key + 1)] = mouseKeyText(page, keyProfile, key);
    for (std::size_t n = 0; n < model.dpiLevels.size(); ++n) {
        const DpiLevel& level = model.dpiLevels[n];
        settings[formatText("dpi%zu.enabled", n + 1)] = level.enabled != 0;
        settings[formatText("dpi%zu.value", n + 1)] = dpiValue(level.dpiIndex);
        settings[formatText("dpi%zu.colour", n + 1)] = colourText(level.colour);
    }
    // After the levels: a level switched off hands the selection on.
    settings["dpi.current"] = model.cruseldpi + 1;
    settings["polling"] = pollingHz(model.rateusbvalue);
    settings["fire"] = model.firevalue;
    showLighting(page.panel(), settings);
    // The mouse has modes of its own (0..13), not the shared panel's.
    settings["light.mode"] = mouseModeName(page.panel().effect().mode);
    for (std::string_view name : MissingLightSettings)
        settings.erase(std::string(name));
    return settings;
}

std::string lineText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Outcome refused(std::string detail) {
    return Outcome::failure(Status::Refused, std::move(detail));
}

int dpiIndexOf(const Assignment& change) {
    const int dpi =
        integerValue(change, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    int below = 0;
    int above = 0;
    for (int index = mp::FirstDpiValue; index <= mp::LastDpiValue; ++index) {
        const int value = std::stoi(dpiText(index));
        if (value == dpi)
            return index;
        if (value < dpi)
            below = index;
        else if (above == 0)
            above = index;
    }
    const std::string lowest = dpiText(mp::FirstDpiValue);
    const std::string highest = dpiText(mp::LastDpiValue);
    std::string nearest;
    if (below == 0)
        nearest = "the lowest is " + lowest;
    else if (above == 0)
        nearest = "the highest is " + highest;
    else
        nearest = "the nearest are " + dpiText(below) + " and " + dpiText(above);
    throw UsageError(formatText("%s takes a DPI of the mouse's table (%s to %s), not %d; %s",
                                change.setting.c_str(), lowest.c_str(), highest.c_str(), dpi,
                                nearest.c_str()));
}

int pollingOption(const Assignment& change) {
    std::string known;
    for (int i = 0; i < mp::RateCount; ++i) {
        const std::string hz = formatText("%d", mp::RateHz[std::size_t(i)]);
        if (change.value == hz)
            return i;
        known += (i == 0 ? "" : i + 1 == mp::RateCount ? " or " : ", ") + hz;
    }
    throw UsageError(change.setting + " takes " + known + " (Hz), not \"" + change.value + "\"");
}

// One set: the changes go to the page's model one after the other.
class MouseChanges {
public:
    MouseChanges(MousePageModel& page, std::optional<int> keyProfile)
        : page_(page), keyProfile_(keyProfile), current_(page.currentProfile()) {}

    // Done, or the refusal of a rule; UsageError for an unknown setting or a bad value.
    Outcome make(const Assignment& change) {
        const nlohmann::ordered_json shown = settingsOf(page_, keyProfile());
        if (const auto it = shown.find(change.setting); it != shown.end() &&
                                                        !change.setting.starts_with("light.") &&
                                                        lineText(*it) == change.value)
            return Outcome::done();
        const std::string& name = change.setting;
        if (name == "profile") {
            current_ = integerValue(change, 1, mousemodel::ProfileCount) - 1;
            page_.selectProfile(current_);
            return Outcome::done();
        }
        if (const std::optional<int> key = numberedSetting(name, "key", "");
            key && *key <= page_.keyCount())
            return setKey(*key - 1, change);
        const int levels = int(page_.model().dpiLevels.size());
        if (const std::optional<int> level = numberedSetting(name, "dpi", ".enabled");
            level && *level <= levels)
            return setLevelEnabled(*level - 1, switchValue(change));
        if (const std::optional<int> level = numberedSetting(name, "dpi", ".value");
            level && *level <= levels) {
            const int index = dpiIndexOf(change);
            // The slider changes the current level: the level is chosen for it and back.
            const int current = int(page_.model().cruseldpi);
            page_.selectDpiLevel(*level - 1);
            page_.setDpiValue(index);
            page_.selectDpiLevel(current);
            return Outcome::done();
        }
        if (const std::optional<int> level = numberedSetting(name, "dpi", ".colour");
            level && *level <= levels) {
            // The colour picker gives opaque colours.
            page_.setDpiColour(*level - 1, 0xFF000000u | colourValue(change));
            return Outcome::done();
        }
        if (name == "dpi.current") {
            const int level = integerValue(change, 1, levels) - 1;
            if (const Outcome allowed = page_.canSelectDpiLevel(level); !allowed)
                return allowed;
            page_.selectDpiLevel(level);
            return Outcome::done();
        }
        if (name == "polling") {
            page_.setPollingRate(pollingOption(change));
            return Outcome::done();
        }
        if (name == "fire") {
            page_.setFire(integerValue(change, mp::FirstFireValue, mp::LastFireValue));
            return Outcome::done();
        }
        if (name == "light.mode") {
            const int mode = mouseModeOf(change);
            if (mode != page_.panel().effect().mode)
                page_.chooseLedMode(mode);
            return Outcome::done();
        }
        if (!missingLightSetting(name))
            if (std::optional<Outcome> lit = setLighting(page_.panel(), change))
                return *lit;
        throw UsageError("unknown setting " + name + " (show mouse lists them)");
    }

    // The profile the page shows at the end: the saved one, or the one a change chose.
    int currentProfile() const { return current_; }

private:
    int keyProfile() const { return keyProfile_.value_or(current_); }

    Outcome setKey(int key, const Assignment& change) {
        const int profile = keyProfile();
        const MouseKeyTarget target = mouseKeyTarget(page_, profile, key, change);
        if (target.unchanged)
            return Outcome::done();
        // The page changes the keys of the profile it shows.
        page_.selectProfile(profile);
        Outcome outcome = page_.canChangeKey(key);
        if (outcome) {
            const KeyAssignment assigned = page_.assignKey(page_.openKey(key), target.choice);
            outcome = assigned.outcome;
        }
        page_.selectProfile(current_);
        if (!outcome)
            return refused(formatText("key%d of profile %d: %s", key + 1, profile + 1,
                                      outcome.detail.c_str()));
        return outcome;
    }

    Outcome setLevelEnabled(int level, bool on) {
        if ((page_.model().dpiLevels[std::size_t(level)].enabled != 0) == on)
            return Outcome::done();
        page_.setDpiLevelEnabled(level, on);
        // The page ticks the last enabled level's box again.
        if (!on && page_.model().dpiLevels[std::size_t(level)].enabled != 0)
            return refused(
                formatText("DPI level %d is the last enabled level and stays on", level + 1));
        return Outcome::done();
    }

    MousePageModel& page_;
    std::optional<int> keyProfile_;
    int current_;
};

struct Waiting {
    Assignment change;
    Outcome refusal;
};

// Tries the waiting changes again until none of them goes through any more.
void retry(MouseChanges& changes, std::vector<Waiting>& waiting) {
    for (bool progress = true; progress;) {
        progress = false;
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            Outcome outcome = changes.make(it->change);
            if (outcome) {
                waiting.erase(it);
                progress = true;
                break;
            }
            it->refusal = std::move(outcome);
        }
    }
}

// The page's save: the configuration file, then which keys play which macro in the macro file.
Outcome save(MousePageModel& page) {
    if (Outcome saved = page.save(); !saved)
        return Outcome::failure(saved.status, saved.detail);
    return Outcome::done();
}

nlohmann::ordered_json show(const SettingsScope& scope) {
    MousePageModel& page = loadPage(scope);
    return settingsOf(page, keyProfileOf(page, scope));
}

Outcome set(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    MousePageModel& page = loadPage(scope);
    MouseChanges mouse(page, scope.profile ? std::optional<int>(*scope.profile - 1) : std::nullopt);
    std::vector<Waiting> waiting;
    for (const Assignment& change : changes) {
        Outcome outcome = mouse.make(change);
        if (!outcome) {
            waiting.push_back({change, std::move(outcome)});
            continue;
        }
        // A later change of the same setting takes the place of one that waits.
        std::erase_if(waiting,
                      [&](const Waiting& w) { return w.change.setting == change.setting; });
        retry(mouse, waiting);
    }
    if (!waiting.empty())
        return waiting.front().refusal;
    page.selectProfile(mouse.currentProfile());
    return save(page);
}

const KindSettingsRegistration registration{"mouse", {show, set}};

} // namespace
} // namespace varnix::cli
