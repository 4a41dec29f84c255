// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings/LedPanelSettings.h"

#include "common/Diagnostics.h"
#include "common/FileNames.h"
#include "lighting/LedMode.h"
#include "lighting/LedPanelRules.h"
#include "lighting/SharedLighting.h"

#include <algorithm>
#include <array>

namespace varnix::cli {
namespace {

// The ranges of the panels' sliders.
constexpr int BrightnessLow = 1;
// Read through integerValue; a device may allow less brightness, which setBrightness reports.
constexpr int BrightnessHigh = 7;
constexpr int SpeedLow = 1;
constexpr int SpeedHigh = 5;

// Indexed by the stored value: choice turns a name into its index and nameAt turns the index back
// into the name.
constexpr std::array<std::string_view, 4> DirectionNames = {"backward", "positive", "twoway",
                                                            "cover"};
constexpr std::array<std::string_view, 2> ColourTypeNames = {"single", "cycle"};

// Panels that store mode positions instead of codes also leave colour type and symmetry out of
// show.
bool byPosition(const LedPanelModel& panel) {
    return panel.panel().traits().modesByPosition;
}

// The modes a panel offers, as (value the panel stores, name): codes, or positions on the shared
// panel.
std::vector<std::pair<int, std::string_view>> panelModes(const LedPanelModel& panel) {
    std::vector<std::pair<int, std::string_view>> modes;
    if (byPosition(panel)) {
        // Each position looks up its device mode code (-1 when there is none); only positions
        // whose code yields a name are listed.
        for (int position = 0; position < PositionModeCount; ++position)
            if (const std::optional<std::string_view> name =
                    ledModeName(SharedLighting::deviceModeCode(position).value_or(-1)))
                modes.emplace_back(position, *name);
    } else {
        // Every code below LedModeCount is taken to have a name; the optional is dereferenced
        // unchecked.
        for (int code = 0; code < LedModeCount; ++code)
            modes.emplace_back(code, *ledModeName(code));
    }
    return modes;
}

// The mode's name; the stored number for a mode the panel does not know.
std::string modeName(const LedPanelModel& panel) {
    for (const auto& [value, name] : panelModes(panel))
        if (value == panel.effect().mode)
            return std::string(name);
    // Since setLighting compares against this text, setting light.mode to the printed number is
    // accepted as unchanged.
    return formatText("%d", panel.effect().mode);
}

template <std::size_t N>
int choice(const Assignment& change, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoringCase(change.value, names[i]))
            return static_cast<int>(i);
    std::string known;
    for (std::string_view name : names)
        known += (known.empty() ? "" : ", ") + std::string(name);
    throw UsageError(change.setting + " takes one of " + known + ", not \"" + change.value + "\"");
}

template <std::size_t N> std::string nameAt(const std::array<std::string_view, N>& names, int i) {
    // An index outside the names prints as its number, e.g. a direction of 7 shows "7".
    return i >= 0 && i < int(N) ? std::string(names[std::size_t(i)]) : formatText("%d", i);
}

// A setting's value as the line form of show prints it.
std::string shownText(const nlohmann::ordered_json& value) {
    // Strings print bare and other values through dump, so true compares as "true" and 5 as "5";
    // "on" for a switch that is on still reaches its setter.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Outcome setMode(LedPanelModel& panel, const Assignment& change) {
    std::string known;
    // The names are gathered into the error text while the search goes on.
    for (const auto& [value, name] : panelModes(panel)) {
        known += (known.empty() ? "" : ", ") + std::string(name);
        if (!equalsIgnoringCase(change.value, name))
            continue;
        // Choosing the mode shown changes nothing, as the page's list and options do.
        if (value == panel.effect().mode)
            return Outcome::done();
        // Positional panels choose by position, the others by name.
        if (byPosition(panel))
            panel.chooseModePosition(value);
        else
            panel.chooseMode(name);
        return Outcome::done();
    }
    throw UsageError(change.setting + " takes one of " + known + ", not \"" + change.value + "\"");
}

Outcome setColourType(LedPanelModel& panel, const Assignment& change) {
    const int type = choice(change, ColourTypeNames);
    // The option already selected sends nothing: the pad's layout (and direction) stay.
    if (type != panel.effect().colourType)
        panel.chooseColourType(type);
    return Outcome::done();
}

Outcome setSlotEnabled(LedPanelModel& panel, int slot, bool on) {
    // Nothing is sent when the slot is already in the wanted state.
    if ((panel.effect().slots[std::size_t(slot)].enabled != 0) == on)
        return Outcome::done();
    panel.setSlotEnabled(slot, on);
    // The panel keeps the last enabled slot on.
    if ((panel.effect().slots[std::size_t(slot)].enabled != 0) != on)
        return Outcome::failure(
            Status::Refused,
            formatText("colour %d is the last enabled colour and stays on (turn another on first)",
                       slot + 1));
    return Outcome::done();
}

Outcome setSlot(LedPanelModel& panel, const Assignment& change) {
    // 1-based to 0-based: "light.slot=2" selects slot 1.
    const int slot = integerValue(change, 1, LedSlotCount) - 1;
    panel.chooseColourSlot(slot);
    // The panel takes the single colour from an enabled slot only.
    if (panel.effect().selectedSlot != slot)
        return Outcome::failure(
            Status::Refused,
            formatText("colour %d is off; only an enabled colour can be chosen", slot + 1));
    return Outcome::done();
}

Outcome setColour(LedPanelModel& panel, int slot, const Assignment& change) {
    const std::uint32_t rgb = colourValue(change);
    // The colour shown keeps the alpha byte the record holds.
    if ((panel.effect().slots[std::size_t(slot)].colour & 0xFFFFFFu) != rgb)
        panel.setColour(slot, 0xFF000000u | rgb); // the colour picker gives opaque colours
    return Outcome::done();
}

Outcome setBrightness(LedPanelModel& panel, const Assignment& change) {
    const int value = integerValue(change, BrightnessLow, BrightnessHigh);
    // Read back, because the panel lowers a value above the device limit; the message names that
    // limit, or 7 when none is known.
    panel.setBrightness(value);
    // The panel lowers a value above the device's limit.
    if (panel.effect().brightness != value)
        return Outcome::failure(Status::Refused,
                                formatText("the brightness of this device goes up to %d",
                                           panel.brightnessLimit().value_or(BrightnessHigh)));
    return Outcome::done();
}

} // namespace

