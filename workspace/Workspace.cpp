// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/Workspace.h"

#include "common/Diagnostics.h"
#include "common/ResourceFolders.h"
#include "device/FindDev.h"
#include "device/ModelFolder.h"

#include <algorithm>
#include <set>

namespace varnix {
namespace {

// The document of a folder in `documents`, made and read by `make` the first time (which answers
// the document and how its read went).
template <typename Document, typename Make>
Document& documentIn(std::map<std::filesystem::path, std::unique_ptr<Document>>& documents,
                     const std::filesystem::path& folder, Outcome* loaded, Make make) {
    // `make` runs, and `loaded` is written, only when the folder has no document yet. Later calls
    // return the stored document and leave `*loaded` untouched.
    auto found = documents.find(folder);
    if (found == documents.end()) {
        auto [document, read] = make();
        if (loaded)
            *loaded = read;
        // The map owns the document through a unique_ptr. References handed out stay valid until
        // the entry is erased.
        found = documents.emplace(folder, std::move(document)).first;
    }
    return *found->second;
}

} // namespace

Workspace::Subscription::Subscription(Subscription&& other) noexcept
    : workspace_(other.workspace_), id_(other.id_) {
    // Only one Subscription may unsubscribe a given id, so the moved-from one gives up its
    // registration.
    other.workspace_ = nullptr;
}

Workspace::Subscription& Workspace::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Drops this Subscription's own registration before taking over the other one, so that
        // registration is not leaked.
        if (workspace_)
            workspace_->unsubscribe(id_);
        workspace_ = other.workspace_;
        id_ = other.id_;
        other.workspace_ = nullptr;
    }
    return *this;
}

// workspace_ is a raw pointer, so the Workspace must still exist when a live Subscription is
// destroyed.
Workspace::Subscription::~Subscription() {
    if (workspace_)
        workspace_->unsubscribe(id_);
}

// root_ is declared before journal_, so it is already set when an empty journalFolder falls back
// to ApplyJournal::folderUnder(root_).
Workspace::Workspace(std::filesystem::path resourceRoot, std::filesystem::path journalFolder)
    : root_(std::move(resourceRoot)),
      journal_(std::make_shared<ApplyJournal>(
          journalFolder.empty() ? ApplyJournal::folderUnder(root_) : std::move(journalFolder))) {}

Workspace::~Workspace() {
    // The documents refer to the store: they go first.
    mice_.clear();
    keyboards_.clear();
    // Clears the store's callback so that it cannot call macrosChanged on a Workspace being
    // destroyed.
    if (macros_)
        macros_->changed = nullptr;
}

Workspace::Subscription Workspace::observe(Observer observer) {
    // Ids start at 1 and only increase, so a stale Subscription cannot remove a later observer.
    const int id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    return Subscription(this, id);
}

