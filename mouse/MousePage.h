// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page: the shown mouse's keys on its picture, DPI levels, polling rate, fire speed,
// lighting panel, profile, Apply, "try" and the more menu. A thin table from notifications to
// the operations of MousePageModel.
#pragma once

#include "app/DevicePage.h"
#include "device/ApplyRunner.h"
#include "device/FindDev.h"
#include "lighting/LedPanelController.h"
#include "mouse/MousePageModel.h"

#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>

class QWidget;

namespace varnix {

class CMainWnd;
class MouseWriter;
struct Outcome;

class MousePage final : public DevicePage {
public:
    // Position files under the model folder, the more menu and the page's skin.
    static constexpr const char* KeyPositions = "Position/mousekey.json";
    static constexpr const char* AdvPositions = "Position/mouseadv.json";
    static constexpr const char* LightPositions = "Position/mouselight.json";
    static constexpr const char* MainPositions = "Position/mousemain.json";
    static constexpr const char* MoreMenu = "mouse_exmenu.xml";
    static constexpr const char* PageSkin = "MousePage.xml";
    static constexpr const char* ExchangeFilter = "Config Flie(*.Mouse.Config)";
    static constexpr const char* ExchangeSuffix = "Config";

    explicit MousePage(CMainWnd& mainWindow);
    ~MousePage() override;

    void notify(const SkinNotify& message) override;
    void languageChanged() override;
    // 1: read the mouse's files again (its edits not applied are dropped); 2: save.
    void deviceConfig(int operation) override;
    // Leaving the page for another device's page saves the mouse.
    void storePendingEdits() override;
    void workspaceChanged(const WorkspaceChange& change) override;

    // The document of the mouse shown (the workspace's); only while a mouse is shown.
    MousePageModel& model() { return *model_; }
    // The "try" write that runs without the progress popup; true while it runs.
    bool tryRunning() const;
    ApplyResult waitForTry();

    // The commands of the desktops' mouse settings, tried in this order.
    static const QList<QStringList>& systemMouseSettings();

protected:
    Outcome importFrom(const std::filesystem::path& file) override;
    Outcome exportTo(const std::filesystem::path& file) override;
    Outcome resetDocument() override;
    Outcome saveDocument() override;
    HeldFile& heldFile() override;
    void writeDocument() override;
    void showDocument() override { showAll(); }
    void documentChanged(const std::filesystem::path& folder) override;

private:
    void showDevice(int deviceIndex, bool reload);
    void layOut(const std::filesystem::path& folder);
    void showAll();
    // Saves the mouse and tells the macro page which keys play which macro (2047).
    bool save();
    void apply(const ViewRows& rows);
    void click(const SkinNotify& message);
    void selectChanged(const SkinNotify& message);
    void valueChanged(const SkinNotify& message);
    void markKey(const QString& buttonName, bool on);
    void openKeyPopup(int key, QWidget* anchor);
    void keyChosen(qintptr result);
    void showArea(bool lighting);
    void applyToMouse();
    void tryOnMouse();
    std::unique_ptr<MouseWriter> writerFor(FindDev& device);
    void openSystemSettings();

    MousePageModel* model_ = nullptr;
    bool warnedPositions_ = false;
    // The DPI level whose colour the picker is choosing (a lighting slot otherwise).
    std::optional<int> pendingDpiColour_;
    // The "try" write: its own device object, writer and worker.
    std::unique_ptr<FindDev> tryDevice_;
    std::unique_ptr<MouseWriter> tryWriter_;
    std::unique_ptr<ApplyRunner> tryRunner_;
};

} // namespace varnix
