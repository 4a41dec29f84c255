// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MousePageModel.h"

#include "common/Diagnostics.h"
#include "device/MouseFeatureProfile.h"
#include "macro/DeviceKeyRecords.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceEvents.h"
#include "mouse/MouseLedModes.h"

#include <algorithm>

namespace varnix {
namespace {

namespace mp = mousepage;

// Joins a prefix and a zero-based index into a control name, e.g. prefix "Key" and index 3 give
// "Key3".
std::string indexed(const char* prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

void visibleRow(ViewRows& rows, const std::string& name, bool shown) {
    rows.push_back({name, viewattr::Visible, viewBool(shown)});
}

} // namespace

// The mode's bit set of parts decides which controls are visible; an unknown mode gives no rows at
// all. In the locked mode every colour slot shows as on and its box cannot be unticked, whatever
// the slot's own enabled value says.
ViewRows mouseLedModeRows(const LedEffect& effect) {
    using namespace mouseled;
    ViewRows rows;
    const MouseLedMode* mode = mouseLedMode(effect.mode);
    if (!mode)
        return rows;
    const unsigned parts = mode->parts;
    const bool locked = effect.mode == LockedEnablesMode;
    const LedPanel panel = *LedPanel::fromPrefix(MouseLedPrefix);
    visibleRow(rows, panel.control("label", "ColText"), parts & Colour);
    for (int i = 0; i < LedSlotCount; ++i) {
        const bool on = effect.slots[std::size_t(i)].enabled != 0;
        visibleRow(rows, panel.colourButton(i), parts & Colour);
        visibleRow(rows, panel.enableBox(i), parts & Colour);
        // A slot's colour button is usable, and its box ticked, when the slot is enabled or the
        // mode is locked; in the locked mode the box itself is disabled.
        rows.push_back({panel.colourButton(i), viewattr::Enabled, viewBool(on || locked)});
        rows.push_back({panel.enableBox(i), viewattr::Selected, viewBool(on || locked)});
        rows.push_back({panel.enableBox(i), viewattr::Enabled, viewBool(!locked)});
    }
    for (const char* name : {"BrightText", "BrightValText"})
        visibleRow(rows, panel.control("label", name), parts & Bright);
    visibleRow(rows, panel.control("slider", "BrightVal"), parts & Bright);
    for (const char* name : {"SpeedText", "SpeedValText"})
        visibleRow(rows, panel.control("label", name), parts & Speed);
    visibleRow(rows, panel.control("slider", "SpeedVal"), parts & Speed);
    visibleRow(rows, panel.control("label", "SymmeText"), parts & Symmetry);
    visibleRow(rows, panel.control("Chk", "SymnetryVal"), parts & Symmetry);
    visibleRow(rows, panel.control("label", "DirtectText"), parts & Direction);
    visibleRow(rows, panel.control("opt", "BackwardVal"), parts & Direction);
    visibleRow(rows, panel.control("opt", "PositiveVal"), parts & Direction);
    visibleRow(rows, panel.control("opt", "TwowayVal"), parts & TwoWay);
    visibleRow(rows, panel.control("opt", "CoverVal"), parts & Cover);
    return rows;
}

// The macro store is kept by pointer, not copied, so it must outlive this model; the lighting
// panel is the one named by the mouse's prefix.
MousePageModel::MousePageModel(MacroStore& macros)
    : store_(&macros), panel_(*LedPanel::fromPrefix(MouseLedPrefix)) {}

Outcome MousePageModel::loadFunctionTable(const std::filesystem::path& resourceRoot) {
    std::string problems;
    // Any result other than Loaded is reported as Invalid, with the problems the load collected
    // appended to the message.
    const auto result = table_.load(resourceRoot / MouseFunctionTable::kFileName, &problems);
    if (result == MouseFunctionTable::LoadResult::Loaded)
        return Outcome::done();
    return Outcome::failure(Status::Invalid, "the mouse function texts: " + problems);
}

void MousePageModel::setFunctionTexts(std::map<int, std::string> firstTexts,
                                      std::map<int, std::string> secondTexts) {
    table_.setLanguageTexts(std::move(firstTexts), std::move(secondTexts));
    // Before a mouse is loaded only the table changes; afterwards both the edited and the saved
    // copy take the new key texts, and macro keys take their macro's name back.
    if (!loaded())
        return;
    for (MouseConfigModel* model : {&model_, &saved_}) {
        model->refreshKeyTexts([this](int code) { return table_.secondText(code); });
        resolveMacroKeys(*model);
    }
}

Outcome MousePageModel::load(const std::filesystem::path& modelFolder, std::string mouseName) {
    // Loading the same folder again keeps model_ as the base that reload reads into; only a
    // different folder starts from the factory defaults.
    const bool otherMouse = folder_ != modelFolder;
    folder_ = modelFolder;
    mouseName_ = std::move(mouseName);
    // Another model's settings must never stand for this mouse: without readable files it
    // starts from its factory keys and plain defaults.
    if (otherMouse) {
        model_ = defaultModel(MouseFeatureProfile::read(folder_));
        fileState_ = MouseFileState::Factory;
    }
    const Outcome loaded = reload();
    // When the read fails for a new folder the defaults above stay shown: their texts and lighting
    // are set here and saved_ is made equal, so the fresh page has no unsaved edits.
    if (!loaded && otherMouse) {
        model_.refreshKeyTexts([this](int code) { return table_.secondText(code); });
        takeLighting();
        saved_ = model_;
    }
    return loaded;
}

bool MousePageModel::hasUnsavedEdits() const {
    // Compares the JSON of the edited state, with the panel's lighting folded in by config(),
    // against the JSON of the saved state; with no mouse loaded it is always false.
    return loaded() && MouseConfigFile::toJson(config()) != MouseConfigFile::toJson(saved_);
}

void MousePageModel::macrosChanged() {
    if (!loaded())
        return;
    // The panel's lighting is folded into model_ first, so those edits are kept; then keys whose
    // macro is gone fall back in both the edited and the saved copy.
    model_ = config();
    resolveMacroKeys(model_);
    resolveMacroKeys(saved_);
}

MouseConfigModel MousePageModel::defaultModel(const MouseFeatureProfile& feature) {
    MouseConfigModel model;
    model.applyFeatureProfile(feature);
    // Each profile starts from the template, and each key whose binding index is below
    // FeatureKeyCount takes the model's default code; the other keys keep the template's codes.
    for (MouseKeyProfile& profile : model.profiles) {
        profile = MouseConfigModel::templateProfile();
        for (auto& [name, binding] : profile) {
            const int k = MouseConfigModel::bindingIndex(name);
            if (k >= 0 && k < mousemodel::FeatureKeyCount)
                binding.code = model.keyDefault[std::size_t(k)];
        }
    }
    // 400, 800, 1600, 2400, 3200 and 4800 DPI in the colours of the rainbow.
    const int values[] = {2, 4, 8, 11, 12, 14};
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                     0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    // Every default level starts enabled, with its value index and colour taken from the two
    // tables above by position.
    model.dpiLevels.clear();
    for (int n = 0; n < mousemodel::DpiLevelCount; ++n)
        model.dpiLevels.push_back({1, values[n], colours[n]});
    // The third level (index 2) is the current one.
    model.cruseldpi = 2;
    model.firevalue = 80;
    model.curselmode = 1;
    model.brightnessvalue = 4;
    model.frequencyvalue = 3;
    // Every lighting slot starts enabled, and all of them with the same colour.
    model.ledColours.assign(mousemodel::LedSlotCount, {1, 0xFF3D8BFD});
    return model;
}

Outcome MousePageModel::reload() {
    // The file is read into a copy of the current model; model_ changes only at the end, once the
    // read has been accepted.
    MouseConfigModel fresh = model_;
    MouseFileState state = MouseFileState::Saved;
    const std::filesystem::path file = MouseConfigFile::configPath(folder_);
    Outcome outcome = MouseConfigFile::load(file, fresh);
    // held_ records this read: a file that exists but does not read becomes held, and writes over
    // it are refused.
    held_.afterRead(file, outcome);
    if (held_.held()) {
        // What did not read must not stand for the mouse, not even in part: it shows the
        // factory settings, and nothing is saved over the file until the user chooses.
        debugOutput("mouse page: " + outcome.detail + "\n");
        state = MouseFileState::Unreadable;
        fresh = defaultModel(MouseFeatureProfile::read(folder_));
        // The reset file is tried over the defaults; when it fails too, the defaults are built
        // again, since the failed load may have changed fresh in part.
        if (!MouseConfigFile::load(MouseConfigFile::resetPath(folder_), fresh))
            fresh = defaultModel(MouseFeatureProfile::read(folder_));
        // The outcome becomes the held file's answer on writing, which the caller can show while
        // the factory settings stand in.
        outcome = held_.allowsWrite();
    } else if (outcome.status == Status::Missing) {
        // A missing file is not an error: the reset file stands in, and the state is Factory.
        state = MouseFileState::Factory;
        outcome = MouseConfigFile::load(MouseConfigFile::resetPath(folder_), fresh);
    }
    // Any other failure leaves the shown model untouched; the outcome keeps its own message, or
    // else carries the Tip with the JSON warning.
    if (!outcome.ok() && !held_.held()) {
        debugOutput("mouse page: " + outcome.detail + "\n");
        return outcome.hasMessage() ? outcome : outcome.shown(messagekey::Tip, mp::JsonWarn);
    }
    fresh.applyFeatureProfile(MouseFeatureProfile::read(folder_));
    fresh.refreshKeyTexts([this](int code) { return table_.secondText(code); });
    // A file may hold fewer levels or slots than the page shows; the missing ones are off.
    fresh.dpiLevels.resize(mousemodel::DpiLevelCount);
    fresh.ledColours.resize(mousemodel::LedSlotCount);
    model_ = std::move(fresh);
    resolveMacroKeys(model_);
    // The lighting goes into the panel first, so that saved_, read back through config(), matches
    // what the panel shows.
    takeLighting();
    saved_ = config();
    fileState_ = state;
    // A new read replaces the state any earlier device report changed, so that state is no longer
    // waiting to be written.
    reportsUnwritten_ = false;
    // A held file returns its outcome even though the factory settings were taken in.
    return outcome.ok() ? Outcome::done() : outcome;
}

void MousePageModel::resolveMacroKeys(MouseConfigModel& model) const {
    for (MouseKeyProfile& profile : model.profiles)
        for (auto& [name, binding] : profile) {
            // Only codes at or above MacroCode play a macro; lower codes are plain functions and
            // are left alone.
            if (binding.code < mousekeysel::MacroCode)
                continue;
            const MacroRecord* macro = nullptr;
            // The macro is found by its group guid and then its macro guid across every group;
            // when several records match, the last one found wins.
            for (const MacroGroup& group : store_->groups)
                if (group.guid == binding.grpGuid)
                    for (const MacroRecord& record : group.macros)
                        if (record.guid == binding.macGuid)
                            macro = &record;
            if (macro) {
                binding.text = mousekeysel::MacroPrefix + macro->name;
                continue;
            }
            // The macro was deleted: the key plays its factory function again.
            binding.code = binding.defaultCode;
            binding.text = table_.secondText(binding.code);
            // With both guids cleared, keysPlaying no longer counts this key for the deleted
            // macro.
            binding.grpGuid.clear();
            binding.macGuid.clear();
        }
}

void MousePageModel::takeLighting() {
    // The panel's other effect fields are kept; only the mode, brightness, speed, symmetry,
    // direction and slots are replaced.
    LedEffect effect = panel_.effect();
    effect.mode = int(model_.curselmode);
    effect.brightness = int(model_.brightnessvalue);
    effect.speed = int(model_.frequencyvalue);
    effect.symmetric = model_.issysmetry;
    effect.direction = int(model_.directionsel);
    for (std::size_t i = 0; i < effect.slots.size(); ++i) {
        const LedColourSlot slot =
            i < model_.ledColours.size() ? model_.ledColours[i] : LedColourSlot{};
        effect.slots[i] = {slot.enabled, slot.colour};
    }
    panel_.show(effect);
}

MouseConfigModel MousePageModel::config() const {
    // The reverse of takeLighting: the lighting fields of the copy come from the panel, so the
    // panel's edits are what count, and ledColours ends with exactly as many slots as the panel
    // has.
    MouseConfigModel copy = model_;
    const LedEffect& effect = panel_.effect();
    copy.curselmode = std::uint32_t(effect.mode);
    copy.brightnessvalue = std::uint32_t(effect.brightness);
    copy.frequencyvalue = std::uint32_t(effect.speed);
    copy.issysmetry = effect.symmetric;
    copy.directionsel = std::uint32_t(effect.direction);
    copy.ledColours.clear();
    for (const ColourSlot& slot : effect.slots)
        copy.ledColours.push_back({slot.enabled, slot.colour});
    return copy;
}

Outcome MousePageModel::save() {
    // Refused when no mouse is shown, or when a held file forbids writing over it.
    if (!loaded())
        return Outcome::failure(Status::Refused, "no mouse is shown");
    if (Outcome allowed = held_.allowsWrite(); !allowed)
        return allowed;
    // The panel's lighting is folded into model_ before writing.
    model_ = config();
    Outcome saved = MouseConfigFile::save(MouseConfigFile::configPath(folder_), model_);
    // A failed write leaves saved_ as it was, so the edits still count as unsaved.
    if (!saved)
        return saved.hasMessage() ? saved : saved.shown(messagekey::Error, mp::SaveErr);
    saved_ = model_;
    fileState_ = MouseFileState::Saved;
    reportsUnwritten_ = false;
    // After the mouse file is written, the result is that of saving the macro usage.
    return saveMacroUsage();
}

Outcome MousePageModel::saveMacroUsage() {
    // A macro file that did not load is held (and holds no groups at first): nothing is written
    // over it.
    if (!loaded() || store_->groups.empty() || store_->held.held() ||
        !recordMacroUsage(store_->groups, saved_, mouseName_, table_))
        return Outcome::done();
    // The macro document is rebuilt from the groups before it is written.
    store_->RebuildDocument();
    Outcome written = store_->SaveMacroFile();
    if (!written)
        return written.hasMessage() ? written : written.shown(messagekey::Error, mp::SaveErr);
    return written;
}

Outcome MousePageModel::importFrom(const std::filesystem::path& source) {
    // An import the user chose replaces a file that does not read: it is kept as a backup.
    Outcome imported =
        held_.replaceWith([&] { return MouseConfigFile::importFrom(folder_, source, mouseName_); });
    // The files are read again when the import succeeded, and also, with no file held, after a
    // Missing or WriteFailed result; a failed read then replaces the import's outcome.
    if (imported.ok() || (!held_.held() && (imported.status == Status::Missing ||
                                            imported.status == Status::WriteFailed))) {
        const Outcome reloaded = reload();
        if (!reloaded)
            return reloaded;
    }
    return imported;
}

Outcome MousePageModel::exportTo(const std::filesystem::path& target) const {
    std::filesystem::path file = target;
    const std::string name = file.filename().string();
    const std::string extension = mousefile::ExchangeExtension;
    // The exchange extension is appended unless the name already ends with it; a name shorter than
    // the extension always gets it, e.g. "a" becomes "a" followed by the extension.
    if (name.size() < extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        file += extension;
    Outcome exported = MouseConfigFile::exportTo(folder_, file, mouseName_);
    // A failure without its own message is shown as an export error.
    if (!exported && !exported.hasMessage())
        return exported.shown(messagekey::Error, "ExportErr");
    return exported;
}

Outcome MousePageModel::reset() {
    // A reset the user chose replaces a file that does not read: it is kept as a backup.
    const Outcome reset = held_.replaceWith([&] { return MouseConfigFile::reset(folder_); });
    // A failed reset keeps its own message, or else carries the error with the JSON warning.
    if (!reset)
        return reset.hasMessage() ? reset : reset.shown(messagekey::Error, mp::JsonWarn);
    const Outcome reloaded = reload();
    if (!reloaded)
        return reloaded;
    // After the reload, the macro usage is recorded again for the keys the reset brought back.
    if (const Outcome usage = saveMacroUsage(); !usage)
        return usage;
    return reset;
}

int MousePageModel::keyCount() const {
    // A key count outside 1 to BindingCount falls back to BindingCount; e.g. 0 shows every key.
    return model_.keyNum > 0 && model_.keyNum <= mousemodel::BindingCount
               ? model_.keyNum
               : mousemodel::BindingCount;
}

ViewRows MousePageModel::keyRows() const {
    ViewRows rows;
    // One Text row per binding of the current profile, each named by its key.
    for (const auto& [name, binding] : model_.profiles[std::size_t(currentProfile())])
        rows.push_back({name, viewattr::Text, binding.text});
    return rows;
}

ViewRows MousePageModel::dpiRows() const {
    ViewRows rows;
    const int current = int(model_.cruseldpi);
    for (int n = 0; n < mousemodel::DpiLevelCount; ++n) {
        // Levels the vector lacks show as a default, disabled level.
        const DpiLevel level = std::size_t(n) < model_.dpiLevels.size()
                                   ? model_.dpiLevels[std::size_t(n)]
                                   : DpiLevel{};
        const std::string on = viewBool(level.enabled != 0);
        rows.push_back({indexed(mp::DpiEnablePrefix, n), viewattr::Selected, on});
        // A level's select button is usable only when canSelectDpiLevel allows it, that is when
        // the level exists and is enabled.
        rows.push_back({indexed(mp::DpiSelectPrefix, n), viewattr::Enabled,
                        viewBool(canSelectDpiLevel(n).ok())});
        rows.push_back({indexed(mp::DpiColourPrefix, n), viewattr::Enabled, on});
        rows.push_back(
            {indexed(mp::DpiSelectPrefix, n), viewattr::Selected, viewBool(n == current)});
        rows.push_back({indexed(mp::DpiSelectPrefix, n), viewattr::Text, dpiText(level.dpiIndex)});
        rows.push_back(
            {indexed(mp::DpiColourPrefix, n), viewattr::BkColor, viewColour(level.colour)});
    }
    // The slider rows are added only when the current level is in range.
    if (current >= 0 && current < int(model_.dpiLevels.size())) {
        const DpiLevel& level = model_.dpiLevels[std::size_t(current)];
        rows.push_back({mp::DpiSlider, viewattr::Value, std::to_string(level.dpiIndex)});
        rows.push_back({mp::DpiSliderValue, viewattr::Text, dpiText(level.dpiIndex)});
    }
    // Only the option equal to the stored polling rate is selected.
    for (int i = 0; i < mp::RateCount; ++i)
        rows.push_back({indexed(mp::RatePrefix, i), viewattr::Selected,
                        viewBool(i == int(model_.rateusbvalue))});
    rows.push_back({mp::FireSlider, viewattr::Value, std::to_string(model_.firevalue)});
    rows.push_back({mp::FireValue, viewattr::Text, std::to_string(model_.firevalue)});
    return rows;
}

ViewRows MousePageModel::withMouseLayout(ViewRows panelRows) const {
    // The mouse's mode list goes by position, not by the item names of the shared mode table.
    std::erase_if(panelRows, [](const ViewRow& row) {
        return row.control == mouseled::ModeList && row.attribute == viewattr::SelectedItem;
    });
    if (mouseLedMode(panel_.effect().mode))
        panelRows.push_back(
            {mouseled::ModeList, viewattr::SelectedItem, mouseLedModeItem(panel_.effect().mode)});
    appendRows(panelRows, mouseLedModeRows(panel_.effect()));
    return panelRows;
}

ViewRows MousePageModel::chooseLedMode(int mode) {
    // An unknown mode changes nothing and gives no rows.
    if (!mouseLedMode(mode))
        return {};
    // Every mode starts with the first direction.
    LedEffect effect = panel_.effect();
    effect.mode = mode;
    effect.direction = 0;
    panel_.show(effect);
    return ledRows();
}

ViewRows MousePageModel::ledRows() const {
    return withMouseLayout(panel_.show());
}

ViewRows MousePageModel::profileRows() const {
    return {{mp::ProfileList, viewattr::SelectedItem,
             mp::ProfileItemPrefix + std::to_string(currentProfile() + 1)}};
}

ViewRows MousePageModel::show() const {
    // Rows go in this order: the profile, then the visibility and cleared marks of all
    // BindingCount keys, then the key texts, the DPI controls and the lighting.
    ViewRows rows = profileRows();
    // Keys the model lacks are hidden with their marks.
    for (int k = 0; k < mousemodel::BindingCount; ++k) {
        // Keys from keyCount() on are hidden; e.g. a count of 5 shows keys 0 to 4.
        const bool present = k < keyCount();
        visibleRow(rows, MouseConfigModel::bindingName(k), present);
        visibleRow(rows, indexed(mp::KeyMarkPrefix, k), present);
        rows.push_back({indexed(mp::KeyMarkPrefix, k), viewattr::Selected, viewBool(false)});
    }
    appendRows(rows, keyRows());
    appendRows(rows, dpiRows());
    appendRows(rows, ledRows());
    return rows;
}

ViewRows MousePageModel::setDpiLevelEnabled(int level, bool checked) {
    auto& levels = model_.dpiLevels;
    if (level < 0 || level >= int(levels.size()))
        return {};
    // The level is set first, so the check below sees the new state.
    levels[std::size_t(level)].enabled = checked ? 1 : 0;
    const bool anyOn =
        std::any_of(levels.begin(), levels.end(), [](const DpiLevel& l) { return l.enabled == 1; });
    if (!anyOn) {
        // The last enabled level stays on; the box is ticked again.
        levels[std::size_t(level)].enabled = 1;
        return {{indexed(mp::DpiEnablePrefix, level), viewattr::Selected, viewBool(true)}};
    }
    ViewRows rows;
    // Turning off the current level moves the selection forward, wrapping, to the next enabled
    // level; e.g. with six levels, level 5 current and turned off, and level 0 on, level 0 is
    // chosen. The loop ends because at least one level is on.
    if (!checked && level == int(model_.cruseldpi)) {
        int next = level;
        do
            next = (next + 1) % int(levels.size());
        while (levels[std::size_t(next)].enabled == 0);
        appendRows(rows, selectDpiLevel(next));
    }
    rows.push_back({indexed(mp::DpiSelectPrefix, level), viewattr::Enabled, viewBool(checked)});
    rows.push_back({indexed(mp::DpiColourPrefix, level), viewattr::Enabled, viewBool(checked)});
    return rows;
}

ViewRows MousePageModel::selectDpiLevel(int level) {
    if (level < 0 || level >= int(model_.dpiLevels.size()))
        return {};
    model_.cruseldpi = std::uint32_t(level);
    const DpiLevel& current = model_.dpiLevels[std::size_t(level)];
    ViewRows rows;
    for (int n = 0; n < int(model_.dpiLevels.size()); ++n)
        rows.push_back({indexed(mp::DpiSelectPrefix, n), viewattr::Selected, viewBool(n == level)});
    rows.push_back({mp::DpiSlider, viewattr::Value, std::to_string(current.dpiIndex)});
    rows.push_back({mp::DpiSliderValue, viewattr::Text, dpiText(current.dpiIndex)});
    return rows;
}

Outcome MousePageModel::canSelectDpiLevel(int level) const {
    // The refusals number levels from 1, as the page shows them.
    if (level < 0 || level >= int(model_.dpiLevels.size()))
        return Outcome::failure(Status::Refused,
                                formatText("the mouse has no DPI level %d", level + 1));
    if (model_.dpiLevels[std::size_t(level)].enabled == 0)
        return Outcome::failure(
            Status::Refused,
            formatText("DPI level %d is off; only an enabled level can be the current one",
                       level + 1));
    return Outcome::done();
}

ViewRows MousePageModel::setDpiValue(int valueIndex) {
    const int level = int(model_.cruseldpi);
    if (level < 0 || level >= int(model_.dpiLevels.size()))
        return {};
    // Values outside FirstDpiValue to LastDpiValue are clamped; the slider gets a row only when
    // clamping changed the value, so it moves back to the stored one.
    const int value = std::clamp(valueIndex, mp::FirstDpiValue, mp::LastDpiValue);
    model_.dpiLevels[std::size_t(level)].dpiIndex = value;
    ViewRows rows;
    if (value != valueIndex)
        rows.push_back({mp::DpiSlider, viewattr::Value, std::to_string(value)});
    rows.push_back({mp::DpiSliderValue, viewattr::Text, dpiText(value)});
    rows.push_back({indexed(mp::DpiSelectPrefix, level), viewattr::Text, dpiText(value)});
    return rows;
}

ViewRows MousePageModel::setDpiColour(int level, std::uint32_t colour) {
    if (level < 0 || level >= int(model_.dpiLevels.size()))
        return {};
    model_.dpiLevels[std::size_t(level)].colour = colour;
    return {{indexed(mp::DpiColourPrefix, level), viewattr::BkColor, viewColour(colour)}};
}

ViewRows MousePageModel::setPollingRate(int option) {
    // An out-of-range option is ignored; a valid one returns no rows, since the chosen option is
    // already shown.
    if (option < 0 || option >= mp::RateCount)
        return {};
    model_.rateusbvalue = std::uint32_t(option);
    return {};
}

ViewRows MousePageModel::setFire(int value) {
    // A negative value is stored as 0.
    model_.firevalue = std::uint32_t(std::max(0, value));
    return {{mp::FireValue, viewattr::Text, std::to_string(model_.firevalue)}};
}

ViewRows MousePageModel::selectProfile(int profile) {
    // Only the low two bits are kept, so any value maps to one of four profiles; e.g. 5 selects
    // profile 1.
    model_.curporfile = std::uint32_t(profile & 3);
    ViewRows rows = profileRows();
    appendRows(rows, keyRows());
    return rows;
}

Outcome MousePageModel::canChangeKey(int key) const {
    const MouseKeyProfile& profile = model_.profiles[std::size_t(currentProfile())];
    const MouseKeyBinding* binding = model_.binding(currentProfile(), key);
    // Counts the keys in the current profile whose code is 1; changing a key is refused only when
    // it is the sole one with that code.
    const auto codeOne = std::count_if(profile.begin(), profile.end(),
                                       [](const auto& entry) { return entry.second.code == 1; });
    if (binding && binding->code == 1 && codeOne == 1)
        return Outcome::failure(Status::Refused, messagekey::Tip, mp::OnlyOneKey,
                                "the only key with the primary function keeps it");
    return Outcome::done();
}

KeyOpening MousePageModel::openKey(int key) const {
    return openKeySelection(model_, store_->groups, table_, key);
}

KeyAssignment MousePageModel::assignKey(const KeyOpening& opening, const MouseKeyChoice& choice) {
    return varnix::assignKey(model_, store_->groups, table_, opening, choice);
}

template <typename Accepts, typename Store>
bool MousePageModel::storeFromDevice(Accepts accepts, Store store) {
    // A device report is checked against the saved state; when accepted it goes into saved_, then
    // into model_ after the panel's lighting is folded in, so the user's other edits are kept.
    if (!loaded())
        return false;
    if (!accepts(saved_))
        return false;
    store(saved_);
    model_ = config();
    store(model_);
    reportsUnwritten_ = true;
    return true;
}

Outcome MousePageModel::writeReports() {
    // Nothing is written while no report is waiting or while the file is unreadable.
    if (!reportsUnwritten_ || fileState_ == MouseFileState::Unreadable)
        return Outcome::done();
    // The report is the device's state: it is saved on its own, whatever else is being edited.
    const Outcome written = MouseConfigFile::save(MouseConfigFile::configPath(folder_), saved_);
    if (!written) {
        debugOutput("mouse page: the reported state cannot be saved: " + written.detail + "\n");
        return written;
    }
    reportsUnwritten_ = false;
    fileState_ = MouseFileState::Saved;
    return written;
}

bool MousePageModel::storeDpiFromDevice(std::uint64_t wParam) {
    const MouseReport report = dpiStageReport(wParam);
    return storeFromDevice(
        [&](const MouseConfigModel& model) { return switchesDpiStage(model, report); },
        [&](MouseConfigModel& model) { model.cruseldpi = std::uint32_t(report.value); });
}

bool MousePageModel::storeProfileFromDevice(std::uint64_t wParam) {
    const MouseReport report = profileReport(wParam);
    return storeFromDevice(
        [&](const MouseConfigModel& model) { return switchesProfile(model, report); },
        [&](MouseConfigModel& model) { model.curporfile = std::uint32_t(report.value); });
}

std::optional<DpiPushInfo> MousePageModel::dpiPushFor(std::uint64_t wParam,
                                                      const std::string& deviceName) const {
    const MouseKeyBinding* binding = model_.binding(currentProfile(), keyOfReport(wParam));
    const int level = dpiLevelOfReport(wParam);
    // No push is made when the reported key has no binding or the level is past the stored ones.
    if (!binding || level >= int(model_.dpiLevels.size()))
        return std::nullopt;
    // Only keys bound to code 6, 11 or 12 give a push.
    if (binding->code != 6 && binding->code != 11 && binding->code != 12)
        return std::nullopt;
    const int index = model_.dpiLevels[std::size_t(level)].dpiIndex;
    // The level is numbered from 1 in the result.
    return DpiPushInfo{level + 1, dpiText(index), deviceName, index};
}

std::vector<MacroKeyBinding> MousePageModel::keysPlaying(const MouseConfigModel& model,
                                                         const std::string& grpGuid,
                                                         const std::string& macGuid,
                                                         const MouseFunctionTable& table) {
    std::vector<MacroKeyBinding> keys;
    // A key counts only when both guids are set and both match; it is named by its profile,
    // numbered from 1, and by the text of its default code.
    for (int p = 0; p < mousemodel::ProfileCount; ++p)
        for (const auto& [name, binding] : model.profiles[std::size_t(p)])
            if (!binding.grpGuid.empty() && !binding.macGuid.empty() &&
                binding.grpGuid == grpGuid && binding.macGuid == macGuid)
                keys.emplace_back("MouseProfile" + std::to_string(p + 1),
                                  table.secondText(binding.defaultCode));
    return keys;
}

bool MousePageModel::recordMacroUsage(std::vector<MacroGroup>& macros,
                                      const MouseConfigModel& model, const std::string& mouseName,
                                      const MouseFunctionTable& table) {
    // keysPlaying is the lookup that recordDeviceKeys calls for each macro it records.
    return recordDeviceKeys(macros, mouseName,
                            [&](const std::string& grpGuid, const std::string& macGuid) {
                                return keysPlaying(model, grpGuid, macGuid, table);
                            });
}

} // namespace varnix