void Workspace::unsubscribe(int id) {
    // Erasing an id that is not registered does nothing.
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Workspace::announce(WorkspaceTopic topic, const std::filesystem::path& folder, int device) {
    const WorkspaceChange change{topic, folder, device};
    // An observer may subscribe or leave while it is told.
    const std::vector<std::pair<int, Observer>> observers = observers_;
    // An observer removed earlier in this same announcement is skipped, because its id is no
    // longer in observers_.
    for (const auto& [id, observer] : observers)
        if (std::any_of(observers_.begin(), observers_.end(),
                        [id = id](const auto& entry) { return entry.first == id; }))
            observer(change);
}

// --- macros ---

MacroStore& Workspace::macros() {
    if (!macros_) {
        macros_ = std::make_unique<MacroStore>(root_);
        // macroLoad_ is set only here, once, when the store is first made.
        macroLoad_ = macros_->LoadMacroFile();
        // A failed read is logged, and the store is still kept and returned.
        if (!*macroLoad_)
            debugOutput("workspace: the macro file: " + macroLoad_->detail + "\n");
        // Told only from now on: the first read has no page to tell yet.
        macros_->changed = [this] { macrosChanged(); };
    }
    return *macros_;
}

const Outcome& Workspace::macroLoad() {
    // Makes sure the store exists, so macroLoad_ holds a value before it is dereferenced.
    macros();
    return *macroLoad_;
}

void Workspace::macrosChanged() {
    // Every open document is told before the observers, so they see documents that are already
    // updated.
    for (auto& [folder, mouse] : mice_)
        mouse->macrosChanged();
    for (auto& [folder, keyboard] : keyboards_)
        keyboard->macrosChanged();
    announce(WorkspaceTopic::Macros);
}

// --- documents ---

void Workspace::applyLanguage(MousePageModel& mouse) const {
    // Until setLanguage is first called, documents keep the texts they already have.
    if (languageSet_)
        mouse.setFunctionTexts(language_.mouseFunctionTexts, language_.mouseKeyTexts);
}

void Workspace::applyLanguage(KeyboardPageModel& keyboard) const {
    if (!languageSet_)
        return;
    keyboard.setFunctionNames(language_.keyFunctionNames);
    keyboard.setScrollNames(language_.scrollNames);
    keyboard.setLockText(language_.lockText);
}

MousePageModel& Workspace::mouse(const std::filesystem::path& folder, const std::string& modelName,
                                 Outcome* loaded) {
    return documentIn(mice_, folder, loaded, [&] {
        auto document = std::make_unique<MousePageModel>(macros());
        // The function table is loaded before the language texts are applied and before the
        // configuration is read.
        const Outcome table = document->loadFunctionTable(root_);
        applyLanguage(*document);
        const Outcome read = document->load(folder, modelName);
        // Without its texts the mouse still shows, with the function codes' built-in names.
        return std::pair{std::move(document), table ? read : table};
    });
}

KeyboardPageModel& Workspace::keyboard(const std::filesystem::path& folder,
                                       const std::string& modelName, Outcome* loaded) {
    return documentIn(keyboards_, folder, loaded, [&] {
        auto document = std::make_unique<KeyboardPageModel>(macros());
        applyLanguage(*document);
        const Outcome read = document->load(folder, modelName);
        return std::pair{std::move(document), read};
    });
}

PadPageModel& Workspace::pad(const std::filesystem::path& folder, const std::string& modelName,
                             Outcome* loaded, bool writeMissing) {
    return documentIn(pads_, folder, loaded, [&] {
        // Pads receive neither the macro store nor the language texts.
        auto document = std::make_unique<PadPageModel>();
        const Outcome read = document->load(folder, modelName, writeMissing);
        return std::pair{std::move(document), read};
    });
}

HomePageModel& Workspace::sharedLighting(Outcome* loaded) {
    // Created and read once. `loaded` is written only on that first call.
    if (!shared_) {
        shared_ = std::make_unique<HomePageModel>();
        const Outcome read = shared_->load(root_);
        if (loaded)
            *loaded = read;
    }
    return *shared_;
}

MousePageModel* Workspace::mouseOf(const DeviceRecord& record, Outcome* loaded) {
    const std::filesystem::path folder = modelFolder(record);
    // A row of another type, or one without a model folder, yields null.
    if (record.DevType != DevTypeMouse || folder.empty())
        return nullptr;
    // A mouse without its model folder would show another model's settings.
    if (!mice_.count(folder) && !std::filesystem::is_directory(pathToRead(folder)))
        return nullptr;
    return &mouse(folder, record.DevName, loaded);
}

KeyboardPageModel* Workspace::keyboardOf(const DeviceRecord& record, Outcome* loaded) {
    const std::filesystem::path folder = modelFolder(record);
    if (record.DevType != DevTypeKeyboard || folder.empty())
        return nullptr;
    return &keyboard(folder, record.DevName, loaded);
}

PadPageModel* Workspace::padOf(const DeviceRecord& record, Outcome* loaded, bool writeMissing) {
    const std::filesystem::path folder = modelFolder(record);
    if (record.DevType != DevTypePad || folder.empty())
        return nullptr;
    return &pad(folder, record.DevName, loaded, writeMissing);
}

std::vector<UnappliedEdits> Workspace::unappliedEdits() const {
    std::vector<UnappliedEdits> edits;
    // Each map is ordered by folder path, so the list comes out grouped by type and sorted by path
    // within each group.
    for (const auto& [folder, mouse] : mice_)
        if (mouse->hasUnsavedEdits())
            edits.push_back({DevTypeMouse, folder, mouse->mouseName()});
    for (const auto& [folder, keyboard] : keyboards_)
        if (keyboard->hasUnsavedEdits())
            edits.push_back({DevTypeKeyboard, folder, keyboard->modelName()});
    for (const auto& [folder, pad] : pads_)
        if (pad->hasUnsavedEdits())
            edits.push_back({DevTypePad, folder, pad->padName()});
    if (shared_ && shared_->hasUnsavedEdits())
        edits.push_back({0, root_, {}});
    return edits;
}

Outcome Workspace::reload(const UnappliedEdits& document) {
    // A document that is not open is left alone and counts as done.
    Outcome reloaded = Outcome::done();
    if (document.devType == DevTypeMouse) {
        if (auto found = mice_.find(document.folder); found != mice_.end())
            reloaded = found->second->reload();
    } else if (document.devType == DevTypeKeyboard) {
        if (auto found = keyboards_.find(document.folder); found != keyboards_.end())
            reloaded = found->second->load(document.folder, found->second->modelName());
    } else if (document.devType == DevTypePad) {
        if (auto found = pads_.find(document.folder); found != pads_.end())
            reloaded = found->second->load(document.folder, found->second->padName(), false);
    } else if (shared_) {
        reloaded = shared_->load(root_);
    }
    // The change is announced even when nothing was reloaded or the reload failed.
    announce(WorkspaceTopic::Document, document.folder);
    return reloaded;
}

// --- devices ---

const DeviceRecord* Workspace::device(int index) const {
    // Null when no catalogue is set or the index is out of range.
    if (!catalogue_ || index < 0 || index >= int(catalogue_->DeviceList.size()))
        return nullptr;
    return &catalogue_->DeviceList[std::size_t(index)];
}

bool Workspace::connected(int index) const {
    const DeviceRecord* record = device(index);
    return record && record->Connected;
}

std::filesystem::path Workspace::modelFolder(const DeviceRecord& record) const {
    return modelResourceFolder(root_, record.DevType, record.DevFolder);
}

void Workspace::devicesChanged() {
    announce(WorkspaceTopic::Devices);
}

const DeviceRecord* Workspace::catalogueRow(const std::string& modelName,
                                            std::int32_t devType) const {
    if (!catalogue_)
        return nullptr;
    for (const DeviceRecord& record : catalogue_->DeviceList)
        if (record.DevType == devType && record.DevName == modelName && !record.isPlaceholder())
            return &record;
    return nullptr;
}

// --- device reports ---

MousePageModel* Workspace::reportingMouse(int deviceIndex) {
    const DeviceRecord* record = device(deviceIndex);
    // A disconnected row yields null. For a connected one, mouseOf may open and read its document.
    return record && record->Connected ? mouseOf(*record) : nullptr;
}

std::optional<DpiPushInfo> Workspace::mouseDpiReport(int deviceIndex, std::uint64_t wParam) {
    MousePageModel* mouse = reportingMouse(deviceIndex);
    // Nothing is announced when the report was not stored.
    if (!mouse || !mouse->storeDpiFromDevice(wParam))
        return std::nullopt;
    announce(WorkspaceTopic::Document, mouse->folder(), deviceIndex);
    return mouse->dpiPushFor(wParam, device(deviceIndex)->shownName());
}

bool Workspace::mouseProfileReport(int deviceIndex, std::uint64_t wParam) {
    MousePageModel* mouse = reportingMouse(deviceIndex);
    if (!mouse || !mouse->storeProfileFromDevice(wParam))
        return false;
    announce(WorkspaceTopic::Document, mouse->folder(), deviceIndex);
    return true;
}

bool Workspace::writeReports() {
    bool all = true;
    for (auto& [folder, mouse] : mice_)
        all = mouse->writeReports().ok() && all;
    return all;
}

// --- language and layout ---

void Workspace::setLanguage(WorkspaceLanguage language) {
    // Documents opened later receive these texts through applyLanguage when they are made.
    language_ = std::move(language);
    languageSet_ = true;
    for (auto& [folder, mouse] : mice_)
        applyLanguage(*mouse);
    for (auto& [folder, keyboard] : keyboards_)
        applyLanguage(*keyboard);
    announce(WorkspaceTopic::Language);
}

void Workspace::keyboardLayoutChanged() {
    for (auto& [folder, keyboard] : keyboards_)
        keyboard->rebuildTexts();
    announce(WorkspaceTopic::KeyboardLayout);
}

void Workspace::sharedLightingChanged() {
    announce(WorkspaceTopic::SharedLighting);
}

// --- bound keys ---

std::vector<MacroBindingRow> Workspace::boundKeys(const std::string& grpGuid,
                                                  const MacroRecord& macro) {
    std::vector<MacroBindingRow> rows;
    // A device enters `named` the first time it is added, even with no keys, and is then skipped
    // for the rest of the loop.
    std::set<std::string> named;
    auto addKeys = [&](const std::string& device, const std::vector<MacroKeyBinding>& keys) {
        named.insert(device);
        for (const auto& [config, key] : keys)
            rows.push_back({device, config, key});
    };
    // The devices the macro file names, in its order, then the other documents read.
    std::vector<std::pair<std::string, std::int32_t>> devices;
    for (const auto& [device, keys] : macro.bindings)
        devices.emplace_back(device, 0);
    for (const auto& [folder, mouse] : mice_)
        devices.emplace_back(mouse->mouseName(), DevTypeMouse);
    for (const auto& [folder, keyboard] : keyboards_)
        devices.emplace_back(keyboard->modelName(), DevTypeKeyboard);
    for (const auto& [device, type] : devices) {
        // A name listed more than once, such as a macro-file device that is also an open document,
        // is handled only once.
        if (named.count(device))
            continue;
        if (type != DevTypeKeyboard)
            if (const DeviceRecord* row = catalogueRow(device, DevTypeMouse))
                if (MousePageModel* mouse = mouseOf(*row);
                    mouse && mouse->fileState() != MouseFileState::Unreadable) {
                    addKeys(device,
                            MousePageModel::keysPlaying(mouse->savedModel(), grpGuid, macro.guid,
                                                        mouse->functionTable()));
                    continue;
                }
        if (type != DevTypeMouse)
            if (const DeviceRecord* row = catalogueRow(device, DevTypeKeyboard))
                if (KeyboardPageModel* keyboard = keyboardOf(*row)) {
                    addKeys(device,
                            keyboard->keysPlaying(keyboard->savedConfig(), grpGuid, macro.guid));
                    continue;
                }
        // This is the fallback to the macro file's own rows. A device with no catalogue row and no
        // stored rows adds nothing.
        if (const auto stored = macro.bindings.find(device); stored != macro.bindings.end())
            addKeys(device, stored->second);
    }
    return rows;
}

} // namespace varnix
