// SPDX-License-Identifier: GPL-3.0-or-later
// What every page, popup, the device events' reactions and varnixctl share, once per process:
// one document per device model folder (the configuration as saved and with the edits not applied
// yet), the one macro store, the catalogue with its connection state, the apply journal, and the
// active language and keyboard layout. Every change is announced to the observers, so that what
// one page changes the others show at once and an Apply writes exactly what the pages show.
#pragma once

#include "common/Outcome.h"
#include "device/ApplyJournal.h"
#include "device/DeviceRecord.h"
#include "keyboard/KeyboardPageModel.h"
#include "lighting/HomePageModel.h"
#include "lighting/PadPageModel.h"
#include "macro/MacroPageRules.h"
#include "macro/MacroStore.h"
#include "mouse/MousePageModel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnix {

class FindDev;

// What changed.
enum class WorkspaceTopic {
    Macros,         // the macro store: an edit, a load, a device page's key list
    Document,       // a model folder's document changed outside its page (a device report)
    Devices,        // a device arrived or left
    Language,       // the texts of the language
    KeyboardLayout, // the active keyboard layout
    SharedLighting, // what the shared lighting does (its repeat started or stopped)
};

struct WorkspaceChange {
    WorkspaceTopic topic = WorkspaceTopic::Macros;
    std::filesystem::path folder; // Document: the model folder
    int device = -1;              // Document: the catalogue row that reported
    bool operator==(const WorkspaceChange&) const = default;
};

// The texts of the active language the documents name things with.
struct WorkspaceLanguage {
    int index = 1;
    std::map<int, std::string> mouseFunctionTexts; // the mouse functions' long texts by code
    std::map<int, std::string> mouseKeyTexts;      // their button texts by code
    std::map<int, std::string> keyFunctionNames;   // the keyboard's function rows by code
    std::map<int, std::string> scrollNames;        // the keyboard's knob functions by code
    std::string lockText;                          // the keyboard's lock switches ("btn_En")
};

// A document whose edits were not applied.
struct UnappliedEdits {
    std::int32_t devType = 0; // DevTypeMouse, DevTypeKeyboard, DevTypePad; 0: shared lighting
    std::filesystem::path folder;
    std::string name; // the model's name; empty for the shared lighting
    bool operator==(const UnappliedEdits&) const = default;
};

class Workspace {
public:
    // `resourceRoot`: where the user's files are written (reads fall back to the installed tree,
    // common/ResourceFolders.h); `journalFolder`: the apply journal's (empty: beside them).
    explicit Workspace(std::filesystem::path resourceRoot,
                       std::filesystem::path journalFolder = {});
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& resourceRoot() const { return root_; }

