// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseImageBuilder.h"

#include "mouse/MouseLedModes.h"
#include "mouse/MouseMacroArea.h"

#include <algorithm>

namespace varnix {
namespace {

namespace mi = mouseimage;

// Speed field written for modes that are unknown or do not offer a speed.
constexpr std::uint8_t StillSpeedCode = 7;

// Mask with only the given bit set, or 0 when set is false.
std::uint8_t bit(bool set, int position) {
    return set ? static_cast<std::uint8_t>(1u << position) : 0;
}

// Keeps only the low nibble of a channel: channel 0 is red, 1 is green, and any other value is
// blue. For example, red 0xAB gives 0x0B.
std::uint8_t component(const DeviceColour& colour, int channel) {
    switch (channel) {
    case 0:
        return colour.red & 0x0F;
    case 1:
        return colour.green & 0x0F;
    default:
        return colour.blue & 0x0F;
    }
}

// A key byte: the key type with the two per-key flags (bits 6 and 5), which the page never sets.
std::uint8_t keyByte(const MouseDeviceValues& values, int profile, int slot) {
    return values.keyTypes[static_cast<std::size_t>(profile)][static_cast<std::size_t>(slot)].type;
}

void addKeys(ParameterImage& image, int address, const MouseDeviceValues& values, int profile,
             int firstSlot, int count) {
    // Writes slots firstSlot to firstSlot + count - 1 of one profile to consecutive addresses
    // starting at address.
    for (int i = 0; i < count; ++i)
        image.add(address + i, keyByte(values, profile, firstSlot + i));
}

} // namespace

std::uint8_t mouseLedModeByte(std::uint8_t mode, std::uint8_t speedCode) {
    // A mode moves when the page offers its speed.
    const MouseLedMode* known = mouseLedMode(mode);
    // A code outside the mode table is treated as still, the same as a mode whose parts lack
    // Speed.
    const bool still = !known || (known->parts & mouseled::Speed) == 0;
    const std::uint8_t speed = still ? StillSpeedCode : static_cast<std::uint8_t>(speedCode & 7);
    // Bit 7 takes mode bit 3, bits 6-4 take the mode's low three bits, bit 3 marks a moving mode
    // and bits 2-0 hold the speed. Mode 10 (has Speed) with speed 5 gives 0x80|0x20|0x08|0x05 =
    // 0xAD. Mode 13 (no Speed) gives 0x80|0x50|0|7 = 0xD7.
    return static_cast<std::uint8_t>(bit((mode & 0x08) != 0, 7) | ((mode & 0x07) << 4) |
                                     bit(!still, 3) | speed);
}

void MouseImageBuilder::addHeader(ParameterImage& image, const MouseImageInput& input) {
    const MouseDeviceValues& v = input.values;
    const MouseFeatureProfile& f = input.feature;
    const bool x = input.extended;

    // The profile number goes into bits 5-6; for example, profile 2 gives 64, plus
    // ExtendedProfileBits in the extended layout.
    image.add(mi::Profile,
              static_cast<std::uint8_t>((v.profile & 3) * 32 + (x ? mi::ExtendedProfileBits : 0)));
    // Only slots 0-8 of profile 0 are written here; slots 9-11 and 12-13 go to separate addresses
    // further on.
    addKeys(image, mi::Profile0Keys, v, 0, 0, 9);
    image.add(mi::Reserved17, 0);
    image.add(mi::Reserved17 + 1, 0);

    // Bit 4 of each level's index goes to bit n of one byte, and the low four bits are packed two
    // per byte below.
    std::uint8_t indexHighBits = 0;
    for (int n = 0; n < mousemodel::DpiLevelCount; ++n)
        indexHighBits |= bit((v.dpi[static_cast<std::size_t>(n)].index & 0x10) != 0, n);
    image.add(mi::DpiIndexHighBits, indexHighBits);
    image.add(mi::DpiLedType, static_cast<std::uint8_t>((f.DPI_K4K5DPI_LED_TYPE & 3) << 3));
    // Three pairs cover six levels, with the even level in the high nibble. For example, indexes
    // 0x13 and 0x05 set bit 0 of the high-bits byte and give a pair byte of 0x35.
    for (int pair = 0; pair < 3; ++pair) {
        const std::uint8_t first = v.dpi[static_cast<std::size_t>(2 * pair)].index & 0x0F;
        const std::uint8_t second = v.dpi[static_cast<std::size_t>(2 * pair + 1)].index & 0x0F;
        image.add(mi::DpiIndexes + pair, static_cast<std::uint8_t>(first << 4 | second));
    }
    // The active level takes bits 0-2; only the extended layout adds the four feature flags in
    // bits 3-6.
    std::uint8_t level = v.dpiLevel & 7;
    if (x)
        level |= bit(f.DPI_LHOLD_LED_ONOFF_EN != 0, 3) |
                 bit(f.DPI_K4K5DPI_LED_STYLE_CHG_EN != 0, 4) | bit(f.DPI_LHOLD_CFG_CHG_EN != 0, 5) |
                 bit(f.DPI_LHOLD_LED_MODE_CHG_EN != 0, 6);
    image.add(mi::DpiLevel, level);
    image.add(mi::DpiEnable, v.dpiEnableMask & 0x3F);
    // The quotient is stored low byte first. For example, a quotient of 0x0123 writes 0x23, then
    // 0x01; anything above 16 bits is dropped.
    const std::uint32_t fire = v.fire / mi::FireDivisor;
    image.add(mi::Fire, static_cast<std::uint8_t>(fire & 0xFF));
    image.add(mi::Fire + 1, static_cast<std::uint8_t>((fire >> 8) & 0xFF));
    image.add(mi::LedMode, mouseLedModeByte(v.ledMode, v.ledSpeedCode));
    image.add(mi::LedEnable, v.ledEnableMask & 0x7F);
    image.add(mi::Polling, v.pollingCode);
    image.add(mi::Reserved31, 0);

    // Three bytes per slot, in red, green, blue order: k / 3 is the slot and k % 3 the channel.
    // The low nibble is the DPI colour, and the extended layout adds the same slot's LED colour in
    // the high nibble.
    for (int k = 0; k < mi::ColourComponents; ++k) {
        const auto slot = static_cast<std::size_t>(k / 3);
        std::uint8_t byte = component(v.dpi[slot].colour, k % 3);
        if (x)
            byte |= static_cast<std::uint8_t>(component(v.led[slot].colour, k % 3) << 4);
        image.add(mi::Colours + k, byte);
    }
    image.add(mi::DeviceFields50, 0);
    image.add(mi::DeviceFields50 + 1, 0);
    // Every address from Reserved52 up to, but not including, DeviceFields58 is zeroed.
    for (int a = mi::Reserved52; a < mi::DeviceFields58; ++a)
        image.add(a, 0);
    image.add(mi::DeviceFields58, 0);
    addKeys(image, mi::Profile0Keys9, v, 0, 9, 3);
    const DeviceColour& slot6 = v.led[6].colour;
    // The slot 6 LED colour has its own two bytes: red and green nibbles, then brightness in bits
    // 4-6 above blue. Both are zero outside the extended layout.
    image.add(mi::LedSlot6RedGreen,
              x ? static_cast<std::uint8_t>(component(slot6, 0) << 4 | component(slot6, 1)) : 0);
    image.add(mi::LedSlot6Blue,
              x ? static_cast<std::uint8_t>((v.ledBrightnessCode & 7) << 4 | component(slot6, 2))
                : 0);
    image.add(mi::DeviceFields64, 0);
    addKeys(image, mi::Profile0Keys12, v, 0, 12, 2);
    image.add(mi::LedTypeFields,
              static_cast<std::uint8_t>((f.CFG_LED_TYPE & 3) << 6 | (f.BIG_MODE_SW_LOC & 3) << 4));
    addKeys(image, mi::Profile1Keys, v, 1, 0, 12);
    addKeys(image, mi::Profile2Keys, v, 2, 0, 12);
    // Slots 12-13 of profiles 1 and 2 share one block: profile 1 first, then profile 2 two
    // addresses on.
    addKeys(image, mi::SlotTwelveKeys, v, 1, 12, 2);
    addKeys(image, mi::SlotTwelveKeys + 2, v, 2, 12, 2);
    addKeys(image, mi::Profile3Keys, v, 3, 0, 12);
    addKeys(image, mi::Profile3Keys12, v, 3, 12, 2);
}

// The header comes first, then the macro area, which returns its own warnings.
ParameterImage MouseImageBuilder::build(const MouseImageInput& input,
                                        std::vector<std::string>* warnings) {
    ParameterImage image;
    addHeader(image, input);
    std::vector<std::string> cut =
        MouseMacroArea::add(image, input.values, input.macros, input.shortcuts);
    // Assignment replaces whatever the caller's vector held, which is why applyImage collects its
    // shortcut warnings separately.
    if (warnings)
        *warnings = std::move(cut);
    return image;
}

// The colour bytes in this list also carry the DPI colours in their low nibbles.
std::vector<int> MouseImageBuilder::lightingAddresses() {
    std::vector<int> addresses{mi::LedMode, mi::LedEnable};
    for (int k = 0; k < mi::ColourComponents; ++k)
        addresses.push_back(mi::Colours + k);
    addresses.push_back(mi::LedSlot6RedGreen);
    addresses.push_back(mi::LedSlot6Blue);
    return addresses;
}

ParameterImage MouseImageBuilder::lightingImage(const ParameterImage& image) {
    ParameterImage lighting;
    // Only addresses the image actually holds are copied; others are left out rather than
    // zero-filled.
    for (const int address : lightingAddresses())
        if (const auto byte = image.at(address))
            lighting.add(address, *byte);
    return lighting;
}

} // namespace varnix
