// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings/MouseSettingsKeys.h"

#include "common/FileNames.h"

#include <algorithm>

namespace varnix::cli {
namespace {

namespace ks = mousekeysel;

constexpr std::string_view MacroValuePrefix = "macro:";

// The codes of the popup's lists, tab by tab as the popup shows them.
std::vector<int> listedCodes(const MouseFunctionTable& table) {
    std::vector<int> codes;
    for (int tab = 0; tab < ks::TabCount; ++tab)
        for (int code : keyListCodes(table, tab))
            codes.push_back(code);
    return codes;
}

std::string listedNames(const MouseFunctionTable& table) {
    std::string names;
    for (int code : listedCodes(table))
        names += (names.empty() ? "" : ", ") + table.firstText(code);
    return names;
}

MouseKeyTarget macroTarget(const MousePageModel& page, const MouseKeyBinding& binding,
                           const Assignment& change) {
    // The prefix is cut by its length, so "MACRO:" and "macro:" leave the same GROUP/NAME.
    const std::string wanted = change.value.substr(MacroValuePrefix.size());
    const std::vector<MacroGroup>& groups = page.macros();
    // Group and macro names may hold a '/' themselves: the whole text decides.
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t m = 0; m < groups[g].macros.size(); ++m) {
            const MacroRecord& macro = groups[g].macros[m];
            // The whole "group/name" text is compared exactly, so case matters here. Groups and
            // their macros are searched in order, and the first match wins.
            if (groups[g].name + "/" + macro.name != wanted)
                continue;
            // The key counts as unchanged only when its code is in the macro range and both the
            // group and macro guids match. Matching guids under a plain function code are not
            // enough.
            const bool same = binding.code >= ks::MacroCode && binding.grpGuid == groups[g].guid &&
                              binding.macGuid == macro.guid;
            // The choice carries the group's and macro's positions in page.macros(), not their
            // guids.
            return {MouseKeyChoice::macro(int(g), int(m)), same};
        }
    throw UsageError(change.setting + ": the macro file has no macro \"" + wanted +
                     "\" (macro:GROUP/NAME)");
}

} // namespace

std::string mouseKeyText(const MousePageModel& page, int profile, int key) {
    const MouseKeyBinding* binding = page.model().binding(profile, key);
    // A profile or key without a binding is shown as code 0's popup name.
    const int code = binding ? binding->code : 0;
    // A macro binding whose guids match no group or macro of the macro file falls through to the
    // function table's name for its code.
    if (binding && code >= ks::MacroCode)
        for (const MacroGroup& group : page.macros())
            if (group.guid == binding->grpGuid)
                for (const MacroRecord& macro : group.macros)
                    if (macro.guid == binding->macGuid)
                        return std::string(MacroValuePrefix) + group.name + "/" + macro.name;
    return page.functionTable().firstText(code);
}

MouseKeyTarget mouseKeyTarget(const MousePageModel& page, int profile, int key,
                              const Assignment& change) {
    const MouseKeyBinding* binding = page.model().binding(profile, key);
    if (!binding)
        throw UsageError("the mouse has no " + change.setting);
    // A value shorter than the prefix yields the whole value, which cannot equal "macro:", so
    // short names go on to the list search.
    if (equalsIgnoringCase(std::string_view(change.value).substr(0, MacroValuePrefix.size()),
                           MacroValuePrefix))
        return macroTarget(page, *binding, change);
    const MouseFunctionTable& table = page.functionTable();
    // The first listed code whose popup name matches, ignoring case, is chosen. It is unchanged
    // only when the key holds that code without a macro bound.
    for (int code : listedCodes(table))
        if (equalsIgnoringCase(table.firstText(code), change.value))
            return {MouseKeyChoice::listItem(keyTabForCode(code), code),
                    binding->code == code && !binding->boundToMacro()};
    throw UsageError(change.setting + " takes a function of the key popup (" + listedNames(table) +
                     ") or macro:GROUP/NAME, not \"" + change.value + "\"");
}

} // namespace varnix::cli
