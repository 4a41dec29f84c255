// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LedEffectRules.h"

#include "lighting/LedEffect.h"

namespace varnix {

using fieldrule::element;
using fieldrule::member;
using fieldrule::require;
using nlohmann::json;

namespace {

// Highest pad brightness step a model's Setup.ini may allow; the load caps at its BrightMax.
constexpr FieldRange PadBrightness{0, 0xFF};
// The shared selected slot may be -1 as well as any slot index; with seven slots that is -1..6.
constexpr FieldRange SharedSelectedSlot{-1, LedSlotCount - 1};
constexpr int SharedModePositions = 8;

} // namespace

// Starts from LedEffectLimits' defaults. The keyboard keeps all of them. The pad widens only
// brightness, to 0..255, and the shared form changes the selected slot and the mode, to 0..7.
LedEffectLimits LedEffectRules::limits(LedJsonForm form) {
    LedEffectLimits limits;
    if (form == LedJsonForm::Pad)
        limits.brightness = PadBrightness;
    if (form == LedJsonForm::Shared) {
        limits.selectedSlot = SharedSelectedSlot;
        limits.mode = {0, SharedModePositions - 1};
    }
    return limits;
}

std::string LedEffectRules::path(LedJsonForm form) {
    switch (form) {
    case LedJsonForm::Keyboard:
        return std::string("KBconfig.") + ledjson::KeyboardMember;
    case LedJsonForm::Pad:
        return std::string("Padconfig.") + ledjson::PadMember;
    // The shared case breaks out to the return after the switch, so a value outside the enum also
    // gets the shared path.
    case LedJsonForm::Shared:
        break;
    }
    return std::string("PublicLedconfig.") + ledjson::SharedMember;
}

void LedEffectRules::check(const json& object, LedJsonForm form) {
    const LedEffectLimits l = limits(form);
    const std::string at = path(form);
    // Each field is named for FieldRuleError from the form's file path and the field's key.
    auto field = [&](const char* key, FieldRange range) {
        require(object.at(key), member(at, key), range);
    };
    // Skips the colour type for the shared form, matching what readLedEffect reads.
    if (form != LedJsonForm::Shared)
        field(form == LedJsonForm::Pad ? ledjson::PadColourType : ledjson::KeyboardColourType,
              l.colourType);
    field(form == LedJsonForm::Pad ? ledjson::PadSelectedSlot : ledjson::KeyboardSelectedSlot,
          l.selectedSlot);
    field(ledjson::Mode, l.mode);
    field(ledjson::Brightness, l.brightness);
    field(ledjson::Speed, l.speed);
    field(ledjson::Direction, l.direction);
    // Pad slots are named as elements of the array member. Other forms name the index inside the
    // pair of their slot key.
    for (std::size_t i = 0; i < LedSlotCount; ++i) {
        if (form == LedJsonForm::Pad) {
            const json& entry = object.at(ledjson::PadSlotArray).at(i);
            const std::string slot = element(member(at, ledjson::PadSlotArray), i);
            require(entry.at(ledjson::PadSlotEnabled), member(slot, ledjson::PadSlotEnabled),
                    fieldrule::Flag);
            require(entry.at(ledjson::PadSlotColour), member(slot, ledjson::PadSlotColour),
                    fieldrule::Colour);
        } else {
            // Builds the same key as slotKey in LedEffectJson.cpp.
            const std::string key = (form == LedJsonForm::Shared ? ledjson::SharedSlotPrefix
                                                                 : ledjson::KeyboardSlotPrefix) +
                                    std::to_string(i);
            const json& pair = object.at(key);
            require(pair.at(ledjson::SlotEnabledIndex),
                    element(member(at, key), ledjson::SlotEnabledIndex), fieldrule::Flag);
            require(pair.at(ledjson::SlotColourIndex),
                    element(member(at, key), ledjson::SlotColourIndex), fieldrule::Colour);
        }
    }
}

} // namespace varnix
