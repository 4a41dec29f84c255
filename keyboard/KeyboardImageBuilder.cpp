// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyboardImageBuilder.h"

#include "common/Diagnostics.h"
#include "keyboard/KeyboardFiles.h"
#include "keyboard/KeyboardImageLayout.h"
#include "macro/MacroBodyEncoder.h"

#include <cstdio>
#include <optional>

namespace varnix {

using namespace kbimage;

namespace {

// The enumerator values 0, 1, 2 index the Shift table in channelNibble.
enum Channel { Red, Green, Blue };

std::uint8_t channelNibble(std::uint32_t colour, Channel channel) {
    // The top four bits of red, green and blue sit at bits 20, 12 and 4 of 0xAARRGGBB.
    static constexpr int Shift[] = {20, 12, 4};
    // The stored nibble is inverted. For 0xFF80FF00: red gives (0xFF80FF00 >> 20) & 0xF = 8,
    // stored as 7; green 0xF is stored as 0; blue 0 is stored as 15.
    return static_cast<std::uint8_t>(15 - ((colour >> Shift[channel]) & 0xF));
}

std::uint8_t byteOf(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Each argument keeps only its low four bits: nibbles(0x1A, 3) gives 0xA3.
std::uint8_t nibbles(int high, int low) {
    return static_cast<std::uint8_t>(((high & 0xF) << 4) | (low & 0xF));
}

// Little-endian: 0x1234 puts 0x34 at address and 0x12 at address + 1.
void putWord(ParameterImage& image, int address, int value) {
    image.add(address, byteOf(value));
    image.add(address + 1, byteOf(value >> 8));
}

// "r_c" with r in 0..7 and c in 0..19.
std::optional<std::pair<int, int>> matrixCell(const std::string& position) {
    int row = -1;
    int column = -1;
    char tail = 0;
    // %c catches any text after the column. "2_5" converts two fields and passes, "2_5x" converts
    // three and "2" converts one, and both of those are refused.
    if (std::sscanf(position.c_str(), "%d_%d%c", &row, &column, &tail) != 2)
        return std::nullopt;
    if (row < 0 || row >= MatrixRows || column < 0 || column >= MatrixColumns)
        return std::nullopt;
    return std::make_pair(row, column);
}

} // namespace

KeyboardImageBuilder::KeyboardImageBuilder(const KeyboardConfig& config,
                                           const std::vector<MacroGroup>& macroGroups,
                                           const KeyboardDeviceState& device)
    : config_(config), macroGroups_(macroGroups), device_(device) {}

const BindingMap& KeyboardImageBuilder::profileKeys() const {
    // An out-of-range profile is clamped (7 to the last profile, -1 to 0), so the array index is
    // always valid. profileSettings does the same.
    const int profile = std::clamp(config_.currentProfile, 0, KeyboardProfileCount - 1);
    return config_.keys[static_cast<std::size_t>(profile)];
}

const BindingMap& KeyboardImageBuilder::profileSettings() const {
    const int profile = std::clamp(config_.currentProfile, 0, KeyboardProfileCount - 1);
    return config_.otherKeys[static_cast<std::size_t>(profile)];
}

int KeyboardImageBuilder::settingCode(const char* name) const {
    const BindingMap& settings = profileSettings();
    const auto found = settings.find(name);
    // A setting the profile does not hold counts as code 0.
    return found != settings.end() ? found->second.code : 0;
}

ColourPlanes KeyboardImageBuilder::colourPlanes(const LedEffect& effect,
                                                const std::string& channelOrder) {
    // Each position's channel is chosen on its own from its letter, falling back to R, G, B by
    // position. "GRB" gives Green, Red, Blue; an empty order acts as "RGB".
    const std::string order = channelOrder.empty() ? "RGB" : channelOrder;
    auto letter = [&](std::size_t i) { return i < order.size() ? order[i] : '\0'; };
    const Channel first = letter(0) == 'G' ? Green : letter(0) == 'B' ? Blue : Red;
    const Channel second = letter(1) == 'R' ? Red : letter(1) == 'B' ? Blue : Green;
    const Channel third = letter(2) == 'R' ? Red : letter(2) == 'G' ? Green : Blue;
    ColourPlanes planes;
    for (std::size_t s = 0; s < LedSlotCount; ++s) {
        const std::uint32_t colour = effect.slots[s].colour;
        planes.first[s] = channelNibble(colour, first);
        planes.second[s] = channelNibble(colour, second);
        planes.third[s] = channelNibble(colour, third);
    }
    return planes;
}

int KeyboardImageBuilder::slotNumber(const LedEffect& effect, int specialMode) {
    // 64 bits: the selected slot comes from the file and may be the largest int.
    std::int64_t number = 0;
    // A slot number is taken only in mode 2 or with a single colour; otherwise it stays 0. Callers
    // keep only its low three bits.
    if (effect.mode == 2 || effect.colourType == LedSingleColour)
        number = std::int64_t{effect.selectedSlot} + 1;
    // In the all-slots special mode the selected slot itself is returned (number - 1), floored at
    // 0 when no slot was taken.
    if (specialMode == SpecialModeAllSlots)
        return number > 0 ? static_cast<int>(number - 1) : 0;
    // Selected slot 0 gives number 1, which is moved to the first enabled slot. For example, with
    // the first enabled slot at 3, the result is 4.
    if (number == 1 && effect.firstEnabledSlot() >= 0)
        number = effect.firstEnabledSlot() + 1;
    return static_cast<int>(number);
}

int KeyboardImageBuilder::deviceDirection(int direction) {
    // 0 and 1 are swapped and every other direction passes through; putHeader then keeps two bits.
    return direction == 0 ? 1 : direction == 1 ? 0 : direction;
}

const MacroRecord* KeyboardImageBuilder::boundMacro(const KeyBinding& binding) const {
    // A key plays a macro only when both GUIDs are set, a group with the group GUID holds a macro
    // with the macro GUID, and that macro's data.num is above 0. A found but empty macro gives
    // nullptr at once; the search continues past a matching group only when it lacks the macro.
    if (binding.grpGuid.empty() || binding.macGuid.empty())
        return nullptr;
    for (const MacroGroup& group : macroGroups_) {
        if (group.guid != binding.grpGuid)
            continue;
        for (const MacroRecord& macro : group.macros)
            if (macro.guid == binding.macGuid)
                return macro.data.num > 0 ? &macro : nullptr;
    }
    return nullptr;
}

std::uint8_t KeyboardImageBuilder::matrixCode(const KeyBinding& binding) const {
    // A key not assigned yet keeps the function of its legend.
    int code = binding.code == UnassignedKeyCode ? binding.defaultCode : binding.code;
    // A macro slot code with no playable macro behind it is written as 0, so the key does nothing.
    if (config_.macroSlotOf(code) && !boundMacro(binding))
        return 0;
    // Codes above one byte are looked up by number among the model's extra keys and replaced by
    // that entry's map value. Negative codes become 0, and other codes keep their low byte.
    if (code > 0xFF) {
        const ExtKey* mapped = nullptr;
        for (const auto& [name, extKey] : config_.extKeys)
            if (extKey.number == code) {
                mapped = &extKey;
                break;
            }
        // An extra key this model does not know gets no function rather than a stray code.
        code = mapped ? mapped->map : 0;
    }
    return code < 0 ? 0 : byteOf(code);
}

void KeyboardImageBuilder::putHeader(ParameterImage& image, int base) const {
    const LedEffect& led = config_.lighting;
    const KeyboardFeatureProfile& feature = config_.feature;
    const int altF4 = settingCode(kbfiles::AltF4Lock);
    const int winApp = settingCode(kbfiles::WinAppLock);
    const int allKey = settingCode(kbfiles::AllKeyLock);
    constexpr unsigned deviceFlag = 0; // bit 7: a device flag the page does not drive
    // Only the low byte is written. The switches come from the model's files and may hold any
    // number, so the byte is formed in unsigned arithmetic, which keeps the same low bits
    // without overflowing.
    auto bits = [](int value) { return static_cast<unsigned>(value); };
    // With switches of 0 or 1: allKey lands in bit 0, winApp in bit 2, FN_W_ENB in bit 4,
    // WIN_LOCK_SAVE_EN in bit 5, and bit 6 is set when the Alt-F4 lock is off. For example, Alt-F4
    // at 0 and the other four at 1 give 64 + 32 + 16 + 4 + 1 = 0x75.
    const unsigned lock =
        (((((altF4 == 0 ? 2u : 0u) | (deviceFlag * 4)) + bits(feature.WIN_LOCK_SAVE_EN)) * 2 +
          bits(feature.FN_W_ENB)) *
             4 +
         bits(winApp)) *
            4 +
        bits(allKey);
    image.add(base + LockByte, static_cast<std::uint8_t>(lock & 0xFF));

    // Each slot takes two bytes: the first and third channel planes share one, and the second
    // plane shares the other with a setting nibble.
    const ColourPlanes planes = colourPlanes(led, feature.RGBLED);
    const std::array<int, 3> x = device_.effectiveSettings();
    const std::array<int, 3> words = {SettingWord1, device_.switchSets[1], device_.switchSets[2]};
    for (std::size_t s = 0; s < LedSlotCount; ++s) {
        const int offset = static_cast<int>(s) * ColourStride;
        image.add(base + FirstColour + offset, nibbles(planes.first[s], planes.third[s]));
        // The first SettingNibbleSlots slots carry the effective settings, and slots from
        // WordNibbleSlot carry bits 8..11 of the three setting words in order. nibbles keeps only
        // four bits of the shifted word. Every other slot gets 0.
        int high = 0;
        if (s < SettingNibbleSlots)
            high = x[s];
        else if (s < WordNibbleSlot + words.size())
            high = words[s - WordNibbleSlot] >> 8;
        image.add(base + SecondColour + offset, nibbles(high, planes.second[s]));
    }

    for (int offset : OpenSettingBytes)
        image.add(base + offset, 0);
    image.add(base + ModeByte, byteOf(led.mode & 0xF));
    image.add(base + SwitchWord2Low, byteOf(words[1]));
    image.add(base + FlagPairByte, static_cast<std::uint8_t>((device_.flagX ? FlagXValue : 0) +
                                                             (device_.flagY ? FlagYValue : 0)));
    image.add(base + SwitchWord3Low, byteOf(words[2]));

    // Speed and brightness as the file has them, any number: their low bits in unsigned
    // arithmetic.
    const unsigned speedCode = (static_cast<unsigned>(led.speed) - 1) & 7;
    const unsigned brightnessCode = (7 - static_cast<unsigned>(led.brightness)) & 7;
    image.add(base + EffectByte,
              static_cast<std::uint8_t>((speedCode << SpeedShift) |
                                        (brightnessCode << BrightnessShift) |
                                        ((deviceDirection(led.direction) & 3) << DirectionShift)));
    image.add(base + ModeSlotByte,
              byteOf((led.mode & 0xF) |
                     ((slotNumber(led, device_.specialMode) & 7) << SlotNumberShift) |
                     ((led.symmetric ? 1 : 0) << SymmetryShift)));
    // The all-slots special mode writes AllSlotsMask whatever the effect's own slots enable. The
    // marker bit is always ORed in.
    const std::uint8_t mask =
        device_.specialMode == SpecialModeAllSlots ? AllSlotsMask : led.enabledMask();
    image.add(base + EnableMaskByte, static_cast<std::uint8_t>(EnableMaskMarker | mask));
    image.add(base + Word1Low, byteOf(SettingWord1));
    // Both pointers are absolute 16-bit addresses (base plus offset), not offsets from base.
    putWord(image, base + MatrixPointer, base + MatrixStart);
    putWord(image, base + DirectoryPointer, base + DirectoryStart);
    // Scroll1 fills the high nibble and Scroll0 the low one. Each keeps only its low four bits.
    image.add(base + KnobByte,
              nibbles(settingCode(kbfiles::Scroll1Setting), settingCode(kbfiles::Scroll0Setting)));
}

void KeyboardImageBuilder::putMatrixAndFn(ParameterImage& image, int base) const {
    // Cells start at 0, so positions no key names stay empty. The array is column-major: position
    // "2_5" lands at 5 * MatrixRows + 2. Keys whose position does not parse are skipped.
    std::array<std::uint8_t, MatrixRows * MatrixColumns> cells{};
    for (const auto& [name, binding] : profileKeys())
        if (const auto cell = matrixCell(binding.position))
            cells[static_cast<std::size_t>(cell->second * MatrixRows + cell->first)] =
                matrixCode(binding);
    for (std::size_t i = 0; i < cells.size(); ++i)
        image.add(base + MatrixStart + static_cast<int>(i), cells[i]);
    for (int i = 0; i < FnKeyCount; ++i)
        image.add(base + FnStart + i,
                  byteOf(settingCode(formatText(kbfiles::FnKeyFormat, i + 1).c_str())));
    for (int offset = FnPadStart; offset < DirectoryStart; ++offset)
        image.add(base + offset, 0);
}

Outcome KeyboardImageBuilder::putMacros(KeyboardImage& out, int base) const {
    const MacroBodyEncoder encoder(device_.macroValues);
    // The first macro body starts at base + DirectoryEnd rounded up to BodyAlignment. For example,
    // 0x105 with an alignment of 0x10 gives 0x110.
    int address = (base + DirectoryEnd + BodyAlignment - 1) / BodyAlignment * BodyAlignment;
    for (int slot = 0; slot < MacroSlotCodeCount; ++slot) {
        KeyboardMacroSlot& entry = out.slots[static_cast<std::size_t>(slot)];
        // Every slot records an address, even an empty one. The next body starts at this address
        // plus the slot's size.
        entry.address = address;
        const std::int32_t slotCode = config_.macroSlotCodes.at(slot);
        for (const auto& [name, binding] : profileKeys())
            if (binding.code == slotCode && (entry.macro = boundMacro(binding)))
                break;
        int repeat = 0;
        if (entry.macro) {
            const Expected<MacroBody> body = encoder.encode(entry.macro->data, address);
            // One body that cannot be encoded stops the whole build, with the slot number prefixed
            // to the encoder's message.
            if (!body)
                return Outcome::failure(
                    body.outcome().status, messagekey::Tip, messagekey::MaxDataWarn,
                    formatText("macro slot %d: ", slot) + body.outcome().detail);
            for (std::size_t i = 0; i < body->bytes.size(); ++i)
                out.image.add(address + static_cast<int>(i), body->bytes[i]);
            entry.entryCount = body->entryCount;
            entry.size = body->size;
            repeat = entry.macro->data.rptType;
        }
        const int n = entry.entryCount;
        const int mode = repeat & MacroRepeatModeMask;
        const int at = base + DirectoryStart + slot * DirectoryEntrySize;
        out.image.add(at, DirectoryEntryMarker);
        // The entry count is split across bytes: its low seven bits go here, with the
        // until-release flag in bit 7, and its bit 7 goes to at + 4. For example, n = 200 (0xC8)
        // writes 0x48 here and 0x80 there.
        out.image.add(at + 1, byteOf(((mode == MacroRepeatUntilRelease) << 7) | (n & 0x7F)));
        out.image.add(at + 2, byteOf(address));
        // Bit 7 is the until-click flag, bit 6 copies bit 2 of the repeat type, and the low bits
        // hold the masked high part of the body address.
        out.image.add(at + 3,
                      byteOf(((mode == MacroRepeatUntilClick) << 7) | (((repeat >> 2) & 1) << 6) |
                             ((address >> 8) & macrobody::AddressHighMask)));
        out.image.add(at + 4, byteOf(n & 0x80));
        address += entry.size;
    }
    return Outcome::done();
}

// The header and matrix are placed before the macros. A macro failure returns that Outcome, and
// the partly built image is dropped.
Expected<KeyboardImage> KeyboardImageBuilder::build(int base) const {
    KeyboardImage out;
    putHeader(out.image, base);
    putMatrixAndFn(out.image, base);
    if (Outcome placed = putMacros(out, base); !placed)
        return placed;
    return out;
}

} // namespace varnix
