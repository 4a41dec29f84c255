// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's settings for "show" and "set", made through the keyboard page's model and saved
// the way its Apply saves (KBconfig.json with the panel's lighting, then the macro file's record
// of which keys play which macro):
//   profile            the current profile, 1 to 4: the one an apply writes
//   key.NAME           the function of a key (names and values: KeyboardSettingsKeys.h)
//   fn.fN              the function of Fn+FN, N from 1 to 12: a function of the Fn list
//   knob1, knob2       the scroll knob's two directions: rollup, rolldn, wheelup, wheeldn,
//                      spdup, spddn, brightup or brightdn
//   lock.altf4, lock.win, lock.allkeys   the Alt+F4, Windows-key and full-key locks, on or off
//   light.*            the lighting (LedPanelSettings.h); one for all profiles
// The key, Fn, knob and lock settings belong to a profile: --profile P names it, else they are
// those of the current profile (as the page shows them), and a "profile" change earlier on the
// same command line moves them to the new current profile, as choosing it on the page does.
// A value equal to what show prints changes nothing.
#include "cli/HeldFiles.h"
#include "cli/settings/KeyboardSettingsKeys.h"
#include "cli/settings/LedPanelSettings.h"
#include "common/Diagnostics.h"
#include "keyboard/KeyboardFiles.h"
#include "workspace/Workspace.h"

#include <array>
#include <cstdio>

