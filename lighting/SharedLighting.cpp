// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/SharedLighting.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FieldRules.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "common/UserFile.h"
#include "device/LightingFeature.h"
#include "lighting/LedEffectJson.h"
#include "lighting/LedEffectRules.h"
#include "lighting/LedMode.h"

namespace varnix {
namespace {

using nlohmann::json;

// Indexed by mode position, so this order must follow the "PublicLedMode" option group: position 1
// gives the Constant code and position 5 gives Neon.
constexpr std::array<int, SharedModeCount> DeviceModeCodes{
    LedModeBreathing, LedModeConstant, LedModeFlow,      LedModeSingle,
    LedModeCometTail, LedModeNeon,     LedModeAmbilight, LedModeMute};

// Repeat interval factors, in milliseconds.
constexpr std::int64_t PerLedStep = 212;
// Replaces PerLedStep only for position 4, and only when the profile has at least ManyLeds (15)
// LEDs.
constexpr std::int64_t PerLedStepManyLeds = 53;
constexpr std::int64_t PerColourStep = 4232;
constexpr int ManyLeds = 15;
constexpr int NeonColourCount = 6;
// LED counts of the models' profiles fit a byte.
constexpr FieldRange LedCountRange{0, 0xFF};

} // namespace

// A file's mode may be any int, so positions outside 0..7 give nothing instead of reading past the
// table.
std::optional<int> SharedLighting::deviceModeCode(int position) {
    if (position < 0 || position >= SharedModeCount)
        return std::nullopt;
    return DeviceModeCodes[static_cast<std::size_t>(position)];
}

// Neon returns its fixed six whatever its slots hold. Any other mode counts a slot when its
// enabled flag is non-zero, so three enabled slots give 3.
int SharedLighting::colourCount() const {
    if (mode == SharedModeNeon)
        return NeonColourCount;
    int count = 0;
    for (const ColourSlot& slot : slots)
        count += slot.enabled != 0 ? 1 : 0;
    return count;
}

// interval = (7 - speed) × LEDs × colours × step. With position 0, speed 5 and three colours: 2 ×
// 1 × 3 × 4232 = 25392 ms. With position 4, speed 6, 20 LEDs and two colours: 1 × 20 × 2 × 53 =
// 2120 ms.
std::optional<std::int64_t> SharedLighting::repeatIntervalMs() const {
    const std::int64_t n = colourCount();
    if (mode != SharedModeNeon && n <= 1)
        return std::nullopt;
    const std::int64_t k = 7 - std::int64_t{speed};
    std::int64_t step = PerColourStep;
    std::int64_t leds = 1;
    // Positions 2, 3 and 4 scale by the LED count and use a per-LED step. Every other position
    // uses one LED and the per-colour step.
    if (mode == 2 || mode == 3 || mode == 4) {
        step = mode == 4 && ledCount >= ManyLeds ? PerLedStepManyLeds : PerLedStep;
        leds = ledCount;
    }
    // Speed and LED count come from the file: a product past 64 bits is no interval either.
    std::int64_t interval = 0;
    // Each product is checked in turn, so an overflow at any stage gives nothing instead of a
    // wrapped value.
    if (__builtin_mul_overflow(k, leds, &interval) ||
        __builtin_mul_overflow(interval, n, &interval) ||
        __builtin_mul_overflow(interval, step, &interval))
        return std::nullopt;
    // A speed of 7 or more, or no LEDs, would give a timer that never waits.
    if (interval <= 0)
        return std::nullopt;
    return interval;
}

// The sum is taken in 64 bits so that a slot of INT32_MAX gains one without overflowing, and the
// narrowing keeps the low 32 bits. In Constant, a slot of -1 gives 0.
std::int32_t SharedLighting::colourIndex() const {
    // The file's slot may be the largest int; the devices take the low bits.
    return deviceModeCode(mode) == LedModeConstant
               ? static_cast<std::int32_t>(std::int64_t{selectedSlot} + 1)
               : 0;
}

LedEffect SharedLighting::asLedEffect() const {
    LedEffect effect;
    effect.selectedSlot = selectedSlot;
    effect.mode = mode;
    effect.brightness = brightness;
    effect.speed = speed;
    effect.symmetric = symmetric;
    effect.direction = direction;
    effect.slots = slots;
    return effect;
}

// Unknown positions give no effect. Outside Constant the slot is forced to 0 with the cycling
// colour type, which agrees with colourIndex.
std::optional<LedEffect> SharedLighting::deviceEffect() const {
    const std::optional<int> code = deviceModeCode(mode);
    if (!code)
        return std::nullopt;
    LedEffect effect = asLedEffect();
    effect.mode = *code;
    const bool constant = *code == LedModeConstant;
    effect.colourType = constant ? LedSingleColour : LedCycleColours;
    effect.selectedSlot = constant ? selectedSlot : 0;
    return effect;
}

// at() throws when the root or its shared member is absent. led_num is range-checked after it is
// read, and a failure throws out of the function, so no partly filled record is returned.
SharedLighting SharedLighting::fromJson(const json& document) {
    const json& object = document.at(sharedfile::Root).at(ledjson::SharedMember);
    const LedEffect effect = readLedEffect(object, LedJsonForm::Shared);
    SharedLighting lighting;
    lighting.selectedSlot = effect.selectedSlot;
    lighting.mode = effect.mode;
    lighting.brightness = effect.brightness;
    lighting.speed = effect.speed;
    lighting.symmetric = effect.symmetric;
    lighting.direction = effect.direction;
    lighting.slots = effect.slots;
    lighting.ledCount = object.contains(sharedfile::LedCount)
                            ? jsonNumber<std::int32_t>(object.at(sharedfile::LedCount))
                            : DefaultSharedLedCount;
    if (object.contains(sharedfile::LedCount))
        fieldrule::require(
            object.at(sharedfile::LedCount),
            fieldrule::member(LedEffectRules::path(LedJsonForm::Shared), sharedfile::LedCount),
            LedCountRange);
    return lighting;
}

// led_num is always written, so a saved file no longer falls back to the default LED count.
json SharedLighting::toJson(const SharedLighting& lighting) {
    json object = writeLedEffect(lighting.asLedEffect(), LedJsonForm::Shared);
    object[sharedfile::LedCount] = lighting.ledCount;
    return {{sharedfile::Root, {{ledjson::SharedMember, object}}}};
}

Outcome SharedLighting::load(const std::filesystem::path& file, SharedLighting& lighting) {
    // The size check runs before any read, so an oversized file is refused as Invalid without
    // being read.
    if (std::optional<std::string> why =
            fileSizeRefusal(file, MaxConfigFileBytes, filekind::SharedLighting)) {
        debugOutput(file.string() + ": " + *why);
        return Outcome::failure(Status::Invalid, file.string() + ": " + *why);
    }
    const UserFileRead read = readUserFile(file);
    // Missing is the default outcome. A file that exists but could not be read replaces it with
    // the unreadable outcome.
    Outcome outcome = Outcome::failure(Status::Missing, "cannot open " + file.string());
    if (!read.missing() && !read.read())
        outcome = unreadableOutcome(*read.problem);
    if (read.read()) {
        try {
            // `lighting` is assigned only once fromJson has returned, so a throw leaves it
            // unchanged.
            lighting = fromJson(parseJson(read.bytes));
            return Outcome::done();
        } catch (const json::exception& failure) {
            outcome = Outcome::failure(Status::Invalid, file.string() + ": " + failure.what());
        } catch (const FieldRuleError& broken) {
            outcome = Outcome::failure(Status::Invalid, file.string() + ": " + broken.what());
        }
    }
    debugOutput(outcome.detail);
    return outcome;
}

Outcome SharedLighting::save(const std::filesystem::path& file, const SharedLighting& lighting) {
    // The dump keeps non-ASCII text unescaped. Invalid UTF-8 in strings is replaced, so dump does
    // not throw.
    const std::string text =
        toJson(lighting).dump(sharedfile::Indent, ' ', false, json::error_handler_t::replace);
    return writeFileAtomically(file, text);
}

} // namespace varnix
