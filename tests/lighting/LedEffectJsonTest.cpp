// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LedEffectJson.h"

#include "lighting/LedMode.h"

#include <gtest/gtest.h>

namespace varnix {
namespace {

using nlohmann::json;

// Builds an effect whose every field differs from a plain default, so a round trip that drops or
// swaps a field shows up. Slot i gets enable i % 2 and colour 0xFF000000 + 0x112233 * (i + 1); for
// i = 1 that is {1, 0xFF224466}, the pad entry checked below.
LedEffect sampleEffect() {
    LedEffect effect;
    effect.colourType = 1;
    effect.selectedSlot = 3;
    effect.mode = LedModeFlow;
    effect.brightness = 4;
    effect.speed = 2;
    effect.symmetric = true;
    effect.direction = 3;
    for (int i = 0; i < LedSlotCount; ++i)
        effect.slots[static_cast<std::size_t>(i)] = {i % 2, 0xFF000000u + 0x112233u * (i + 1)};
    return effect;
}

// One row per JSON form: the key the form uses for the colour type and the key for the selected
// slot.
struct FormCase {
    LedJsonForm form;
    const char* colourTypeKey; // nullptr: not stored
    const char* selectedKey;
};

class LedEffectFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(LedEffectFormTest, WritesTheFormsKeysAndReadsThemBack) {
    const FormCase& c = GetParam();
    LedEffect effect = sampleEffect();
    if (c.form == LedJsonForm::Shared)
        effect.mode = 2; // the shared form keeps the position among its eight effects (Flow)
    const json object = writeLedEffect(effect, c.form);
    // An empty colourTypeKey equals neither name, so for the shared form both keys must be absent.
    // The keyboard and pad forms differ only in spelling and trailing underscore, and each must
    // hold just its own spelling.
    EXPECT_EQ(object.contains("siglecycle_"), c.colourTypeKey == std::string("siglecycle_"));
    EXPECT_EQ(object.contains("singlecycle"), c.colourTypeKey == std::string("singlecycle"));
    EXPECT_EQ(object.at(c.selectedKey), 3);
    EXPECT_TRUE(object.at("issysmetry").is_boolean());
    for (const char* key : {"curselmode", "brightnessvalue", "frequencyvalue", "directionsel"})
        EXPECT_TRUE(object.contains(key)) << key;

    LedEffect expected = effect;
    if (c.form == LedJsonForm::Shared)
        expected.colourType = LedSingleColour; // the shared form keeps no colour type
    // Reading back the written object must give the same effect, apart from what the form cannot
    // store.
    EXPECT_EQ(readLedEffect(object, c.form), expected);
}

// The shared form passes an empty string rather than a null pointer, because the test builds a
// std::string from the key.
INSTANTIATE_TEST_SUITE_P(Forms, LedEffectFormTest,
                         testing::Values(FormCase{LedJsonForm::Keyboard, "siglecycle_", "colsel_"},
                                         FormCase{LedJsonForm::Pad, "singlecycle", "colsel"},
                                         FormCase{LedJsonForm::Shared, "", "colsel_"}));

// Each form stores the seven slots differently. The keyboard form uses ctrl_KBLed_Col<i> arrays of
// [enable, colour]. The shared form uses ctrl_PublicLed_Col<i> arrays. The pad form uses one
// ledcolorgroup array of {enable, ledcolor} objects. Col6 has enable 6 % 2 = 0 and colour factor
// 7.
TEST(LedEffectJsonTest, SlotKeysOfEachForm) {
    const LedEffect effect = sampleEffect();
    const json keyboard = writeLedEffect(effect, LedJsonForm::Keyboard);
    EXPECT_EQ(keyboard.at("ctrl_KBLed_Col6"), json::array({0, 0xFF000000u + 0x112233u * 7}));
    const json shared = writeLedEffect(effect, LedJsonForm::Shared);
    EXPECT_EQ(shared.at("ctrl_PublicLed_Col1"), json::array({1, 0xFF000000u + 0x112233u * 2}));
    const json pad = writeLedEffect(effect, LedJsonForm::Pad);
    ASSERT_EQ(pad.at("ledcolorgroup").size(), 7u);
    EXPECT_EQ(pad.at("ledcolorgroup")[1], (json{{"enable", 1}, {"ledcolor", 0xFF224466u}}));
}

TEST(LedEffectJsonTest, ReadingRebuildsAllSevenSlotsFromTheFile) {
    // A record that held other slots before: the read result holds only what the file says.
    json object = writeLedEffect(sampleEffect(), LedJsonForm::Keyboard);
    // Every slot key is overwritten with the same value, so any slot kept from the written effect
    // would break the check below.
    for (int i = 0; i < LedSlotCount; ++i)
        object["ctrl_KBLed_Col" + std::to_string(i)] = json::array({1, 0xFFFF0000u});
    const LedEffect read = readLedEffect(object, LedJsonForm::Keyboard);
    for (const ColourSlot& slot : read.slots)
        EXPECT_EQ(slot, (ColourSlot{1, 0xFFFF0000u}));
}

TEST(LedEffectJsonTest, NonBooleanSymmetryIsRejectedWithTheLibraryMessage) {
    // A number, a string and null each stand in for the boolean. The thrown message must name the
    // type found, for example "number".
    for (const json& wrong : {json(1), json("true"), json(nullptr)}) {
        json object = writeLedEffect(sampleEffect(), LedJsonForm::Pad);
        object["issysmetry"] = wrong;
        try {
            (void)readLedEffect(object, LedJsonForm::Pad);
            FAIL() << "accepted " << wrong.dump();
        } catch (const json::type_error& error) {
            EXPECT_NE(std::string(error.what())
                          .find(std::string("type must be boolean, but is ") + wrong.type_name()),
                      std::string::npos)
                << error.what();
        }
    }
}

// One keyboard slot key is removed, and the pad array is cut to six entries. Both reads must throw
// out_of_range rather than fill the gap.
TEST(LedEffectJsonTest, MissingSlotOrShortPadArrayIsAnError) {
    json keyboard = writeLedEffect(sampleEffect(), LedJsonForm::Keyboard);
    keyboard.erase("ctrl_KBLed_Col4");
    EXPECT_THROW((void)readLedEffect(keyboard, LedJsonForm::Keyboard), json::out_of_range);
    json pad = writeLedEffect(sampleEffect(), LedJsonForm::Pad);
    pad["ledcolorgroup"].erase(6);
    EXPECT_THROW((void)readLedEffect(pad, LedJsonForm::Pad), json::out_of_range);
}

// Every code must map to a name and back again. Codes outside the range give no name, and name
// lookup is case sensitive, so "wave" finds nothing while "Wave" does.
TEST(LedModeTest, NamesAndCodesMatch) {
    for (int code = 0; code < LedModeCount; ++code)
        EXPECT_EQ(ledModeFromName(*ledModeName(code)), code);
    EXPECT_EQ(ledModeName(7), "Single");
    EXPECT_EQ(ledModeName(12), std::nullopt);
    EXPECT_EQ(ledModeName(-1), std::nullopt);
    EXPECT_EQ(ledModeFromName("wave"), std::nullopt);
    EXPECT_EQ(ledModeFromName("Wave"), LedModeWave);
}

} // namespace
} // namespace varnix
