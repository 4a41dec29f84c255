// SPDX-License-Identifier: GPL-3.0-or-later
// The pad page: the lighting panel of the shown pad, its position files, Apply and the more menu.
#pragma once

#include "app/DevicePage.h"
#include "lighting/LedPanelController.h"
#include "lighting/PadPageModel.h"

#include <filesystem>
#include <memory>

class QWidget;

namespace varnix {

class CMainWnd;
struct Outcome;

class PadPage final : public DevicePage {
public:
    // Position files under the model folder and the page's more menu.
    static constexpr const char* MainPositions = "Position/Pad_main.json";
    static constexpr const char* BasePositions = "Position/Pad_base.json";
    static constexpr const char* LightPositions = "Position/Padlight.json";
    static constexpr const char* MoreMenu = "pad_exmenu.xml";
    static constexpr const char* PageSkin = "PadPage.xml";
    // The dialogs' filter and default extension of the exchange files.
    static constexpr const char* ExchangeFilter = "Config Flie(*.Light.Config)";
    static constexpr const char* ExchangeSuffix = PadPageModel::ExchangeSuffix;

    explicit PadPage(CMainWnd& mainWindow);
    ~PadPage() override;

    void notify(const SkinNotify& message) override;
    void languageChanged() override;
    // 1: load the pad's file again (its edits not applied are dropped); 2: save it.
    void deviceConfig(int operation) override;

    // The document of the pad shown (the workspace's); only while a pad is shown.
    PadPageModel& model() { return *model_; }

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
    void apply();

    PadPageModel* model_ = nullptr;
};

} // namespace varnix