void showLighting(const LedPanelModel& panel, nlohmann::ordered_json& settings) {
    const LedEffect& effect = panel.effect();
    settings["light.mode"] = modeName(panel);
    if (!byPosition(panel))
        settings["light.colourtype"] = nameAt(ColourTypeNames, effect.colourType);
    for (int slot = 0; slot < LedSlotCount; ++slot) {
        const ColourSlot& colour = effect.slots[std::size_t(slot)];
        settings[formatText("light.colour%d", slot + 1)] = colourText(colour.colour);
        settings[formatText("light.colour%d.enabled", slot + 1)] = colour.enabled != 0;
    }
    // The shared panel stores -1 when no selector is chosen: shown as 0.
    settings["light.slot"] = std::max(effect.selectedSlot, -1) + 1;
    settings["light.brightness"] = effect.brightness;
    settings["light.speed"] = effect.speed;
    settings["light.direction"] = nameAt(DirectionNames, effect.direction);
    if (!byPosition(panel))
        settings["light.symmetric"] = effect.symmetric;
}

// The names show prints are the names set takes; an unknown name returns none for the caller, and
// a value equal to the shown text returns done without touching the panel.
std::optional<Outcome> setLighting(LedPanelModel& panel, const Assignment& change) {
    const std::string& name = change.setting;
    nlohmann::ordered_json shown;
    showLighting(panel, shown);
    if (!shown.contains(name))
        return std::nullopt;
    if (shownText(shown[name]) == change.value)
        return Outcome::done();

    if (name == "light.mode")
        return setMode(panel, change);
    if (name == "light.colourtype")
        return setColourType(panel, change);
    if (name == "light.slot")
        return setSlot(panel, change);
    // Slot numbers come from names show printed, so they lie within LedSlotCount.
    if (const std::optional<int> slot = numberedSetting(name, "light.colour", ".enabled"))
        return setSlotEnabled(panel, *slot - 1, switchValue(change));
    if (const std::optional<int> slot = numberedSetting(name, "light.colour", ""))
        return setColour(panel, *slot - 1, change);
    if (name == "light.brightness")
        return setBrightness(panel, change);
    if (name == "light.speed") {
        // Speed and direction are set without a read-back check.
        panel.setSpeed(integerValue(change, SpeedLow, SpeedHigh));
        return Outcome::done();
    }
    if (name == "light.direction") {
        panel.chooseDirection(choice(change, DirectionNames));
        return Outcome::done();
    }
    // light.symmetric, the only name left that show prints.
    panel.setSymmetric(switchValue(change));
    return Outcome::done();
}

// Stops at the first refused or failed change and returns it, leaving earlier changes made on the
// panel; an unknown setting throws.
Outcome setLightingOnly(LedPanelModel& panel, const std::vector<Assignment>& changes) {
    for (const Assignment& change : changes) {
        const std::optional<Outcome> made = setLighting(panel, change);
        if (!made)
            throw UsageError("unknown setting " + change.setting);
        if (!*made)
            return *made;
    }
    return Outcome::done();
}

} // namespace varnix::cli
