// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page's model and a mouse model folder's document: the configuration as saved and
// with the user's edits not applied yet, its function texts, the lighting panel over the mouse's
// lighting, and the page's rules (one enabled DPI level, one enabled colour slot, one key with
// code 1 per profile) as operations that return the rows the controls show afterwards. The
// macros are the one macro store of the process, never a copy.
#pragma once

#include "common/HeldFile.h"
#include "common/Outcome.h"
#include "common/ViewRow.h"
#include "lighting/LedPanelModel.h"
#include "macro/MacroGroup.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfigModel.h"
#include "mouse/MouseFunctionTable.h"
#include "mouse/MouseKeySelection.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnix {

class MouseFeatureProfile;

// Language keys of the mouse page's messages and the page's fixed texts.
namespace mousepage {
inline constexpr const char* JsonWarn = "Json Warn";
inline constexpr const char* OnlyOneKey = "OnlyOneKey";
inline constexpr const char* SaveErr = "MouseSaveErr";
inline constexpr const char* MacroNull = "Macro_Null";
inline constexpr const char* ProfileList = "btn_Mouse_SelProfile";
inline constexpr const char* ProfileItemPrefix = "Profile"; // + 1..4
inline constexpr const char* DpiGroup = "MouseDPIOption";
inline constexpr const char* RateGroup = "MouseUsbRate";
inline constexpr const char* DpiEnablePrefix = "chk_MouseAdv_PDIEn";
inline constexpr const char* DpiSelectPrefix = "chk_MouseAdv_SelDPI";
inline constexpr const char* DpiColourPrefix = "btn_MouseAdv_Color";
inline constexpr const char* RatePrefix = "opt_MouseAdv_Rate"; // + 0..3 (125 .. 1000 Hz)
inline constexpr const char* DpiSlider = "btn_MouseAdv_DpiSlider";
inline constexpr const char* DpiSliderValue = "lab_MouseAdv_DpiSliderValue";
inline constexpr const char* FireSlider = "btn_MouseAdv_FireCtrl";
inline constexpr const char* FireValue = "lab_MouseAdv_FireValue";
inline constexpr const char* KeyMarkPrefix = "btn_MouseKey_Mark";
inline constexpr int RateCount = 4;
// The rates of the options "opt_MouseAdv_Rate0".."opt_MouseAdv_Rate3", in Hz.
inline constexpr std::array<int, RateCount> RateHz = {125, 250, 500, 1000};
inline constexpr int FirstDpiValue = 1; // the slider's range: dpiText's known indexes
inline constexpr int LastDpiValue = 23;
inline constexpr int FirstFireValue = 1; // the fire slider's range
inline constexpr int LastFireValue = 255;
} // namespace mousepage

// What the DPI popup shows for a level the mouse switched to.
struct DpiPushInfo {
    int level = 0;       // the level index + 1
    std::string dpiText; // the level's DPI value
    std::string deviceName;
    int sliderValue = 0; // the level's value index
    bool operator==(const DpiPushInfo&) const = default;
};

// The DPI level index and the profile index a device report carries in its wParam.
inline int dpiLevelOfReport(std::uint64_t wParam) {
    return int(wParam & 0xFF);
}
inline int profileOfReport(std::uint64_t wParam) {
    return int(wParam & 3);
}
inline int keyOfReport(std::uint64_t wParam) {
    return int((wParam >> 8) & 0xFF);
}

// The mouse's own mode table (MouseLedModes.h): which lighting controls each mode shows (mode 11
// like mode 1 with every enable box ticked and disabled). Modes outside the table change nothing.
ViewRows mouseLedModeRows(const LedEffect& effect);

// How the configuration a document started from was read.
enum class MouseFileState {
    None,       // nothing loaded yet
    Saved,      // MouseConfig.json
    Factory,    // no MouseConfig.json yet: the factory file or the model's defaults
    Unreadable, // MouseConfig.json exists but does not read: it is never written over unasked
};

class MousePageModel {
public:
    // `macros` is the store every page shares; it outlives the model.
    explicit MousePageModel(MacroStore& macros);

    // The function texts of the resource root's mouse language file.
    Outcome loadFunctionTable(const std::filesystem::path& resourceRoot);
    const MouseFunctionTable& functionTable() const { return table_; }
    // The chosen language's long and button texts by code, in place of the file's; the key
    // texts shown follow at once.
    void setFunctionTexts(std::map<int, std::string> firstTexts,
                          std::map<int, std::string> secondTexts);

    // The full reload of a mouse: feature profile, MouseConfig.json (the factory file when there
    // is none yet), key texts, macro-bound keys against the macro store (a key whose macro is
    // gone goes back to its factory function). What was read becomes the saved state; edits not
    // applied are dropped. A MouseConfig.json that is there but does not read is held: the model
    // shows the factory settings and the outcome is Held ("File_Unreadable").
    Outcome load(const std::filesystem::path& modelFolder, std::string mouseName);
    Outcome reload();
    bool loaded() const { return !folder_.empty(); }
    MouseFileState fileState() const { return fileState_; }
    // MouseConfig.json when it is there but did not read: saves are refused (Held) until the
    // user keeps it as a backup (setAside) or a reset or import replaces it.
    HeldFile& heldFile() { return held_; }
    const HeldFile& heldFile() const { return held_; }
    // Whether the configuration differs from what was last read or saved (what a save would
    // change in MouseConfig.json).
    bool hasUnsavedEdits() const;
    // The macro store changed: keys whose macro is gone play their factory function again, and
    // macro keys show the macros' names as they are now.
    void macrosChanged();
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& mouseName() const { return mouseName_; }

