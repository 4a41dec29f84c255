// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyboardPageModel.h"

#include "common/Diagnostics.h"
#include "common/FileNames.h"
#include "keyboard/KeyLegends.h"
#include "keyboard/KeyboardFiles.h"
#include "macro/DeviceKeyRecords.h"
#include "macro/KeyNames.h"
#include "macro/KeyboardLayout.h"
#include "macro/ScanCodes.h"

#include <algorithm>
#include <array>

namespace varnix {
namespace {

// Maps scroll codes to the menu item names used by the knob menu. Codes 4, 5 and 6 have no entry,
// so a lookup of them finds no item.
constexpr std::array<std::pair<int, const char*>, 8> ScrollMenuItems = {{
    {0, "rollup"},
    {1, "rolldn"},
    {2, "wheelup"},
    {3, "wheeldn"},
    {7, "spdup"},
    {8, "spddn"},
    {9, "brightup"},
    {10, "brightdn"},
}};

// rfind with start position 0 only tests for a match at the very start, so this is a starts-with
// test on the key prefix.
bool isKeyControl(const std::string& name) {
    return name.rfind(kbpage::KeyPrefix, 0) == 0;
}

bool isKnob(const std::string& name) {
    return name == kbfiles::Scroll0Setting || name == kbfiles::Scroll1Setting;
}

bool isLock(const std::string& name) {
    return name == kbfiles::AltF4Lock || name == kbfiles::WinAppLock || name == kbfiles::AllKeyLock;
}

std::string fnName(int n) {
    return formatText(kbfiles::FnKeyFormat, n);
}

// The code a binding stands for: an unassigned key keeps its factory function.
int effectiveCode(const KeyBinding& binding) {
    // For example, a binding whose code is UnassignedKeyCode and whose defaultCode is 5 gives 5.
    // Any other code, including the disabled code, is returned as it stands.
    return binding.code == UnassignedKeyCode ? binding.defaultCode : binding.code;
}

} // namespace

// Does a linear scan of the table. An unlisted code gives an empty string, and callers use that to
// mean no menu item.
std::string scrollMenuItem(int scrollCode) {
    for (const auto& [code, item] : ScrollMenuItems)
        if (code == scrollCode)
            return item;
    return {};
}

std::string scrollMenuTextId(int scrollCode) {
    const std::string item = scrollMenuItem(scrollCode);
    // An empty item stays empty rather than becoming the bare prefix. Code 2, for example, gives
    // "KB_Scroll_wheelup".
    return item.empty() ? item : "KB_Scroll_" + item;
}

// Reverses scrollMenuItem, so "spdup" gives 7. A name not in the table gives nullopt, not a
// default code.
std::optional<int> scrollCodeOfMenuItem(const std::string& item) {
    for (const auto& [code, name] : ScrollMenuItems)
        if (item == name)
            return code;
    return std::nullopt;
}

// The two text lambdas capture this, so they read this model's catalogue_ at the time they are
// called. They therefore pick up later language and layout changes without being reinstalled.
KeyboardPageModel::KeyboardPageModel(MacroStore& macros)
    : store_(&macros), panel_(*LedPanel::fromPrefix(KeyboardLedPrefix)) {
    config_.texts.keyFunction = [this](int code) { return catalogue_.keyDisplayName(code, {}); };
    config_.texts.scrollFunction = [this](int code) { return catalogue_.scrollDisplayName(code); };
}

// The text is kept in lockText_ as well, because setOtherTexts reassigns it to every lock binding
// of every profile each time texts are rebuilt.
void KeyboardPageModel::setLockText(std::string text) {
    lockText_ = std::move(text);
    config_.texts.lockSwitch = lockText_;
    setOtherTexts();
}

// New names change how every code reads, so the texts of all profiles are rebuilt, not only the
// shown one.
void KeyboardPageModel::setFunctionNames(std::map<int, std::string> names) {
    catalogue_.setLanguageNames(std::move(names));
    rebuildKeyTexts();
}

void KeyboardPageModel::setScrollNames(std::map<int, std::string> names) {
    catalogue_.setScrollLanguageNames(std::move(names));
    rebuildKeyTexts();
}

// The catalogue is built only on the first load. A user file that fails to read is held, and the
// second LoadKeyboardConfig call is made with false. saved_ is taken after the texts are rebuilt
// and becomes the baseline for hasUnsavedEdits. Load errors are joined, so "a" and "b" give "a; b;
// ".
Outcome KeyboardPageModel::load(const std::filesystem::path& modelFolder, std::string modelName) {
    folder_ = modelFolder;
    modelName_ = std::move(modelName);
    if (catalogue_.keyFunctions().empty())
        catalogue_.rebuildCatalogue();
    config_.LoadKeyboardConfig(folder_);
    held_.release();
    if (config_.userFileProblem) {
        // What did not read must not stand for the keyboard, not even in part: it shows the
        // model's start settings, and nothing is saved over the file until the user chooses.
        held_.hold(*config_.userFileProblem);
        config_.LoadKeyboardConfig(folder_, false);
    }
    panel_.show(config_.lighting);
    rebuildKeyTexts();
    saved_ = applyCopy();
    if (held_.held())
        return held_.allowsWrite();
    std::string problems;
    for (const std::string& error : config_.loadErrors)
        problems += error + "; ";
    if (!problems.empty())
        return Outcome::notice(messagekey::Tip, kbpage::JsonWarn, problems);
    return Outcome::done();
}

// A model that has not loaded reports no edits, whatever config_ holds.
bool KeyboardPageModel::hasUnsavedEdits() const {
    // What a save would write differs: the display texts do not count.
    return loaded() && applyCopy().toJson() != saved_.toJson();
}

// Takes the active keyboard layout, so key names follow the layout in use when this is called.
void KeyboardPageModel::rebuildTexts() {
    rebuildTexts(*activeKeyboardLayout());
}

void KeyboardPageModel::rebuildTexts(const KeyboardLayout& layout) {
    catalogue_.rebuildCatalogue(layout);
    rebuildKeyTexts();
}

// Bindings in keys get their text from bindingText, which handles macro slots. The remaining
// bindings take their texts in setOtherTexts.
void KeyboardPageModel::rebuildKeyTexts() {
    for (BindingMap& profile : config_.keys)
        for (auto& [name, binding] : profile)
            binding.displayText = bindingText(binding);
    setOtherTexts();
}

// Lock bindings share one text whatever their code. Knobs read as scroll functions, and the
// remaining bindings, such as Fn keys, read as key functions with the extension substitutions
// applied.
void KeyboardPageModel::setOtherTexts() {
    for (BindingMap& profile : config_.otherKeys)
        for (auto& [name, binding] : profile) {
            if (isLock(name))
                binding.displayText = lockText_;
            else if (isKnob(name))
                binding.displayText = catalogue_.scrollDisplayName(binding.code);
            else
                binding.displayText = catalogue_.keyDisplayName(binding.code, substitutions());
        }
}

// The list is rebuilt on every call from config_.extKeys, with one number-and-map pair for each
// extension key.
std::vector<KeyCodeSubstitution> KeyboardPageModel::substitutions() const {
    std::vector<KeyCodeSubstitution> list;
    for (const auto& [name, extKey] : config_.extKeys)
        list.push_back({extKey.number, extKey.map});
    return list;
}

// Both GUIDs must match, and the first macro found is returned. A group GUID with no such macro,
// or an unknown group, gives null.
const MacroRecord* KeyboardPageModel::macroOf(const std::string& grpGuid,
                                              const std::string& macGuid) const {
    for (const MacroGroup& group : store_->groups)
        if (group.guid == grpGuid)
            for (const MacroRecord& macro : group.macros)
                if (macro.guid == macGuid)
                    return &macro;
    return nullptr;
}

// Negative or too-large indices give null rather than touching the vectors.
MacroRecord* KeyboardPageModel::macroAt(int group, int macro) {
    if (group < 0 || group >= int(store_->groups.size()))
        return nullptr;
    std::vector<MacroRecord>& list = store_->groups[std::size_t(group)].macros;
    if (macro < 0 || macro >= int(list.size()))
        return nullptr;
    return &list[std::size_t(macro)];
}

// The count is clamped at zero, and a pair of GUIDs that names no macro is ignored.
void KeyboardPageModel::changeBindCount(const std::string& grpGuid, const std::string& macGuid,
                                        int delta) {
    if (auto* macro = const_cast<MacroRecord*>(macroOf(grpGuid, macGuid)))
        macro->bindKeyCount = std::max(0, macro->bindKeyCount + delta);
}

// A macro slot shows the macro's current name, so renaming a macro changes the text once texts are
// rebuilt. A slot whose macro no longer exists shows MacroNull.
std::string KeyboardPageModel::bindingText(const KeyBinding& binding) const {
    if (isMacroSlotCode(binding.code)) {
        const MacroRecord* macro = macroOf(binding.grpGuid, binding.macGuid);
        return macro ? kbpage::MacroPrefix + macro->name : std::string(kbpage::MacroNull);
    }
    return catalogue_.keyDisplayName(effectiveCode(binding), substitutions());
}

// Searches keys before otherKeys in the current profile only. A name present in both maps resolves
// to the keys entry.
const KeyBinding* KeyboardPageModel::binding(const std::string& name) const {
    const auto p = std::size_t(profile());
    for (const BindingMap* map : {&config_.keys[p], &config_.otherKeys[p]})
        if (const auto found = map->find(name); found != map->end())
            return &found->second;
    return nullptr;
}

std::string KeyboardPageModel::tooltip(const std::string& name) const {
    const KeyBinding* found = binding(name);
    return found ? found->displayText : std::string(kUnknownKeyName);
}

// The legend comes from the template's default code, not the current binding, so a remapped key
// still shows its factory cap.
std::string KeyboardPageModel::legend(const std::string& key) const {
    const auto found = config_.keyTemplate.find(key);
    if (found == config_.keyTemplate.end())
        return {};
    return keyCapLegend(catalogue_.builtInKeyName(found->second.defaultCode, substitutions()));
}

// For a key that is not found, found stays false and the codes keep their defaults. Only the low
// byte goes to usageToScanCode, so 0x1204 passes 0x04.
KeyPopupRequest KeyboardPageModel::popupRequest(const std::string& key) const {
    KeyPopupRequest request;
    request.key = key;
    const auto& map = config_.keys[std::size_t(profile())];
    const auto found = map.find(key);
    if (found == map.end()) {
        request.caption = kUnknownKeyName;
        request.currentText = kUnknownKeyName;
        return request;
    }
    const KeyBinding& binding = found->second;
    request.found = true;
    request.caption = catalogue_.keyDisplayName(binding.defaultCode, substitutions());
    request.currentText = binding.displayText;
    request.defaultCode = binding.defaultCode;
    request.code = effectiveCode(binding);
    request.defaultScanCode = usageToScanCode(request.defaultCode & 0xFF);
    request.scanCode = usageToScanCode(request.code & 0xFF);
    request.grpGuid = binding.grpGuid;
    request.macGuid = binding.macGuid;
    request.tab = tabForCode(request.code, request.defaultCode);
    return request;
}

// lastAssignment_ is cleared first and returned by value, so callers can read the latest result
// from either. A macro choice with bad indices leaves found true and assigned false.
KeyAssignResult KeyboardPageModel::assignKey(const std::string& key, const KeyChoice& choice) {
    lastAssignment_ = {};
    const int p = profile();
    BindingMap& map = config_.keys[std::size_t(p)];
    const auto found = map.find(key);
    if (found == map.end())
        return lastAssignment_;
    lastAssignment_.found = true;
    KeyBinding& binding = found->second;
    const bool hadMacro = isMacroSlotCode(binding.code);

    if (choice.tab == KeySetTab::Macro) {
        MacroRecord* chosen = macroAt(choice.group, choice.macro);
        if (!chosen)
            return lastAssignment_;
        const std::string& groupGuid = store_->groups[std::size_t(choice.group)].guid;
        // A key newly bound to a macro takes a free slot code of this profile. When none is left,
        // limitReached is set and the binding is left as it was.
        if (!hadMacro) {
            const std::optional<std::int32_t> slotCode = config_.takeFreeMacroCode(p);
            if (!slotCode) {
                lastAssignment_.limitReached = true;
                return lastAssignment_;
            }
            binding.code = *slotCode;
            ++chosen->bindKeyCount;
        } else if (binding.grpGuid != groupGuid || binding.macGuid != chosen->guid) {
            changeBindCount(binding.grpGuid, binding.macGuid, -1);
            ++chosen->bindKeyCount;
        }
        binding.grpGuid = groupGuid;
        binding.macGuid = chosen->guid;
        binding.displayText = kbpage::MacroPrefix + chosen->name;
        lastAssignment_.assigned = true;
        return lastAssignment_;
    }

    // Leaving a macro frees its slot code in this profile and drops the old macro's count, before
    // the new code replaces binding.code.
    if (hadMacro) {
        std::vector<std::int32_t>& used = config_.usedMacroCodes[std::size_t(p)];
        used.erase(std::remove(used.begin(), used.end(), binding.code), used.end());
        changeBindCount(binding.grpGuid, binding.macGuid, -1);
    }
    switch (choice.tab) {
    case KeySetTab::Default:
        binding.code = binding.defaultCode;
        break;
    case KeySetTab::Disable:
        binding.code = DisabledKeyCode;
        break;
    default:
        binding.code = choice.code;
        break;
    }
    binding.grpGuid.clear();
    binding.macGuid.clear();
    // A caller-supplied text is used when present. The Default tab always uses the computed text,
    // so a stale choice text cannot label a reset key.
    binding.displayText = choice.text.empty() ? bindingText(binding) : choice.text;
    if (choice.tab == KeySetTab::Default)
        binding.displayText = bindingText(binding);
    lastAssignment_.assigned = true;
    return lastAssignment_;
}

// An out-of-range profile gives empty rows and leaves the current profile unchanged.
ViewRows KeyboardPageModel::selectProfile(int newProfile, int fnKey) {
    if (newProfile < 0 || newProfile >= KeyboardProfileCount)
        return {};
    config_.currentProfile = newProfile;
    return showRows(fnKey);
}

// Only the shown profile's Fn binding changes. A missing Fn n gives no rows.
ViewRows KeyboardPageModel::setFnFunction(int n, const std::string& itemName) {
    auto& map = config_.otherKeys[std::size_t(profile())];
    const auto found = map.find(fnName(n));
    if (found == map.end())
        return {};
    found->second.code = codeFromItemName(itemName);
    found->second.displayText = catalogue_.keyDisplayName(found->second.code, substitutions());
    return fnFunctionRows(n);
}

// Both checks are needed: a name that is not a knob is refused even if otherKeys holds it.
ViewRows KeyboardPageModel::setKnob(const std::string& knob, int scrollCode) {
    auto& map = config_.otherKeys[std::size_t(profile())];
    const auto found = map.find(knob);
    if (!isKnob(knob) || found == map.end())
        return {};
    found->second.code = scrollCode;
    found->second.displayText = catalogue_.scrollDisplayName(scrollCode);
    return markRow(knob);
}

// The new code is the opposite of wasOn. The result is true only when AllKeyLock goes from another
// value to 1, so 0 to 1 is true, while setting 1 when it was already 1 is false.
bool KeyboardPageModel::toggleLock(const std::string& lock, bool wasOn) {
    auto& map = config_.otherKeys[std::size_t(profile())];
    const auto found = map.find(lock);
    if (!isLock(lock) || found == map.end())
        return false;
    const int before = found->second.code;
    found->second.code = wasOn ? 0 : 1;
    return lock == kbfiles::AllKeyLock && found->second.code == 1 && before != 1;
}

// An unassigned key is never marked as changed, whatever changed() would report.
bool KeyboardPageModel::effectivelyChanged(const KeyBinding& binding) const {
    return binding.code != UnassignedKeyCode && binding.changed();
}

ViewRows KeyboardPageModel::markRow(const std::string& name) const {
    const KeyBinding* found = binding(name);
    if (!found)
        return {};
    return {{name, viewattr::Selected, viewBool(effectivelyChanged(*found))}};
}

// Only controls carrying the key prefix and the two knobs are marked. Fn and lock entries are
// reported elsewhere in showRows.
ViewRows KeyboardPageModel::markRows() const {
    ViewRows rows;
    const auto p = std::size_t(profile());
    for (const auto& [name, binding] : config_.keys[p])
        if (isKeyControl(name))
            rows.push_back({name, viewattr::Selected, viewBool(effectivelyChanged(binding))});
    for (const auto& [name, binding] : config_.otherKeys[p])
        if (isKnob(name))
            rows.push_back({name, viewattr::Selected, viewBool(effectivelyChanged(binding))});
    return rows;
}

// Fn numbers run from 1 to FnKeyCount. The key-list row is sent even when that Fn binding is
// missing, which leaves the function list untouched.
ViewRows KeyboardPageModel::fnFunctionRows(int n) const {
    ViewRows rows;
    if (n < 1 || n > FnKeyCount)
        return rows;
    rows.push_back({kbpage::FnKeyList, viewattr::SelectedItem, fnName(n)});
    const KeyBinding* fn = binding(fnName(n));
    if (!fn)
        return rows;
    // A code the catalogue does not name matches no item: the selection stays.
    const std::string item = itemValueOf(catalogue_, fn->code);
    if (item != kUnknownKeyName)
        rows.push_back({kbpage::FnFunctionList, viewattr::SelectedItem, item});
    return rows;
}

// Rows come in this order: profile (zero-based id), key and knob marks, Fn rows, then one checked
// state for each lock present.
ViewRows KeyboardPageModel::showRows(int fnKey) const {
    ViewRows rows;
    rows.push_back({kbpage::ProfileList, "selectedid", std::to_string(profile())});
    appendRows(rows, markRows());
    appendRows(rows, fnFunctionRows(fnKey));
    for (const char* lock : {kbfiles::AltF4Lock, kbfiles::WinAppLock, kbfiles::AllKeyLock})
        if (const KeyBinding* found = binding(lock))
            rows.push_back({lock, viewattr::Selected, viewBool(found->code != 0)});
    return rows;
}

// Built from the template, so the legends do not depend on the current profile.
ViewRows KeyboardPageModel::legendRows() const {
    ViewRows rows;
    for (const auto& [name, binding] : config_.keyTemplate)
        if (isKeyControl(name))
            rows.push_back({name, viewattr::Text, legend(name)});
    return rows;
}

// Empty when the knob is missing or its code is not in the table.
std::string KeyboardPageModel::knobMenuItem(const std::string& knob) const {
    const KeyBinding* found = binding(knob);
    return found ? scrollMenuItem(found->code) : std::string();
}

// Scans every profile of the config passed in, not config_. Labels are 1-based, so profile index 0
// becomes prefix plus "1".
std::vector<MacroKeyBinding> KeyboardPageModel::keysPlaying(const KeyboardConfig& config,
                                                            const std::string& grpGuid,
                                                            const std::string& macGuid) const {
    std::vector<MacroKeyBinding> users;
    for (int p = 0; p < KeyboardProfileCount; ++p)
        for (const auto& [name, binding] : config.keys[std::size_t(p)])
            if (binding.grpGuid == grpGuid && binding.macGuid == macGuid &&
                isMacroSlotCode(binding.code))
                users.emplace_back(kbpage::ProfileRowPrefix + std::to_string(p + 1),
                                   catalogue_.keyDisplayName(binding.defaultCode, substitutions()));
    return users;
}

// keysPlaying reads saved_, so only bindings already saved are reported. When recordDeviceKeys
// reports nothing to record, the macro file is not rewritten.
Outcome KeyboardPageModel::handCrossReference() {
    // A macro file that did not load is held (and holds no groups at first): nothing is written
    // over it.
    if (store_->groups.empty() || store_->held.held())
        return Outcome::done();
    if (!recordDeviceKeys(store_->groups, modelName_,
                          [&](const std::string& grpGuid, const std::string& macGuid) {
                              return keysPlaying(saved_, grpGuid, macGuid);
                          }))
        return Outcome::done();
    store_->RebuildDocument();
    return store_->SaveMacroFile();
}

// The lighting is copied into config_ before writing. saved_ is refreshed before
// handCrossReference so that it reports the bindings just written, and a failed cross reference
// still leaves the keyboard file saved.
Outcome KeyboardPageModel::save() {
    if (Outcome allowed = held_.allowsWrite(); !allowed)
        return allowed;
    config_.lighting = panel_.effect();
    if (const Outcome saved = config_.SaveKeyboardConfig(folder_); !saved)
        return saved.shown(messagekey::Error, kbpage::SaveErr);
    saved_ = applyCopy();
    if (const Outcome handed = handCrossReference(); !handed)
        return handed.shown(messagekey::Error, kbpage::SaveErr);
    return Outcome::done();
}

// Used both as the saved baseline and for the comparison with it, so lighting edits made in the
// panel count as unsaved edits.
KeyboardConfig KeyboardPageModel::applyCopy() const {
    KeyboardConfig copy = config_;
    copy.lighting = panel_.effect();
    return copy;
}

// After a successful import the whole model is reloaded through load, which also resets saved_ and
// any hold.
Outcome KeyboardPageModel::importFrom(const std::filesystem::path& source) {
    // An import the user chose replaces a file that does not read: it is kept as a backup.
    const Outcome imported = held_.replaceWith(
        [&] { return config_.ImportKeyboardConfig(folder_, modelName_, source); });
    if (!imported)
        return imported.hasMessage() ? imported
                                     : imported.shown(messagekey::Error, messagekey::ImportErr);
    return load(folder_, modelName_);
}

// The path is reported before the export is tried, so a caller learns the adjusted filename even
// when the export fails.
Outcome KeyboardPageModel::exportTo(const std::filesystem::path& target,
                                    std::filesystem::path* written) {
    std::filesystem::path file = target;
    file.replace_filename(withExchangeExtension(
        file.filename().string(), kbfiles::ExchangeExtension, kbfiles::ExchangeDefaultExtension));
    if (written)
        *written = file;
    const Outcome exported = config_.ExportKeyboardConfig(folder_, modelName_, file);
    if (!exported)
        return exported.hasMessage() ? exported
                                     : exported.shown(messagekey::Error, kbpage::ExportErr);
    return exported;
}

// The hold is released only on success. The panel and texts are refreshed either way so that they
// match whatever config_ now holds, but saved_ is replaced only when the reset succeeded.
Outcome KeyboardPageModel::reset() {
    // A reset the user chose replaces a file that does not read: it is kept as a backup.
    const Outcome reset = held_.replaceWith([&] { return config_.ResetKeyboardConfig(folder_); });
    if (reset)
        held_.release();
    panel_.show(config_.lighting);
    rebuildKeyTexts();
    if (!reset)
        return reset.shown(messagekey::Error, kbpage::SaveErr);
    saved_ = applyCopy();
    if (const Outcome handed = handCrossReference(); !handed)
        return handed.shown(messagekey::Error, kbpage::SaveErr);
    return Outcome::done();
}

} // namespace varnix
