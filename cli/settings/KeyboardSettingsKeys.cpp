// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings/KeyboardSettingsKeys.h"

#include "common/Diagnostics.h"
#include "keyboard/KeyAssignment.h"
#include "keyboard/KeyboardKeyList.h"
#include "macro/ScanCodes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace varnix::cli::kbsettings {
namespace {

// Stripped by keyName only when the control name is longer than the prefix, so a control named
// exactly "btn_KBKey_" keeps its whole name.
constexpr std::string_view ControlPrefix = "btn_KBKey_";
constexpr std::string_view MacroPrefix = "macro:";
constexpr const char* DefaultFunction = "default";
constexpr const char* MissingMacro = "macro:none";

// Each byte goes to tolower as unsigned char, so bytes above 0x7F never reach it as a negative
// value, which std::tolower does not allow.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool sameText(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

// Entries carrying the shared ordinary-key item value are skipped by codeOf and codeText, so an
// ordinary key is read and printed by its key name and never by that common item value.
bool ordinaryEntry(const KeyFunctionEntry& entry) {
    return entry.itemValue == KeyFunctionCatalogue::kOrdinaryKeyItemValue;
}

// The function code every key name stands for: the legends of the key list, then the keyboard's
// own extra keys.
std::vector<std::pair<std::string, int>> keyNameCodes(const KeyboardPageModel& model) {
    // Key-list names come before extra keys, so in the first-match loops of codeOf and codeText a
    // key-list legend wins over an extra key with the same name or code.
    std::vector<std::pair<std::string, int>> names;
    for (const KeyboardKeyDefinition& key : keyboardKeyList())
        names.emplace_back(keyName(std::string(key.name)), key.defaultCode);
    for (const auto& [control, extKey] : model.config().extKeys)
        names.emplace_back(keyName(control), extKey.number);
    return names;
}

// An ordinary key's usage that the popup's Keyboard key tab can take: one a key of the keyboard
// sends, as the popup reads it from the key's scan code.
bool capturableUsage(int code) {
    // Negative codes, codes past the ordinary range, macro slots, codes that belong to a function
    // list and the disabled code are all refused here; keyChoiceOf sends the last three to other
    // tabs before it calls this.
    if (code < 0 || code > KeyFunctionCatalogue::kLastOrdinaryUsage || isMacroSlotCode(code) ||
        functionListOf(code) || code == DisabledKeyCode)
        return false;
    // The code must survive the round trip usage to scan code to usage; a usage with no scan code,
    // or whose scan code reads back as another usage, cannot come from pressing a key.
    const int scanCode = usageToScanCode(code);
    return scanCode != kNoScanCode && ScanCodeToUsage(scanCode) == code;
}

std::optional<int> hexCode(const std::string& text) {
    // Lengths 3 to 6 allow "0x" plus one to four hex digits, e.g. "0xCB" gives 203, while "0x" or
    // "0x12345" give none.
    if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    int code = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data() + 2, last, code, 16);
    // Rejects trailing characters, so "0xCBz" is not read as 0xCB.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return code;
}

// The function code a value names, or none. Throws when a display text names several codes.
std::optional<int> codeOf(const KeyboardPageModel& model, const Assignment& change) {
    const std::string& value = change.value;
    // Key names are already lower case (keyName lowers them), so only the value is lowered before
    // comparing.
    for (const auto& [name, code] : keyNameCodes(model))
        if (name == lower(value))
            return code;
    const auto& functions = model.catalogue().keyFunctions();
    for (const auto& [code, entry] : functions)
        if (!ordinaryEntry(entry) && sameText(entry.itemValue, value))
            return code;
    // A hex code is accepted even when the catalogue has no entry for it; keyChoiceOf and fnItemOf
    // then decide whether it is usable.
    if (const std::optional<int> code = hexCode(value))
        return code;
    // Display texts are collected over all entries because several codes may share one; the set
    // drops repeats and orders the codes ascending, e.g. "0x10, 0x20" in the message.
    std::set<int> named;
    for (const auto& [code, entry] : functions)
        if (sameText(entry.displayText, value))
            named.insert(code);
    if (named.size() > 1) {
        std::string codes;
        for (int code : named)
            codes += formatText("%s0x%02X", codes.empty() ? "" : ", ", code);
        throw UsageError(change.setting + ": \"" + value + "\" names several functions (" + codes +
                         "); give one as 0xNN");
    }
    if (named.empty())
        return std::nullopt;
    return *named.begin();
}

// Turns codeOf's "none" into a UsageError that lists every accepted form; codeOf's own ambiguity
// error passes through.
int knownCode(const KeyboardPageModel& model, const Assignment& change) {
    if (const std::optional<int> code = codeOf(model, change))
        return *code;
    throw UsageError(change.setting + ": unknown function \"" + change.value +
                     "\" (a key name, an ITEMVALUE or display text of varnixctl keyfunctions, "
                     "0xNN, default or macro:GROUP/NAME)");
}

