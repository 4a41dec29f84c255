// SPDX-License-Identifier: GPL-3.0-or-later
// What a macro body ("macData" of the macro file, a group file or a macro list, and the rows of
// a .dat file) may hold: at most 275 items, every value within the width of its field.
#pragma once

#include "common/FieldRules.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace varnix {

class MacroDataRules {
public:
    // A macro's item count ("num", or the count of a .dat row): 0..275, the slots a macro has.
    // Throws FieldRuleError "FIELD: N items; a macro holds at most 275".
    static void checkItemCount(std::int64_t count, const std::string& field);

    // A "macData" object that macDataFromJson has read: the item arrays hold exactly the 275
    // slots (a longer array is refused, not cut), "num" is an item count, the byte fields
    // (rptType, numLed, YStepEn, YStep, macSta, macVal) 0..255 and the 16-bit ones (macRpt, the
    // other counters, extVal, macDly) 0..65535. Throws FieldRuleError naming the field.
    static void check(const nlohmann::json& macData, const std::string& path);
};

} // namespace varnix
