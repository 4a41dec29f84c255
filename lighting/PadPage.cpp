// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/PadPage.h"

#include "app/CMainWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinWindow.h"
#include "common/Diagnostics.h"
#include "device/PadWriter.h"
#include "kinds/DeviceKind.h"
#include "lighting/CPopColorWnd.h"
#include "workspace/Workspace.h"

namespace varnix {
namespace {
// Skin names of the two buttons the page handles itself, after the panel has seen the
// notification.
const QString ApplyButton = QStringLiteral("btn_Pad_apply");
const QString MoreButton = QStringLiteral("btn_Pad_More");
} // namespace

PadPage::PadPage(CMainWnd& mainWindow)
    : DevicePage(mainWindow, QStringLiteral("pad"), QStringLiteral("PadDevice"),
                 QStringLiteral("_Pad"), DevTypePad,
                 {"ImportTitle", "ExportTitle", ExchangeFilter, ExchangeSuffix}) {}

PadPage::~PadPage() = default;

void PadPage::notify(const SkinNotify& message) {
    // The shell sees every notification first; then a device or option click switches pads, even
    // before any pad is shown.
    ShellPage::notify(message);
    const QString& type = message.type;
    if (type == QLatin1String("ClickDevice") || type == QLatin1String("ClickOption")) {
        showDevice(int(message.wParam), false);
        return;
    }
    // Everything below needs a pad on show.
    if (device_ < 0)
        return;
    if (type == QLatin1String("popcolor_ok")) {
        // The picker's answer carries the packed colour in wParam; it goes to the slot the panel
        // recorded when its colour button was clicked.
        panel()->colourChosen(static_cast<std::uint32_t>(message.wParam));
        return;
    }
    if (type == QLatin1String("MyMenuClick")) {
        // The menu sender passes a pointer to the item's name in wParam; a null pointer is
        // ignored.
        if (const auto* item = reinterpret_cast<const QString*>(message.wParam))
            DevicePage::menuCommand(*item);
        return;
    }
    // The panel claims its own controls' notifications first, so only clicks on other controls
    // reach the Apply and More tests.
    if (panel()->handle(message))
        return;
    if (type != QLatin1String(notify::Click))
        return;
    if (message.senderName == ApplyButton)
        apply();
    else if (message.senderName == MoreButton)
        main().openMenu(QString::fromLatin1(MoreMenu),
                        message.sender ? message.sender->widget() : nullptr);
}

void PadPage::showDevice(int deviceIndex, bool reload) {
    const DeviceRecord* shown =
        deviceToShow(main().catalogue(), deviceIndex, device_, DevTypePad, reload,
                     QString::fromLatin1(PageSkin), QStringLiteral("tab_pad"));
    if (!shown)
        return;
    const DeviceRecord& record = *shown;
    Outcome loaded = Outcome::done();
    // A pad without its file gets it written with the defaults, as soon as it is shown.
    PadPageModel* document = workspace().padOf(record, &loaded, true);
    if (!document) {
        showOutcome(Outcome::failure(Status::Invalid, messagekey::Tip, padpage::JsonWarn,
                                     record.DevName + " names no usable model folder"));
        return;
    }
    // device_ and model_ change only after a document is found, so a pad with no usable model
    // folder leaves the previous pad on show.
    device_ = deviceIndex;
    model_ = document;
    attachPanel(model_->panel(), PageCodePad);
    layOut(model_->folder());
    // On a reload the file is read again, and that outcome replaces the one the workspace gave.
    if (reload)
        loaded = model_->load(model_->folder(), record.DevName);
    showOutcome(loaded);
    panel()->show();
}

void PadPage::layOut(const std::filesystem::path& folder) {
    if (!host())
        return;
    const bool missing =
        !layOutByPositionSheets(folder, {MainPositions, BasePositions, LightPositions});
    // One warning for the whole page; the controls keep the places the skin gives them.
    if (missing)
        showOutcome(
            Outcome::failure(Status::Missing, messagekey::Tip, padpage::JsonWarn,
                             "a position file of " + folder.string() + " cannot be opened"));
}

void PadPage::languageChanged() {
    ShellPage::languageChanged();
    // The controls get their texts again in the new language, but only while a pad and its panel
    // are there.
    if (device_ >= 0 && panel())
        panel()->show();
}

void PadPage::showDocument() {
    if (panel())
        panel()->show();
}

void PadPage::deviceConfig(int operation) {
    if (device_ < 0)
        return;
    if (operation == 1)
        showDevice(device_, true);
    else if (operation == 2)
        showOutcome(model_->save());
}

void PadPage::apply() {
    applyDocument();
}

// Saving writes the panel as shown, response pairs included.
Outcome PadPage::saveDocument() {
    return model_->save();
}

HeldFile& PadPage::heldFile() {
    return model_->heldFile();
}

void PadPage::writeDocument() {
    // The page's own device object, with its own report buffer, writing to this pad.
    FindDev device(main().backend());
    // The image is built from the panel's current effect, so unsaved edits go to the pad and the
    // saved file is not read.
    PadWriter writer(device, model_->image());
    writeToDevice(writer);
}

Outcome PadPage::importFrom(const std::filesystem::path& file) {
    return model_->importFrom(file);
}

Outcome PadPage::exportTo(const std::filesystem::path& file) {
    return model_->exportTo(file);
}

Outcome PadPage::resetDocument() {
    return model_->reset();
}

} // namespace varnix
