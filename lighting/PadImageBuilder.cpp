// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/PadImageBuilder.h"

#include "lighting/LedMode.h"
#include "lighting/PadLighting.h"

namespace varnix {
namespace {

namespace pi = padimage;

// Takes the four bits just above shift and inverts them (15 minus their value). For 0xFFFF0000,
// shift 16 gives 15 - 0xF = 0, and shifts 8 and 0 each give 15 - 0 = 15.
std::uint8_t nibble(std::uint32_t colour, int shift) {
    return static_cast<std::uint8_t>(15 - ((colour >> (shift + 4)) & 0x0F));
}

// Packs two values into one byte, high nibble first, and drops their upper bits: byteOf(0x5, 0xA)
// is 0x5A, and so is byteOf(0x15, 0xA).
std::uint8_t byteOf(int high, int low) {
    return static_cast<std::uint8_t>((high & 0x0F) << 4 | (low & 0x0F));
}

} // namespace

void PadDeviceValues::fill(const LedEffect& effect) {
    // When neither branch below matches, colourIndex keeps whatever it held before this call; that
    // happens for a non-constant mode whose colour type is neither single nor cycle.
    mode = effect.mode;
    // Only the low bits reach the device; the file's slot may be the largest int.
    if (effect.mode == LedModeConstant || effect.colourType == LedSingleColour)
        colourIndex = static_cast<std::int32_t>(std::int64_t{effect.selectedSlot} + 1);
    else if (effect.colourType == LedCycleColours)
        colourIndex = 0;
    // The mask is cleared first because the same values object may be filled again (the page model
    // keeps one) and the loop only sets bits. With slots 0 and 2 enabled the mask is 0b101, that
    // is 5.
    enableMask = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const ColourSlot& slot = effect.slots[k];
        slots[k] = {slot.enabled != 0, nibble(slot.colour, 16), nibble(slot.colour, 8),
                    nibble(slot.colour, 0)};
        if (slot.enabled != 0)
            enableMask |= static_cast<std::uint8_t>(1u << k);
    }
    speed = effect.speed;
    brightness = effect.brightness;
    symmetric = effect.symmetric;
    direction = effect.direction;
}

PadDeviceValues PadDeviceValues::fromLighting(const PadLighting& lighting) {
    PadDeviceValues values;
    values.fill(lighting.effect());
    return values;
}

ParameterImage PadImageBuilder::build(const PadDeviceValues& values) {
    ParameterImage image;
    // Green high nibbles: 0x5 for slots 0..2, the fixed values' top bits for 3..5, 0 for 6.
    const std::array<int, LedSlotCount> greenHigh{pi::FirstGreenHigh,
                                                  pi::FirstGreenHigh,
                                                  pi::FirstGreenHigh,
                                                  values.fixedValues[0] >> 8,
                                                  values.fixedValues[1] >> 8,
                                                  values.fixedValues[2] >> 8,
                                                  0};
    // Each slot writes two addresses, two apart within each series: slot 3 writes SlotRedBlue + 6
    // and SlotGreen + 6.
    for (int k = 0; k < LedSlotCount; ++k) {
        const PadDeviceSlot& slot = values.slots[static_cast<std::size_t>(k)];
        image.add(pi::SlotRedBlue + 2 * k, byteOf(slot.red, slot.blue));
        image.add(pi::SlotGreen + 2 * k,
                  byteOf(greenHigh[static_cast<std::size_t>(k)], slot.green));
    }
    // Zeroes every address from DeviceFields up to, but not including, FixedLow1.
    for (int a = pi::DeviceFields; a < pi::FixedLow1; ++a)
        image.add(a, 0);
    image.add(pi::FixedLow1, static_cast<std::uint8_t>(values.fixedValues[0] & 0xFF));
    image.add(pi::DeviceFlags, static_cast<std::uint8_t>((values.moreFlags[0] ? 0xA0 : 0) +
                                                         (values.moreFlags[1] ? 0x0A : 0)));
    image.add(pi::DeviceFields2, 0);
    image.add(pi::DeviceFields2 + 1, 0);
    image.add(pi::FixedLow2, static_cast<std::uint8_t>(values.fixedValues[1] & 0xFF));
    // The brightness may be any number a file holds: its low bits in unsigned arithmetic.
    const unsigned brightnessCode = (7 - static_cast<unsigned>(values.brightness)) & 7;
    // With direction 1, brightness 3 and speed 2 the byte is 1 << 6 | 4 << 3 | 2, that is 0x62.
    // Each field is masked to its width so that none spills into the next.
    image.add(pi::Effect, static_cast<std::uint8_t>((values.direction & 3) << 6 |
                                                    brightnessCode << 3 | (values.speed & 7)));
    // Symmetry sets the top bit, colourIndex takes bits 4 to 6 and mode takes the low nibble:
    // symmetric, index 1 and mode 0 give 0x90.
    image.add(pi::Mode,
              static_cast<std::uint8_t>((values.symmetric ? 0x80 : 0) |
                                        (values.colourIndex & 7) << 4 | (values.mode & 0x0F)));
    image.add(pi::EnableMask, values.enableMask & 0x7F);
    return image;
}

} // namespace varnix