    // --- observers ---
    using Observer = std::function<void(const WorkspaceChange&)>;
    // Keeps an observer registered while it lives.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        friend class Workspace;
        Subscription(Workspace* workspace, int id) : workspace_(workspace), id_(id) {}
        Workspace* workspace_ = nullptr;
        int id_ = 0;
    };
    [[nodiscard]] Subscription observe(Observer observer);
    // Tells every observer, in the order they registered.
    void announce(WorkspaceTopic topic, const std::filesystem::path& folder = {}, int device = -1);

    // --- macros ---
    // The one macro store; the macro file is read on first use.
    MacroStore& macros();
    // How that read ended.
    const Outcome& macroLoad();

    // --- documents: one per model folder, read on first use ---
    // `loaded` receives the outcome of the first read (none on later calls); for a mouse, the
    // read of the function texts when they do not read.
    MousePageModel& mouse(const std::filesystem::path& folder, const std::string& modelName,
                          Outcome* loaded = nullptr);
    KeyboardPageModel& keyboard(const std::filesystem::path& folder, const std::string& modelName,
                                Outcome* loaded = nullptr);
    // A pad without Padconfig.json shows its defaults; the file is written then with
    // `writeMissing` (as the window's page does), else by a save.
    PadPageModel& pad(const std::filesystem::path& folder, const std::string& modelName,
                      Outcome* loaded = nullptr, bool writeMissing = false);
    HomePageModel& sharedLighting(Outcome* loaded = nullptr);
    // The documents of a catalogue row's model; null for a row without a usable model folder.
    MousePageModel* mouseOf(const DeviceRecord& record, Outcome* loaded = nullptr);
    KeyboardPageModel* keyboardOf(const DeviceRecord& record, Outcome* loaded = nullptr);
    PadPageModel* padOf(const DeviceRecord& record, Outcome* loaded = nullptr,
                        bool writeMissing = false);

    // The documents with edits not applied, mouse, keyboard, pad, then the shared lighting.
    std::vector<UnappliedEdits> unappliedEdits() const;
    // Reads a document again from its files: its edits not applied are gone.
    Outcome reload(const UnappliedEdits& document);

    // --- devices ---
    // The catalogue the pages show; not owned.
    void setCatalogue(FindDev* catalogue) { catalogue_ = catalogue; }
    FindDev* catalogue() const { return catalogue_; }
    // The catalogue row of an index, or null.
    const DeviceRecord* device(int index) const;
    // Whether a row is there and connected.
    bool connected(int index) const;
    // The model folder of a row, empty when it names none.
    std::filesystem::path modelFolder(const DeviceRecord& record) const;
    // A device arrived or left: the catalogue holds the new state.
    void devicesChanged();

    // --- device reports ---
    // A DPI stage the mouse of a catalogue row reported: stored in its document when the
    // reporting key switches DPI stages. Returns what the DPI popup shows then.
    std::optional<DpiPushInfo> mouseDpiReport(int deviceIndex, std::uint64_t wParam);
    // A profile the mouse reported; true when it was stored.
    bool mouseProfileReport(int deviceIndex, std::uint64_t wParam);
    // Writes the mouse files the reports changed (the window waits for a quiet moment: a burst
    // of key presses is written once); true when none is left unwritten.
    bool writeReports();

    // --- language and keyboard layout ---
    void setLanguage(WorkspaceLanguage language);
    const WorkspaceLanguage& language() const { return language_; }
    // The active keyboard layout changed (it has been read again): every key name follows.
    void keyboardLayoutChanged();

    // --- the apply journal ---
    const std::shared_ptr<ApplyJournal>& journal() const { return journal_; }

    // --- the shared lighting's repeat ---
    // The repeat was started or stopped (by the home page, or a device page's own write).
    void sharedLightingChanged();

    // --- bound keys ---
    // The device keys that play a macro, named in the active language and layout: for every
    // device of the catalogue whose document is read or which the macro file names, the keys of
    // its saved configuration; the macro file's own rows for a device the catalogue lacks.
    std::vector<MacroBindingRow> boundKeys(const std::string& grpGuid, const MacroRecord& macro);

private:
    void unsubscribe(int id);
    void macrosChanged();
    void applyLanguage(MousePageModel& mouse) const;
    void applyLanguage(KeyboardPageModel& keyboard) const;
    const DeviceRecord* catalogueRow(const std::string& modelName, std::int32_t devType) const;
    // The document of the connected mouse of a catalogue row, or null.
    MousePageModel* reportingMouse(int deviceIndex);

    std::filesystem::path root_;
    std::unique_ptr<MacroStore> macros_;
    std::optional<Outcome> macroLoad_;
    std::map<std::filesystem::path, std::unique_ptr<MousePageModel>> mice_;
    std::map<std::filesystem::path, std::unique_ptr<KeyboardPageModel>> keyboards_;
    std::map<std::filesystem::path, std::unique_ptr<PadPageModel>> pads_;
    std::unique_ptr<HomePageModel> shared_;
    FindDev* catalogue_ = nullptr;
    std::shared_ptr<ApplyJournal> journal_;
    WorkspaceLanguage language_;
    bool languageSet_ = false;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

} // namespace varnix