    // The model with the lighting panel's record in it (what save and apply take).
    MouseConfigModel config() const;
    MouseConfigModel& model() { return model_; }
    const MouseConfigModel& model() const { return model_; }
    std::vector<MacroGroup>& macros() { return store_->groups; }
    const std::vector<MacroGroup>& macros() const { return store_->groups; }
    MacroStore& macroStore() { return *store_; }
    LedPanelModel& panel() { return panel_; }
    int currentProfile() const { return int(model_.curporfile & 3); }

    // Writes MouseConfig.json and records in the macro file which keys of this mouse play which
    // macro (the file is written only when that changed).
    Outcome save();
    // Records which keys of the saved configuration play which macro; writes the macro file
    // when that changed.
    Outcome saveMacroUsage();
    // Exchange files and the factory file; each reloads the model when it changed the file.
    Outcome importFrom(const std::filesystem::path& source);
    Outcome exportTo(const std::filesystem::path& target) const;
    Outcome reset();

    // --- pure view functions ---
    ViewRows show() const; // every control of the page
    ViewRows keyRows() const;
    ViewRows dpiRows() const;
    ViewRows ledRows() const;
    ViewRows profileRows() const;
    // The number of keys the model has (KeyNum; 13 when the profile names none).
    int keyCount() const;

    // --- what the user does ---
    // A DPI level's enable box now shows `checked`; the last enabled level stays on, and a
    // current level switched off hands the selection to the next enabled level.
    ViewRows setDpiLevelEnabled(int level, bool checked);
    ViewRows selectDpiLevel(int level);
    // Whether a level may become the current one: only an enabled level's option can be chosen.
    Outcome canSelectDpiLevel(int level) const;
    ViewRows setDpiValue(int valueIndex);
    ViewRows setDpiColour(int level, std::uint32_t colour);
    ViewRows setPollingRate(int option);
    ViewRows setFire(int value);
    ViewRows selectProfile(int profile);
    // The lighting panel's rows with the mouse's own mode list item and mode layout after them.
    ViewRows withMouseLayout(ViewRows panelRows) const;
    // Item `mode` of the mouse's mode list chosen: the mode, the first direction, the layout.
    // A position outside the mouse's modes changes nothing.
    ViewRows chooseLedMode(int mode);

    // Whether the key popup may open for a key: the only key of its profile with code 1 keeps
    // it ("Tip"/"OnlyOneKey").
    Outcome canChangeKey(int key) const;
    KeyOpening openKey(int key) const;
    KeyAssignment assignKey(const KeyOpening& opening, const MouseKeyChoice& choice);

    // A DPI level or profile the mouse reported. It is stored when the reporting key of the
    // saved configuration's current profile switches DPI levels (profiles): in the saved
    // configuration and in the edited one. True when it was stored; writeReports() then writes
    // MouseConfig.json with nothing else of the edits (a burst of reports is written once).
    bool storeDpiFromDevice(std::uint64_t wParam);
    bool storeProfileFromDevice(std::uint64_t wParam);
    // Writes the saved configuration when a report changed it since the last write. A file that
    // does not read is never written over: the reports stay in memory then.
    Outcome writeReports();
    bool reportsUnwritten() const { return reportsUnwritten_; }
    // What the DPI popup shows for a DPI report, when the reporting key switches DPI levels.
    std::optional<DpiPushInfo> dpiPushFor(std::uint64_t wParam,
                                          const std::string& deviceName) const;

    // The settings of a mouse without readable files: its factory keys, six DPI levels.
    static MouseConfigModel defaultModel(const MouseFeatureProfile& feature);

    // The usage records of this mouse in a set of macro groups: every macro's entry for the
    // mouse is replaced by the keys (over the four profiles) that play it. True when anything
    // changed.
    static bool recordMacroUsage(std::vector<MacroGroup>& macros, const MouseConfigModel& model,
                                 const std::string& mouseName, const MouseFunctionTable& table);
    // The keys of a configuration that play one macro, as the usage records name them.
    static std::vector<MacroKeyBinding> keysPlaying(const MouseConfigModel& model,
                                                    const std::string& grpGuid,
                                                    const std::string& macGuid,
                                                    const MouseFunctionTable& table);
    const MouseConfigModel& savedModel() const { return saved_; }

private:
    void resolveMacroKeys(MouseConfigModel& model) const;
    void takeLighting();
    template <typename Accepts, typename Store> bool storeFromDevice(Accepts accepts, Store store);

    MacroStore* store_;
    std::filesystem::path folder_;
    std::string mouseName_;
    MouseConfigModel model_;
    // The configuration as last read or saved.
    MouseConfigModel saved_;
    MouseFileState fileState_ = MouseFileState::None;
    HeldFile held_;
    bool reportsUnwritten_ = false;
    MouseFunctionTable table_;
    LedPanelModel panel_;
};

} // namespace varnix
