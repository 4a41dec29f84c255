// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings/LedPanelSettings.h"

#include "common/Diagnostics.h"
#include "lighting/LedMode.h"
#include "lighting/LedPanelRules.h"
#include "lighting/SharedLighting.h"

#include <array>
#include <bit>

namespace varnix::cli {
namespace {

// The ranges of the panels' sliders.
constexpr int BrightnessLow = 1;
constexpr int BrightnessHigh = 7;
constexpr int SpeedLow = 1;
constexpr int SpeedHigh = 5;

constexpr std::array<std::string_view, 4> DirectionNames = {"backward", "positive", "twoway",
                                                            "cover"};
constexpr std::array<std::string_view, 2> ColourTypeNames = {"single", "cycle"};

bool byPosition(const LedPanelModel& panel) { return panel.panel().traits().modesByPosition; }

// The mode's name as the panel stores it: a code, or a position on the shared panel.
std::string modeName(const LedPanelModel& panel) {
    int code = panel.effect().mode;
    if (byPosition(panel))
        code = SharedLighting::deviceModeCode(code).value_or(-1);
    const std::optional<std::string_view> name = ledModeName(code);
    return name ? std::string(*name) : formatText("%d", panel.effect().mode);
}

std::string knownModes(const LedPanelModel& panel) {
    std::string names;
    for (int i = 0; i < (byPosition(panel) ? PositionModeCount : LedModeCount); ++i) {
        const int code = byPosition(panel) ? SharedLighting::deviceModeCode(i).value_or(-1) : i;
        names += (names.empty() ? "" : ", ") + std::string(*ledModeName(code));
    }
    return names;
}

template <std::size_t N>
int choice(const Assignment& change, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (change.value == names[i])
            return static_cast<int>(i);
    std::string known;
    for (std::string_view name : names)
        known += (known.empty() ? "" : ", ") + std::string(name);
    throw UsageError(change.setting + " takes one of " + known + ", not \"" + change.value + "\"");
}

template <std::size_t N> std::string nameAt(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && i < int(N) ? std::string(names[std::size_t(i)]) : formatText("%d", i);
}

Outcome setMode(LedPanelModel& panel, const Assignment& change) {
    if (byPosition(panel)) {
        for (int position = 0; position < PositionModeCount; ++position)
            if (ledModeName(SharedLighting::deviceModeCode(position).value_or(-1)) ==
                change.value) {
                panel.chooseModePosition(position);
                return Outcome::done();
            }
    } else if (ledModeFromName(change.value)) {
        panel.chooseMode(change.value);
        return Outcome::done();
    }
    throw UsageError(change.setting + " takes one of " + knownModes(panel) + ", not \"" +
                     change.value + "\"");
}

Outcome setSlotEnabled(LedPanelModel& panel, int slot, bool on) {
    const LedEffect& effect = panel.effect();
    const bool enabled = effect.slots[std::size_t(slot)].enabled != 0;
    if (enabled == on)
        return Outcome::done();
    if (!on && effect.firstEnabledSlot() == slot &&
        std::popcount(static_cast<unsigned>(effect.enabledMask())) == 1)
        return Outcome::failure(Status::Refused,
                                formatText("colour %d is the last enabled colour and stays on",
                                           slot + 1));
    panel.setSlotEnabled(slot, on);
    return Outcome::done();
}

} // namespace

void showLighting(const LedPanelModel& panel, nlohmann::ordered_json& settings) {
    const LedEffect& effect = panel.effect();
    settings["light.mode"] = modeName(panel);
    if (!byPosition(panel))
        settings["light.colourtype"] = nameAt(ColourTypeNames, effect.colourType);
    settings["light.slot"] = effect.selectedSlot + 1;
    for (int slot = 0; slot < LedSlotCount; ++slot) {
        const ColourSlot& colour = effect.slots[std::size_t(slot)];
        settings[formatText("light.colour%d", slot + 1)] = colourText(colour.colour);
        settings[formatText("light.colour%d.enabled", slot + 1)] = colour.enabled != 0;
    }
    settings["light.brightness"] = effect.brightness;
    settings["light.speed"] = effect.speed;
    settings["light.direction"] = nameAt(DirectionNames, effect.direction);
    if (!byPosition(panel))
        settings["light.symmetric"] = effect.symmetric;
}

std::optional<Outcome> setLighting(LedPanelModel& panel, const Assignment& change) {
    const std::string& name = change.setting;
    if (name == "light.mode")
        return setMode(panel, change);
    if (name == "light.colourtype" && !byPosition(panel)) {
        panel.chooseColourType(choice(change, ColourTypeNames));
        return Outcome::done();
    }
    if (name == "light.slot") {
        const int slot = integerValue(change, 1, LedSlotCount) - 1;
        if (panel.effect().slots[std::size_t(slot)].enabled == 0)
            return Outcome::failure(
                Status::Refused,
                formatText("colour %d is off; only an enabled colour can be chosen", slot + 1));
        panel.chooseColourSlot(slot);
        return Outcome::done();
    }
    if (const std::optional<int> slot = numberedSetting(name, "light.colour", ".enabled");
        slot && *slot <= LedSlotCount)
        return setSlotEnabled(panel, *slot - 1, switchValue(change));
    if (const std::optional<int> slot = numberedSetting(name, "light.colour", "");
        slot && *slot <= LedSlotCount) {
        // The colour buttons hold opaque colours.
        panel.setColour(*slot - 1, 0xFF000000u | colourValue(change));
        return Outcome::done();
    }
    if (name == "light.brightness") {
        const int value = integerValue(change, BrightnessLow, BrightnessHigh);
        if (const std::optional<int> limit = panel.brightnessLimit(); limit && value > *limit)
            return Outcome::failure(
                Status::Refused,
                formatText("the brightness of this device goes up to %d", *limit));
        panel.setBrightness(value);
        return Outcome::done();
    }
    if (name == "light.speed") {
        panel.setSpeed(integerValue(change, SpeedLow, SpeedHigh));
        return Outcome::done();
    }
    if (name == "light.direction") {
        panel.chooseDirection(choice(change, DirectionNames));
        return Outcome::done();
    }
    if (name == "light.symmetric" && !byPosition(panel)) {
        panel.setSymmetric(switchValue(change));
        return Outcome::done();
    }
    return std::nullopt;
}

} // namespace varnix::cli
