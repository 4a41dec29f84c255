// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroDataRules.h"

#include "common/Diagnostics.h"
#include "macro/MacroData.h"
#include "macro/MacroFileFormat.h"

namespace varnix {

using fieldrule::element;
using fieldrule::member;
using fieldrule::require;
using nlohmann::json;

namespace mf = macrofile;

namespace {

// at() throws the library's out_of_range when the key is absent.
const json& slotArray(const json& macData, const char* key, const std::string& path) {
    const json& array = macData.at(key);
    // Only a longer array is refused here; a shorter one makes the index loop in check throw the
    // library's out_of_range when it reaches the end.
    if (array.size() > static_cast<std::size_t>(MacroSlotCount))
        fieldrule::broken(member(path, key), formatText("%zu items; a macro holds at most %d",
                                                        array.size(), MacroSlotCount));
    return array;
}

} // namespace

void MacroDataRules::checkItemCount(std::int64_t count, const std::string& field) {
    // Both ends are inclusive: 0 and 275 pass, while -1 and 276 throw through fieldrule::broken.
    if (count < 0 || count > MacroSlotCount)
        fieldrule::broken(field, formatText("%lld items; a macro holds at most %d",
                                            static_cast<long long>(count), MacroSlotCount));
}

void MacroDataRules::check(const json& macData, const std::string& path) {
    // The arrays first: a huge one is refused before its values are looked at.
    const json& status = slotArray(macData, mf::KeyMacSta, path);
    const json& value = slotArray(macData, mf::KeyMacVal, path);
    const json& ext = slotArray(macData, mf::KeyExtVal, path);
    const json& delay = slotArray(macData, mf::KeyMacDly, path);

    for (const char* key : {mf::KeyRptType, mf::KeyNumLed, mf::KeyYStepEn, mf::KeyYStep})
        require(macData.at(key), member(path, key), fieldrule::Byte);
    for (const char* key :
         {mf::KeyMacRpt, mf::KeyNumXY, mf::KeyNumWhl, mf::KeyNumCpi, mf::KeyNumMedia})
        require(macData.at(key), member(path, key), fieldrule::Word);
    // require gives back the value it checked, so num must first fit 16 bits and then be no more
    // than the slot count, for example 300 fails only the second test.
    checkItemCount(require(macData.at(mf::KeyNum), member(path, mf::KeyNum), fieldrule::Word),
                   member(path, mf::KeyNum));

    // Each of the 275 slots is checked in order, so the first out-of-range element found is the
    // one named in the error.
    for (std::size_t i = 0; i < static_cast<std::size_t>(MacroSlotCount); ++i) {
        require(status.at(i), element(member(path, mf::KeyMacSta), i), fieldrule::Byte);
        require(value.at(i), element(member(path, mf::KeyMacVal), i), fieldrule::Byte);
        const json& pair = ext.at(i);
        const std::string extField = element(member(path, mf::KeyExtVal), i);
        // Each extVal entry must be an array with at least two words, x first and then y.
        require(pair.at(0), element(extField, 0), fieldrule::Word);
        require(pair.at(1), element(extField, 1), fieldrule::Word);
        require(delay.at(i), element(member(path, mf::KeyMacDly), i), fieldrule::Word);
    }
}

} // namespace varnix
