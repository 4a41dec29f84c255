// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard page: the keyboard picture of the shown keyboard, its key popup, the Fn, knob and
// lock settings, the lighting panel, the more menu and Apply.
#pragma once

#include "app/DevicePage.h"
#include "keyboard/KeyboardDeviceState.h"
#include "keyboard/KeyboardPageModel.h"
#include "lighting/LedPanelController.h"

#include <filesystem>
#include <memory>

class QWidget;

namespace varnix {

class CMainWnd;
struct Outcome;

class KeyboardPage final : public DevicePage {
public:
    // Position files under the model folder, the skin and the menus.
    static constexpr const char* MainPositions = "Position/KBMain.json";
    static constexpr const char* KeyPositions = "Position/KBKey.json";
    static constexpr const char* LightPositions = "Position/KBlight.json";
    static constexpr const char* PageSkin = "KeyboardPage.xml";
    static constexpr const char* MoreMenu = "kb_exmenu.xml";
    static constexpr const char* ScrollMenu = "scroll_menu.xml";

    explicit KeyboardPage(CMainWnd& mainWindow);
    ~KeyboardPage() override;

    bool ownsControl(const QString& controlName) const override;
    void notify(const SkinNotify& message) override;
    void languageChanged() override;
    // 1: load the keyboard's files again (its edits not applied are dropped); 2: save them.
    void deviceConfig(int operation) override;
    void storePendingEdits() override;
    void workspaceChanged(const WorkspaceChange& change) override;

    // The document of the keyboard shown (the workspace's); only while a keyboard is shown.
    KeyboardPageModel& model() { return *model_; }
    const QString& pendingKey() const { return pendingKey_; }
    const QString& pendingKnob() const { return pendingKnob_; }

protected:
    Outcome importFrom(const std::filesystem::path& file) override;
    Outcome exportTo(const std::filesystem::path& file) override;
    Outcome resetDocument() override;
    Outcome saveDocument() override;
    HeldFile& heldFile() override;
    void writeDocument() override;
    void showDocument() override;

private:
    void showDevice(int deviceIndex, bool reload);
    void layOut(const std::filesystem::path& folder);
    void showModel();
    void fillFnFunctions();
    void applyRows(const ViewRows& rows);
    void applyRowsAfterClick(const QString& control);
    int fnKeyIndex() const;
    void click(const SkinNotify& message);
    void itemSelected(const SkinNotify& message);
    void openKeyPopup(const QString& key);
    void popupResult(int result);
    void openScrollMenu(const QString& knob, QWidget* anchor);
    void knobChosen(int scrollCode);
    void showTooltip(const QString& name, QWidget* control);
    void hideTooltip();
    void apply();
    void menuCommand(const QString& item);
    void showMessage(const char* titleKey, const char* textKey);
    bool visibleControl(const QString& name) const;

    KeyboardPageModel* model_ = nullptr;
    KeyboardDeviceState deviceState_;
    QString pendingKey_;
    QString pendingKnob_;
};

} // namespace varnix
