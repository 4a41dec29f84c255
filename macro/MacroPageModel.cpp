// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroPageModel.h"

#include "common/Diagnostics.h"

#include <map>
#include <utility>

namespace varnix {
namespace {

// The order repeatRows lists the options in; its chosen pointer is one of these same constants.
const char* const RepeatOptions[] = {MacroStore::OptionCycleUntilRelease,
                                     MacroStore::OptionCycleUntilClick,
                                     MacroStore::OptionCycleTimes};
// The name of the repeat count edit on the page, which the view rows address.
constexpr const char* CountField = "Edit_Macro_Time";

// A refusal carrying a page message key, shown as a tip, with a detail text for diagnostics.
Outcome refusal(const char* messageKey, std::string detail) {
    return Outcome::failure(Status::Refused, macropage::Tip, messageKey, std::move(detail));
}

} // namespace

MacroPageModel::MacroPageModel(MacroStore& store) : store_(store) {}

Outcome MacroPageModel::open() {
    Outcome loaded = Outcome::done();
    // The file is read only the first time; later opens reuse what the store holds.
    if (store_.fileState == MacroFileState::NotRead)
        loaded = store_.LoadMacroFile();
    // A macro file that does not read is held: the page asks what to do with it.
    if (store_.held.held())
        loaded = store_.held.allowsWrite();
    // opened_ follows the final outcome, so a held file that does not allow writing leaves the
    // model not opened.
    opened_ = loaded.ok();
    clearSelection();
    return loaded;
}

void MacroPageModel::storeChanged() {
    // A group that is gone clears the selection, a macro that is gone falls back to its group, and
    // otherwise the same macro is selected again and its rows rebuilt; with nothing selected,
    // refreshCurrent does nothing.
    if (group_ >= int(store_.groups.size())) {
        clearSelection();
        return;
    }
    if (macroSelected() && macro_ >= int(store_.groups[std::size_t(group_)].macros.size())) {
        selectGroup(group_);
        return;
    }
    refreshCurrent();
}

std::vector<MacroBindingRow> MacroPageModel::shownBindings() const {
    const MacroRecord* macro = shownMacro();
    if (!macro)
        return {};
    // The injected lookup is used when set, keyed by the GUID of the shown macro's group.
    if (boundKeys_)
        return boundKeys_(store_.groups[std::size_t(group_)].guid, *macro);
    return macroBindingRows(*macro);
}

bool MacroPageModel::macroBound(int g, const MacroRecord& macro) const {
    if (boundKeys_)
        return !boundKeys_(store_.groups[std::size_t(g)].guid, macro).empty();
    return macroIsBound(macro);
}

// For groups A (two macros) and B (none) this gives (0,-1,A), (0,0), (0,1), (1,-1,B).
std::vector<MacroTreeEntry> MacroPageModel::treeEntries() const {
    std::vector<MacroTreeEntry> entries;
    for (std::size_t g = 0; g < store_.groups.size(); ++g) {
        const MacroGroup& group = store_.groups[g];
        entries.push_back({int(g), -1, group.name});
        for (std::size_t m = 0; m < group.macros.size(); ++m)
            entries.push_back({int(g), int(m), group.macros[m].name});
    }
    return entries;
}

// In that tree, group 1 gives 3 (one header and two macros come before it), macro (0,1) gives 1+1
// = 2, and macro (0,5) gives -1.
int MacroPageModel::treeIndexOf(int group, int macro) const {
    int index = 0;
    for (std::size_t g = 0; g < store_.groups.size(); ++g) {
        if (int(g) == group && macro < 0)
            return index;
        ++index;
        const int count = int(store_.groups[g].macros.size());
        if (int(g) == group)
            return macro < count ? index + macro : -1;
        index += count;
    }
    return -1;
}

bool MacroPageModel::selectMacro(int g, int m) {
    // The store refuses indices that do not exist, and the selection then stays as it was.
    if (!store_.SelectMacro(g, m))
        return false;
    group_ = g;
    macro_ = m;
    rebuildRows();
    return true;
}

void MacroPageModel::selectGroup(int g) {
    // An index out of range selects nothing.
    group_ = g >= 0 && std::size_t(g) < store_.groups.size() ? g : -1;
    macro_ = -1;
    rows_.clear();
}

void MacroPageModel::clearSelection() {
    group_ = -1;
    macro_ = -1;
    rows_.clear();
}

void MacroPageModel::rebuildRows() {
    rows_.clear();
    // The stored count is capped at MacroSlotCount, so the item slots are never read past their
    // end.
    const int count = std::min<int>(store_.current.data.num, MacroSlotCount);
    rows_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        rows_.push_back(store_.ItemDisplayText(i));
}

void MacroPageModel::refreshCurrent() {
    // When SelectMacro fails, the rows stay as they were.
    if (macroSelected() && store_.SelectMacro(group_, macro_))
        rebuildRows();
}

ViewRows MacroPageModel::repeatRows() const {
    ViewRows rows;
    const bool macro = macroSelected();
    // With no macro selected, mode 0 applies and the count option is marked.
    const int mode = macro ? store_.current.data.rptType & MacroRepeatModeMask : 0;
    // Modes 0 and 3 count; 1 and 2 repeat until the bound key is clicked again or released.
    const char* chosen = mode == MacroRepeatUntilRelease ? MacroStore::OptionCycleUntilRelease
                         : mode == MacroRepeatUntilClick ? MacroStore::OptionCycleUntilClick
                                                         : MacroStore::OptionCycleTimes;
    // Each option gets two rows: enabled only with a macro, and selected when it is the chosen
    // option.
    for (const char* option : RepeatOptions) {
        rows.push_back({option, viewattr::Enabled, viewBool(macro)});
        rows.push_back({option, viewattr::Selected, viewBool(option == chosen)});
    }
    // chosen always points at one of the RepeatOptions constants, so comparing the pointers finds
    // it.
    const bool counting = macro && chosen == MacroStore::OptionCycleTimes;
    // A stored count below 1 shows as 1, and a mode that does not count shows "1".
    rows.push_back({CountField, viewattr::Text,
                    counting ? std::to_string(std::max<int>(store_.current.data.macRpt, 1))
                             : std::string("1")});
    rows.push_back({CountField, viewattr::Enabled, viewBool(counting)});
    return rows;
}

ViewRows MacroPageModel::bindingRows() const {
    // With no binding, both labels and the info layout are hidden; the number label shows the
    // count.
    const std::size_t count = shownBindings().size();
    const std::string shown = viewBool(count > 0);
    return {{"label_bindkeys", viewattr::Visible, shown},
            {"label_bindkeys_num", viewattr::Visible, shown},
            {"label_bindkeys_num", viewattr::Text, std::to_string(count)},
            {"VLayout_BindKeys_Info", viewattr::Visible, shown}};
}

Outcome MacroPageModel::addGroup(const std::string& groupBase, const std::string& macroBase) {
    const std::string name = store_.UniqueDefaultName(groupBase, MacroNameScope::Groups);
    // Without a selection the new group goes after the last group; in an empty tree `after` is -1.
    const int after = group_ >= 0 ? group_ : int(store_.groups.size()) - 1;
    const std::size_t before = store_.groups.size();
    if (Outcome added = store_.AddGroup(after, name); !added)
        return added;
    // The store puts it after `after`, or at the end.
    const int g = store_.groups.size() > before && after + 1 < int(store_.groups.size())
                      ? after + 1
                      : int(store_.groups.size()) - 1;
    // For example, with 3 groups and group 0 selected, the new group lands at 1; with none
    // selected, after = 2, so it lands at 3. The macro is then added to the new group, which has
    // no macro selected.
    selectGroup(g);
    return addMacro(groupBase, macroBase);
}

Outcome MacroPageModel::addMacro(const std::string& groupBase, const std::string& macroBase) {
    // With no group, a group is made first; addGroup calls back here with that group selected.
    if (store_.groups.empty())
        return addGroup(groupBase, macroBase);
    if (group_ < 0)
        selectGroup(0);
    const int g = group_;
    const int count = int(store_.groups[std::size_t(g)].macros.size());
    const int after = macro_ >= 0 ? macro_ : count - 1;
    const std::string name = store_.UniqueDefaultName(macroBase, MacroNameScope::MacrosOfGroup, g);
    if (Outcome added = store_.AddMacro(g, after, name); !added)
        return added;
    // With 4 macros and macro 1 selected the new one is 2; with none selected after is 3, giving
    // min(4,4) = 4, the end; in an empty group it is 0.
    const int m = count == 0 ? 0 : std::min(after + 1, count);
    group_ = g;
    macro_ = m;
    // The new macro repeats once; once the add has succeeded, this outcome is the one returned.
    const Outcome repeated = store_.SetMacroRepeat(g, m, MacroStore::OptionCycleTimes, 1);
    rebuildRows();
    return repeated;
}

std::string MacroPageModel::renameGroup(int g, const std::string& typed, Outcome* outcome) {
    if (g < 0 || std::size_t(g) >= store_.groups.size())
        return typed;
    MacroGroup& group = store_.groups[std::size_t(g)];
    const std::string old = group.name;
    const std::string name = renamedName(typed, old, [&](const std::string& wanted) {
        group.name.clear(); // the group's own name does not count as taken
        std::string unique = store_.UniqueDefaultName(wanted, MacroNameScope::Groups);
        // The old name is restored before RenameGroup runs, so the store still sees the group
        // unchanged.
        group.name = old;
        return unique;
    });
    // The store is called only for a real change, and `outcome` is left untouched otherwise; a
    // failed rename returns the old name, so the node shows what the store still holds.
    if (name != old) {
        const Outcome renamed = store_.RenameGroup(g, name);
        if (outcome)
            *outcome = renamed;
        if (!renamed)
            return old;
    }
    return name;
}

std::string MacroPageModel::renameMacro(int g, int m, const std::string& typed, Outcome* outcome) {
    if (g < 0 || std::size_t(g) >= store_.groups.size() || m < 0 ||
        std::size_t(m) >= store_.groups[std::size_t(g)].macros.size())
        return typed;
    MacroRecord& macro = store_.groups[std::size_t(g)].macros[std::size_t(m)];
    const std::string old = macro.name;
    const std::string name = renamedName(typed, old, [&](const std::string& wanted) {
        macro.name.clear();
        std::string unique = store_.UniqueDefaultName(wanted, MacroNameScope::MacrosOfGroup, g);
        macro.name = old;
        return unique;
    });
    if (name == old)
        return old;
    // RenameMacro commits current as the macro: it must be that macro.
    const MacroRecord shown = store_.current;
    // current is saved before selecting the renamed macro and restored afterwards, unless that
    // macro is the shown one, so the page keeps showing its own selection.
    const bool renamingShown = g == group_ && m == macro_;
    store_.SelectMacro(g, m);
    const Outcome renamed = store_.RenameMacro(g, m, name);
    if (!renamingShown) {
        store_.current = shown;
    }
    if (outcome)
        *outcome = renamed;
    return renamed ? name : old;
}

bool MacroPageModel::groupIsBound(int g) const {
    if (g < 0 || std::size_t(g) >= store_.groups.size())
        return false;
    // A group counts as bound as soon as one of its macros is bound.
    for (const MacroRecord& macro : store_.groups[std::size_t(g)].macros)
        if (macroBound(g, macro))
            return true;
    return false;
}

bool MacroPageModel::macroIsBoundAt(int g, int m) const {
    if (g < 0 || std::size_t(g) >= store_.groups.size())
        return false;
    const auto& macros = store_.groups[std::size_t(g)].macros;
    return m >= 0 && std::size_t(m) < macros.size() && macroBound(g, macros[std::size_t(m)]);
}

Outcome MacroPageModel::deleteGroup(int g) {
    if (Outcome deleted = store_.DeleteGroup(g); !deleted)
        return deleted;
    // With 3 groups, deleting group 2 leaves 2 and selects group 1; deleting group 0 selects the
    // group now at 0. Any macro selection is dropped.
    const int left = int(store_.groups.size());
    if (left == 0)
        clearSelection();
    else
        selectGroup(std::min(g, left - 1));
    return Outcome::done();
}

Outcome MacroPageModel::deleteMacro(int g, int m) {
    if (Outcome deleted = store_.DeleteMacro(g, m); !deleted)
        return deleted;
    // The group still exists after DeleteMacro, so indexing it by g is valid; an emptied group is
    // selected on its own.
    const int left = int(store_.groups[std::size_t(g)].macros.size());
    if (left == 0)
        selectGroup(g);
    else
        selectMacro(g, std::min(m, left - 1));
    return Outcome::done();
}

Outcome MacroPageModel::checkInsert() const {
    if (!macroSelected())
        return refusal(macropage::SelWarn, "no macro is selected");
    // The check is strictly greater, so a macro holding exactly MaxEditableItems items still
    // accepts an insert.
    if (store_.current.data.num > macropage::MaxEditableItems)
        return refusal(macropage::Exceed, formatText("the macro holds %d items already",
                                                     int(store_.current.data.num)));
    return Outcome::done();
}

Outcome MacroPageModel::insertItem(int selectedRow, const MacroItemView& item, int* inserted) {
    if (!macroSelected())
        return refusal(macropage::SelWarn, "no macro is selected");
    // insertPosition derives the index from the selected row, the insert side and the current row
    // count.
    const int at = insertPosition(selectedRow, insertSide_, int(rows_.size()));
    Outcome outcome = store_.InsertMacroItem(group_, macro_, at, item);
    rebuildRows();
    // On failure `inserted` gets the old selected row, so the list keeps its selection.
    if (inserted)
        *inserted = outcome ? at : selectedRow;
    return outcome;
}

Outcome MacroPageModel::editItem(int row, const MacroItemView& item) {
    if (!macroSelected())
        return refusal(macropage::SelWarn, "no macro is selected");
    MacroData& data = store_.current.data;
    // A row out of range falls back to 0; an empty macro is refused on the next line, before any
    // slot is written.
    const int at = row >= 0 && row < int(data.num) ? row : 0;
    if (data.num == 0)
        return Outcome::failure(Status::Refused, "the macro has no item to edit");
    data.macVal[std::size_t(at)] = static_cast<std::uint8_t>(item.value);
    data.macSta[std::size_t(at)] = static_cast<std::uint8_t>(item.status);
    // The delay is clamped to the 16-bit slot: 70000 becomes 65535, and -5 becomes 0.
    data.macDly[std::size_t(at)] = static_cast<std::uint16_t>(std::clamp(item.delay, 0, 0xFFFF));
    // Only a pointer move carries extra data, parsed from the item's text.
    if (item.value == MacroKindPointerMove)
        data.extVal[std::size_t(at)] = parsePointerMoveText(item.text);
    // The edited current is copied into the group before CommitMacro writes it out.
    store_.groups[std::size_t(group_)].macros[std::size_t(macro_)] = store_.current;
    Outcome committed = store_.CommitMacro(group_, macro_);
    rebuildRows();
    return committed;
}

Outcome MacroPageModel::deleteRow(int row, int* next) {
    // The row must exist in rows_, which reflects the shown macro.
    if (!macroSelected() || row < 0 || row >= int(rows_.size()))
        return refusal(macropage::SelOne, "no row is selected");
    Outcome deleted = store_.DeleteMacroItem(group_, macro_, row);
    rebuildRows();
    if (next)
        *next = rowAfterDelete(row, int(rows_.size()));
    return deleted;
}

Outcome MacroPageModel::chooseRepeatOption(const std::string& option,
                                           const std::string& countField) {
    // Without a macro there is nothing to change, and it counts as done.
    if (!macroSelected())
        return Outcome::done();
    // Only the count option reads the field; the other options store a count of 1.
    const int count = option == MacroStore::OptionCycleTimes ? repeatCountOf(countField) : 1;
    return store_.SetMacroRepeat(group_, macro_, option, count);
}

Outcome MacroPageModel::commitRepeatCount(const std::string& countField) {
    if (!macroSelected())
        return Outcome::done();
    return store_.SetMacroRepeat(group_, macro_, MacroStore::OptionCycleTimes,
                                 repeatCountOf(countField));
}

Outcome MacroPageModel::checkRecord() const {
    // Nothing selected is refused with no message key, so the page shows no tip.
    if (group_ < 0)
        return Outcome::failure(Status::Refused, "nothing is selected");
    if (!macroSelected())
        return refusal(macropage::SelMacro, "a group, not a macro, is selected");
    return Outcome::done();
}

MacroRecorder::Selection MacroPageModel::recorderSelection() const {
    if (group_ < 0)
        return MacroRecorder::Selection::Nothing;
    return macroSelected() ? MacroRecorder::Selection::Macro : MacroRecorder::Selection::Group;
}

Outcome MacroPageModel::finishRecording(const RecordingResult& recording) {
    // The selection may have changed while recording ran, so the result is refused then.
    if (!macroSelected())
        return Outcome::failure(Status::Refused, "the recorded macro is no longer selected");
    if (recording.items.empty()) {
        // Nothing was recorded: the macro keeps its items, and nothing is saved.
        rebuildRows();
        return Outcome::done();
    }
    Outcome stored = applyRecording(store_, group_, macro_, recording);
    rebuildRows();
    return stored;
}

Outcome MacroPageModel::importGroup(const std::filesystem::path& path, MacroImportFormat format) {
    // An empty tree imports at 0; with no group selected, group_ + 1 is also 0, and group 2
    // selected gives 3.
    const int at = store_.groups.empty() ? 0 : group_ + 1;
    const std::size_t before = store_.groups.size();
    Outcome imported = store_.ImportGroup(at, path, format);
    if (!imported)
        return imported;
    clearSelection();
    // The imported group is selected only if the group count grew, with the index capped at the
    // last group.
    if (store_.groups.size() > before)
        selectGroup(std::min<int>(std::max(at, 0), int(store_.groups.size()) - 1));
    return imported;
}

Outcome MacroPageModel::exportGroup(int g, const std::filesystem::path& path) {
    return store_.ExportGroup(g, path);
}

Outcome MacroPageModel::reset() {
    // After a reset nothing is selected, whatever the outcome.
    Outcome reset = store_.ResetMacros();
    clearSelection();
    return reset;
}

} // namespace varnix
