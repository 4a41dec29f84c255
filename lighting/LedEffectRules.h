// SPDX-License-Identifier: GPL-3.0-or-later
// What a lighting record in a file may hold: the ranges of the keyboard, pad and shared forms.
#pragma once

#include "common/FieldRules.h"
#include "lighting/LedEffectJson.h"

#include <nlohmann/json.hpp>
#include <string>

namespace varnix {

struct LedEffectLimits {
    FieldRange colourType{0, 1};   // single colour, cycle (the shared form stores none)
    FieldRange selectedSlot{0, 6}; // the seven slots
    FieldRange mode{0, 11};        // the twelve mode codes
    FieldRange brightness{0, 7};   // 0 until the slider was moved, then 1..7
    FieldRange speed{0, 5};        // 0 until the slider was moved, then 1..5
    FieldRange direction{0, 3};    // Backward, Positive, Twoway, Cover
};

class LedEffectRules {
public:
    // The limits of a form. The pad's brightness may be any step up to 255, which its load then
    // lowers to the model's BrightMax; the shared record's slot is -1 when no selector is chosen
    // and its mode a position 0..7 among the home page's effects.
    static LedEffectLimits limits(LedJsonForm form);
    // Where the record sits in its file ("KBconfig.KBled", ...), as the refusals name fields.
    static std::string path(LedJsonForm form);

    // Checks a record object that readLedEffect has read: every field against the form's limits,
    // the slots' enable flags 0 or 1 and their colours unsigned 32-bit. Throws FieldRuleError.
    static void check(const nlohmann::json& object, LedJsonForm form);
};

} // namespace varnix