namespace varnix::cli {
namespace {

using kbsettings::codeText;
using kbsettings::keyFunctionText;

constexpr std::string_view KeyPrefix = "key.";

struct Extra {
    const char* setting;
    const char* control;
};
constexpr std::array<Extra, 2> Knobs = {
    {{"knob1", kbfiles::Scroll0Setting}, {"knob2", kbfiles::Scroll1Setting}}};
constexpr std::array<Extra, 3> Locks = {{{"lock.altf4", kbfiles::AltF4Lock},
                                         {"lock.win", kbfiles::WinAppLock},
                                         {"lock.allkeys", kbfiles::AllKeyLock}}};
constexpr std::array<const char*, 8> KnobItems = {"rollup", "rolldn", "wheelup",  "wheeldn",
                                                  "spdup",  "spddn",  "brightup", "brightdn"};

std::string fnSetting(int n) {
    return formatText("fn.f%d", n);
}
std::string fnControl(int n) {
    return formatText(kbfiles::FnKeyFormat, n);
}

// The core's console lines go to the developer trace while the model loads: what did not read
// is told once, in the command's own line.
class QuietConsole {
public:
    QuietConsole()
        : previous_(setDiagnosticSink([this](DiagnosticChannel channel, const std::string& text) {
              if (previous_)
                  previous_(channel == DiagnosticChannel::Console ? DiagnosticChannel::Debug
                                                                  : channel,
                            text);
          })) {}
    ~QuietConsole() { setDiagnosticSink(previous_); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    DiagnosticSink previous_;
};

// The model folder's document. Saved files that do not read are refused: a save would put the
// defaults over them (and an empty macro store over the macro file).
KeyboardPageModel& loadModel(const SettingsScope& scope) {
    if (!scope.record)
        throw UsageError("keyboard settings need --device INDEX");
    Workspace& workspace = scope.context.workspace();
    Outcome loaded = Outcome::done();
    KeyboardPageModel* model = nullptr;
    {
        const QuietConsole quiet;
        readableMacros(scope.context);
        model = &workspace.keyboard(scope.modelFolder, scope.record->DevName, &loaded);
    }
    refuseHeldFile(model->heldFile(), resetCommandFor("keyboard", scope.deviceIndex));
    if (!loaded || loaded.hasMessage()) {
        std::string why = loaded.detail;
        while (why.ends_with("; ") || why.ends_with(" "))
            why.erase(why.size() - (why.ends_with("; ") ? 2 : 1));
        throw std::runtime_error("the saved settings do not read: " + why);
    }
    return *model;
}

std::string knobText(int code) {
    const std::string item = scrollMenuItem(code);
    return item.empty() ? formatText("%d", code) : item;
}

// The settings of the model's current profile, in show's order.
void showProfile(const KeyboardPageModel& model, nlohmann::ordered_json& settings) {
    for (const std::string& control : kbsettings::modelKeys(model))
        settings[std::string(KeyPrefix) + kbsettings::keyName(control)] =
            keyFunctionText(model, *model.binding(control));
    for (int n = 1; n <= FnKeyCount; ++n)
        if (const KeyBinding* fn = model.binding(fnControl(n)))
            settings[fnSetting(n)] = codeText(model, fn->code);
    for (const Extra& knob : Knobs)
        if (const KeyBinding* binding = model.binding(knob.control))
            settings[knob.setting] = knobText(binding->code);
    for (const Extra& lock : Locks)
        if (const KeyBinding* binding = model.binding(lock.control))
            settings[lock.setting] = binding->code != 0;
}

const Extra* extraNamed(const std::string& setting, const auto& extras) {
    for (const Extra& extra : extras)
        if (setting == extra.setting)
            return &extra;
    return nullptr;
}

Outcome setKey(KeyboardPageModel& model, const Assignment& change) {
    const std::string name = change.setting.substr(KeyPrefix.size());
    std::string control;
    for (const std::string& key : kbsettings::modelKeys(model))
        if (kbsettings::keyName(key) == name)
            control = key;
    if (control.empty())
        throw UsageError("this keyboard has no key \"" + name +
                         "\" (show keyboard lists its keys)");
    const KeyBinding& binding = *model.binding(control);
    if (change.value == keyFunctionText(model, binding))
        return Outcome::done();
    const KeyChoice choice = kbsettings::keyChoiceOf(model, binding, change);
    const KeyAssignResult result = model.assignKey(control, choice);
    if (result.limitReached)
        return Outcome::failure(
            Status::Refused, messagekey::Tip, kbpage::MaxMacroWarn,
            formatText("%s: profile %d plays %d macro keys already, the most a profile holds",
                       change.setting.c_str(), model.profile() + 1, MacroSlotCodeCount));
    if (!result.assigned)
        return Outcome::failure(Status::Failed, change.setting + ": the key was not assigned");
    return Outcome::done();
}

Outcome setFn(KeyboardPageModel& model, const Assignment& change, int n) {
    const KeyBinding* fn = model.binding(fnControl(n));
    if (!fn)
        throw UsageError("unknown setting " + change.setting);
    if (change.value != codeText(model, fn->code))
        model.setFnFunction(n, kbsettings::fnItemOf(model, change));
    return Outcome::done();
}

Outcome setKnob(KeyboardPageModel& model, const Assignment& change, const Extra& knob) {
    const KeyBinding* binding = model.binding(knob.control);
    if (!binding)
        throw UsageError("unknown setting " + change.setting);
    if (change.value == knobText(binding->code))
        return Outcome::done();
    const std::optional<int> code = scrollCodeOfMenuItem(change.value);
    if (!code) {
        std::string items;
        for (const char* item : KnobItems)
            items += (items.empty() ? "" : ", ") + std::string(item);
        throw UsageError(change.setting + " takes one of " + items + ", not \"" + change.value +
                         "\"");
    }
    model.setKnob(knob.control, *code);
    return Outcome::done();
}

// What the changes did that the user is to be told about once they are saved.
struct Notes {
    bool fullLockOn = false;
};

Outcome setLock(KeyboardPageModel& model, const Assignment& change, const Extra& lock,
                Notes& notes) {
    const KeyBinding* binding = model.binding(lock.control);
    if (!binding)
        throw UsageError("unknown setting " + change.setting);
    const bool on = switchValue(change);
    const bool wasOn = binding->code != 0;
    if (on == wasOn)
        return Outcome::done();
    // The page warns each time the full-key lock is turned on.
    const bool fullLockOn = model.toggleLock(lock.control, wasOn);
    if (std::string_view(lock.control) == kbfiles::AllKeyLock)
        notes.fullLockOn = fullLockOn;
    return Outcome::done();
}

// One change of the model's current profile (or of the lighting).
Outcome setOne(KeyboardPageModel& model, const Assignment& change, Notes& notes) {
    if (std::optional<Outcome> lit = setLighting(model.panel(), change))
        return *lit;
    if (change.setting.starts_with(KeyPrefix))
        return setKey(model, change);
    if (const std::optional<int> n = numberedSetting(change.setting, "fn.f", "");
        n && *n <= FnKeyCount)
        return setFn(model, change, *n);
    if (const Extra* knob = extraNamed(change.setting, Knobs))
        return setKnob(model, change, *knob);
    if (const Extra* lock = extraNamed(change.setting, Locks))
        return setLock(model, change, *lock, notes);
    throw UsageError("unknown setting " + change.setting + " (show keyboard lists them)");
}

nlohmann::ordered_json show(const SettingsScope& scope) {
    KeyboardPageModel& model = loadModel(scope);
    nlohmann::ordered_json settings;
    settings["profile"] = model.profile() + 1;
    if (scope.profile)
        model.selectProfile(*scope.profile - 1);
    showProfile(model, settings);
    showLighting(model.panel(), settings);
    return settings;
}

Outcome set(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    KeyboardPageModel& model = loadModel(scope);
    int current = model.profile();
    const std::optional<int> pinned =
        scope.profile ? std::optional<int>(*scope.profile - 1) : std::nullopt;
    Notes notes;
    for (const Assignment& change : changes) {
        model.selectProfile(pinned.value_or(current));
        if (change.setting == "profile") {
            current = integerValue(change, 1, KeyboardProfileCount) - 1;
            continue;
        }
        if (const Outcome changed = setOne(model, change, notes); !changed)
            return changed;
    }
    model.selectProfile(current);
    const Outcome saved = model.save();
    if (saved && notes.fullLockOn)
        std::fputs("varnixctl: set keyboard: lock.allkeys: once applied, every key is locked and "
                   "the keyboard types nothing until the lock is turned off again\n",
                   stderr);
    return saved;
}

const KindSettingsRegistration registration{"keyboard", {show, set}};

} // namespace
} // namespace varnix::cli