// "macro:GROUP/NAME": the first macro of that name in the first group of that name. Group and
// macro names may hold '/', so every split is tried; more than one match is ambiguous.
KeyChoice macroChoice(const KeyboardPageModel& model, const Assignment& change) {
    // An empty path or one with no '/' skips the loop and ends in the "no macro" error.
    const std::string path = change.value.substr(MacroPrefix.size());
    const auto& groups = model.macros().groups;
    std::vector<KeyChoice> found;
    // Each '/' is tried as the split: "a/b/c" tries group "a" with macro "b/c", then group "a/b"
    // with macro "c".
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string groupName = path.substr(0, slash);
        const std::string macroName = path.substr(slash + 1);
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const MacroGroup& g) { return g.name == groupName; });
        if (group == groups.end())
            continue;
        const auto macro = std::find_if(group->macros.begin(), group->macros.end(),
                                        [&](const MacroRecord& m) { return m.name == macroName; });
        if (macro == group->macros.end())
            continue;
        KeyChoice choice;
        choice.tab = KeySetTab::Macro;
        // The choice holds positions in the groups list and the group's macro list, not guids.
        choice.group = int(group - groups.begin());
        choice.macro = int(macro - group->macros.begin());
        found.push_back(choice);
    }
    // Two splits that both find a macro make the value ambiguous, so it is refused rather than
    // taking either one.
    if (found.size() > 1)
        throw UsageError(change.setting + ": \"" + change.value +
                         "\" names more than one macro (a name holds '/')");
    if (found.empty())
        throw UsageError(change.setting + ": no macro \"" + path +
                         "\" in the macro file (give macro:GROUP/NAME; varnixctl macros lists "
                         "them)");
    return found.front();
}

} // namespace

// Example: "btn_KBKey_Num Lock" becomes "num_lock"; a name without the prefix is only cleaned and
// lowered.
std::string keyName(const std::string& control) {
    std::string name = control.starts_with(ControlPrefix) && control.size() > ControlPrefix.size()
                           ? control.substr(ControlPrefix.size())
                           : control;
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '=')
            c = '_';
    return lower(name);
}

std::vector<std::string> modelKeys(const KeyboardPageModel& model) {
    std::vector<std::string> controls;
    // Only the current profile's bindings are read; a key is listed when it is in that map and has
    // a matrix position.
    const BindingMap& keys = model.config().keys[std::size_t(model.profile())];
    auto add = [&](const std::string& control) {
        const auto found = keys.find(control);
        if (found != keys.end() && found->second.position != NoMatrixPosition)
            controls.push_back(control);
    };
    for (const KeyboardKeyDefinition& key : keyboardKeyList())
        add(std::string(key.name));
    for (const auto& [control, extKey] : model.config().extKeys)
        add(control);
    return controls;
}

// Order: the item value of a non-ordinary catalogue entry, then the first key name with that code,
// else hex with at least two upper-case digits, e.g. 203 gives "0xCB".
std::string codeText(const KeyboardPageModel& model, int code) {
    const auto& functions = model.catalogue().keyFunctions();
    if (const auto entry = functions.find(code);
        entry != functions.end() && !ordinaryEntry(entry->second))
        return entry->second.itemValue;
    for (const auto& [name, keyCode] : keyNameCodes(model))
        if (keyCode == code)
            return name;
    return formatText("0x%02X", code);
}

std::string keyFunctionText(const KeyboardPageModel& model, const KeyBinding& binding) {
    // A macro slot is named through the group and macro guids the binding holds; the slot code
    // itself is not used for the name.
    if (isMacroSlotCode(binding.code)) {
        for (const MacroGroup& group : model.macros().groups)
            if (group.guid == binding.grpGuid)
                for (const MacroRecord& macro : group.macros)
                    if (macro.guid == binding.macGuid)
                        return std::string(MacroPrefix) + group.name + "/" + macro.name;
        return MissingMacro;
    }
    // A key not assigned yet does what its legend says.
    return codeText(model, binding.code == UnassignedKeyCode ? binding.defaultCode : binding.code);
}

KeyChoice keyChoiceOf(const KeyboardPageModel& model, const KeyBinding& binding,
                      const Assignment& change) {
    KeyChoice choice;
    // Checked first and without regard to case; the Default tab needs no code.
    if (sameText(change.value, DefaultFunction)) {
        choice.tab = KeySetTab::Default;
        return choice;
    }
    // The prefix match is case-sensitive: "Macro:x" falls through to knownCode.
    if (change.value.starts_with(MacroPrefix))
        return macroChoice(model, change);
    choice.code = knownCode(model, change);
    // The key's own default code wins over every other tab, so choosing "esc" for the Esc key
    // selects the Default tab even if that code also sits in a function list.
    if (choice.code == binding.defaultCode)
        choice.tab = KeySetTab::Default;
    else if (choice.code == DisabledKeyCode)
        choice.tab = KeySetTab::Disable;
    else if (const std::optional<KeySetTab> list = functionListOf(choice.code))
        choice.tab = *list;
    else if (capturableUsage(choice.code))
        choice.tab = KeySetTab::KeyBoard;
    else
        throw UsageError(change.setting + ": " + change.value +
                         " is no function the key popup offers for a key");
    return choice;
}

// The value resolves as for a key; only codes in the Fn function list are accepted, and the first
// matching entry's item value is returned.
std::string fnItemOf(const KeyboardPageModel& model, const Assignment& change) {
    const int code = knownCode(model, change);
    for (const KeyFunctionEntry& entry : fnFunctionItems(model.catalogue()))
        if (entry.code == code)
            return entry.itemValue;
    throw UsageError(change.setting + ": " + change.value +
                     " is no function of the Fn function list (media, system, lighting and "
                     "special functions)");
}

} // namespace varnix::cli::kbsettings
