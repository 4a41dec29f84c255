// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/HomePageModel.h"

namespace varnix {
namespace {

constexpr std::int64_t MsPerSecond = 1000;

const char* byCount(int count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

} // namespace

// Rounds to the nearest whole second, halves up, and never shows less than 1. For example, 2500 ms
// gives (2500 + 500) / 1000 = 3, and 400 ms gives 0, which becomes 1.
std::int64_t intervalSeconds(std::int64_t intervalMs) {
    const std::int64_t seconds = (intervalMs + MsPerSecond / 2) / MsPerSecond;
    return seconds < 1 ? 1 : seconds;
}

// The checks run in order and the first match wins. A write on its way hides every other state,
// even with zero devices. Only the written-once and in-step cases can add a second text, for the
// missed devices.
std::vector<StatusText> statusLine(const SharedRunState& state) {
    using namespace homepage;
    if (state.writing)
        return {{byCount(state.connected, StatusWritingOne, StatusWriting),
                 {std::to_string(state.connected)}}};
    if (state.connected == 0)
        return {{StatusNoDevice, {}}};
    if (!state.applied)
        return {{StatusIdle, {}}};
    if (state.stopped)
        return {{StatusStopped, {}}};
    std::vector<StatusText> line;
    // A repeat with no known interval falls back to the written-once text. For example, if written
    // is 3, missed is 1 and the interval is 2500 ms, the line is InStep("3", "3") followed by
    // Missed("1").
    if (state.repeating && state.intervalMs)
        line.push_back(
            {byCount(state.written, StatusInStepOne, StatusInStep),
             {std::to_string(state.written), std::to_string(intervalSeconds(*state.intervalMs))}});
    else
        line.push_back(
            {byCount(state.written, StatusOnceOne, StatusOnce), {std::to_string(state.written)}});
    if (state.missed > 0)
        line.push_back({StatusMissed, {std::to_string(state.missed)}});
    return line;
}

// With no device the picture is "_NULL" whatever `inStep` says. For example, devicePicture(2,
// true) gives "Home/LightShow/PublicLed_2.png".
std::string devicePicture(int connected, bool inStep) {
    const char* suffix = connected == 0 ? "_NULL.png" : inStep ? "_2.png" : "_1.png";
    return std::string(homepage::PictureFolder) + homepage::PictureName + suffix;
}

// All three button states get the same image, so hovering over or pressing the picture leaves it
// unchanged.
ViewRows devicePictureRows(int connected, bool inStep) {
    const std::string image = devicePicture(connected, inStep);
    return {{homepage::PictureControl, "normalimage", image},
            {homepage::PictureControl, "hotimage", image},
            {homepage::PictureControl, "pushedimage", image}};
}

// The panel shows the default record's effect until load() reads a file.
HomePageModel::HomePageModel() : panel_(*LedPanel::fromPrefix(SharedLedPrefix)) {
    panel_.show(base_.asLedEffect());
}

// On failure neither base_ nor the panel changes. On success base_ is replaced, so the fields that
// lighting() does not take from the panel come from this file.
Outcome HomePageModel::read(const std::filesystem::path& file) {
    SharedLighting lighting;
    const Outcome loaded = SharedLighting::load(file, lighting);
    if (!loaded)
        return loaded;
    base_ = lighting;
    panel_.show(lighting.asLedEffect());
    return loaded;
}

Outcome HomePageModel::load(const std::filesystem::path& resourceRoot) {
    // root_ is set before any read, so cancel() below finds the factory file under the new root.
    root_ = resourceRoot;
    loaded_ = true;
    const std::filesystem::path file = root_ / sharedfile::ConfigFile;
    const Outcome loaded = read(file);
    held_.afterRead(file, loaded);
    // While the file is held, saved_ matches what is shown, so hasUnsavedEdits() stays false until
    // the user edits.
    if (held_.held()) {
        // The factory effect is shown; nothing is saved over the file until the user chooses.
        cancel();
        saved_ = lighting();
        return held_.allowsWrite();
    }
    // If the factory file does not read either, this falls through and returns the failed Missing
    // outcome with the JSON warning.
    if (loaded.status == Status::Missing) {
        // A first start, or a file removed by hand: the factory effect until the user applies.
        if (const Outcome factory = cancel(); factory) {
            saved_ = lighting();
            return factory;
        }
    }
    // saved_ is taken only after the panel shows its final effect, so a fresh load starts with no
    // unsaved edits.
    saved_ = lighting();
    if (!loaded)
        return loaded.shown(messagekey::Tip, homepage::JsonWarn);
    return loaded;
}

Outcome HomePageModel::save() {
    if (Outcome allowed = held_.allowsWrite(); !allowed)
        return allowed;
    const SharedLighting shown = lighting();
    const Outcome saved = saveSharedLighting(root_, shown);
    // After a failed save, saved_ keeps its old value, so the edits still count as unsaved.
    if (saved)
        saved_ = shown;
    return saved;
}

// This goes through read(), so base_ is replaced by the factory record as well as the panel.
Outcome HomePageModel::cancel() {
    const Outcome loaded = read(root_ / sharedfile::ResetFile);
    if (!loaded)
        return loaded.shown(messagekey::Tip, homepage::JsonWarn);
    return loaded;
}

// Starts from base_ and overwrites only the fields the panel edits; every other field keeps its
// value from the last file read.
SharedLighting HomePageModel::lighting() const {
    const LedEffect& effect = panel_.effect();
    SharedLighting lighting = base_;
    lighting.selectedSlot = effect.selectedSlot;
    lighting.mode = effect.mode;
    lighting.brightness = effect.brightness;
    lighting.speed = effect.speed;
    lighting.direction = effect.direction;
    lighting.slots = effect.slots;
    return lighting;
}

Outcome saveSharedLighting(const std::filesystem::path& resourceRoot,
                           const SharedLighting& lighting) {
    // Touches no model state. HomePageModel::save() and markSaved() decide whether saved_ follows.
    const Outcome saved = SharedLighting::save(resourceRoot / sharedfile::ConfigFile, lighting);
    if (!saved)
        return saved.shown(messagekey::Error, homepage::SaveErr);
    return saved;
}

} // namespace varnix
