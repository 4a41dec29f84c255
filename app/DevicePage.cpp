// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DevicePage.h"

#include "app/CMainWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/FileDialogService.h"
#include "app/HeldFileQuestion.h"
#include "app/PopupService.h"
#include "common/Diagnostics.h"
#include "common/HeldFile.h"
#include "device/ApplyWriter.h"
#include "kinds/DeviceKind.h"
#include "lighting/CPopColorWnd.h"
#include "workspace/Workspace.h"

namespace varnix {

DevicePage::DevicePage(CMainWnd& mainWindow, QString pageName, QString senderName,
                       QString controlPrefix, std::int32_t devType, ExchangeDialogs dialogs)
    : ShellPage(std::move(pageName), std::move(senderName), std::move(controlPrefix)),
      main_(mainWindow), devType_(devType), dialogs_(dialogs) {}

Workspace& DevicePage::workspace() const {
    return main_.workspace();
}

QWidget* DevicePage::pageWidget() const {
    return host();
}

// Any failure or detail is logged. A held file gets a question instead of the usual popup, and
// accepting it resets to factory settings, shows them and reports the reset through one nested
// call. Held returns true; other statuses return PopupService's result, with Invalid passed as its
// last flag.
bool DevicePage::showOutcome(const Outcome& outcome) {
    if (!outcome.ok() || !outcome.detail.empty())
        debugOutput(pageName().toStdString() + " page: " + outcome.detail + "\n");
    if (outcome.status == Status::Held) {
        // The factory settings take the file's place once it is kept as a backup.
        if (askAboutHeldFile(pageWidget(), textLookup(), heldFile()) == HeldFileAnswer::Replaced) {
            const Outcome reset = resetDocument();
            showDocument();
            showOutcome(reset);
        }
        return true;
    }
    return PopupService::showOutcome(pageWidget(), outcome, textLookup(),
                                     outcome.status == Status::Invalid);
}

PopupService::TextLookup DevicePage::textLookup() const {
    return [this](const QString& key) { return main_.messageText(key); };
}

void DevicePage::applyDocument() {
    // Nothing is saved for a device that is not there: Apply saves and writes together.
    if (device_ < 0 || !requireDevice())
        return;
    // The shared lighting's repeat would write over the device's own settings.
    main_.stopLightingRepeat();
    Outcome saved = saveDocument();
    // The user is asked only once. Declining ends Apply with nothing saved or written, and
    // accepting saves a second time.
    if (saved.status == Status::Held) {
        // The settings shown may take the place of a file that does not read, once it is kept.
        if (askAboutHeldFile(pageWidget(), textLookup(), heldFile()) != HeldFileAnswer::Replaced)
            return;
        saved = saveDocument();
    }
    if (!saved) {
        // What could not be saved is not written either: the device and its file stay alike.
        showOutcome(saved.hasMessage() && saved.messageKey != "SaveErr"
                        ? saved
                        : saved.shown(messagekey::Error, "Apply_SaveErr"));
        return;
    }
    // The macro page is told about the keys before the device is written.
    keysRecorded();
    writeDocument();
}

bool DevicePage::deviceConnected() const {
    return workspace().connected(device_);
}

bool DevicePage::requireDevice() {
    if (deviceConnected())
        return true;
    showOutcome(Outcome::failure(Status::Missing, messagekey::Tip, "Device_NotConnected",
                                 "the device is not connected"));
    return false;
}

ApplyResult DevicePage::writeToDevice(ApplyWriter& writer) {
    // The connection is checked again here, so callers that skip requireDevice still get a Missing
    // failure without a write. The lighting repeat stops before the writer targets the device's
    // record.
    if (!requireDevice())
        return ApplyResult::failed(Status::Missing, "the device is not connected");
    const DeviceRecord& record = *workspace().device(device_);
    main_.stopLightingRepeat();
    writer.setTarget(record);
    return CapplyProgressWnd::RunApply(*deviceKindOf(devType_), writer, &main_, pageWidget());
}

void DevicePage::attachPanel(LedPanelModel& model, PageCode pageCode,
                             std::function<void()> beforePicker) {
    // The controller is built only on the first attach. Later calls only swap its model, so the
    // first call's pageCode and beforePicker stay in force.
    if (!panel_)
        // The picker's answer comes back as "popcolor_ok" through the main window.
        panel_ = std::make_unique<LedPanelController>(
            host()->manager(), model,
            [this, pageCode, beforePicker = std::move(beforePicker)](int, std::uint32_t current) {
                if (beforePicker)
                    beforePicker();
                CPopColorWnd::RunColorPicker(pageWidget(), &main_, pageCode, current);
            });
    panel_->setModel(model);
}

// False tells the caller that the item is not one of this page's commands.
bool DevicePage::menuCommand(const QString& item) {
    if (item == QLatin1String("Import"))
        importFile();
    else if (item == QLatin1String("Export"))
        exportFile();
    else if (item == QLatin1String("Reset"))
        resetToFactory();
    else
        return false;
    return true;
}

FileDialogRequest DevicePage::exchangeDialog(const char* titleKey) const {
    return FileDialogService::exchangeRequest(main_.messageText(QString::fromLatin1(titleKey)),
                                              dialogs_.filter, dialogs_.suffix);
}

void DevicePage::importFile() {
    const QString file =
        FileDialogService::open(pageWidget(), exchangeDialog(dialogs_.importTitle));
    // An empty name ends without importing. Otherwise the document is shown again after the
    // outcome, whether or not the import succeeded.
    if (file.isEmpty())
        return;
    showOutcome(importFrom(file.toStdString()));
    showDocument();
}

void DevicePage::exportFile() {
    const QString file =
        FileDialogService::save(pageWidget(), exchangeDialog(dialogs_.exportTitle));
    if (file.isEmpty())
        return;
    showOutcome(exportTo(file.toStdString()));
}

// Reset needs a connected device. The reset document is shown whatever the outcome, but it is
// written to the device only when the reset succeeded.
void DevicePage::resetToFactory() {
    if (!requireDevice())
        return;
    const Outcome reset = resetDocument();
    showDocument();
    showOutcome(reset);
    if (!reset)
        return;
    keysRecorded();
    writeDocument();
}

// The page code is posted, not handled directly, so the macro page takes the keys later from the
// main window's message handling.
void DevicePage::keysRecorded() {
    // A pad plays no macros.
    if (devType_ != DevTypePad)
        main_.postMessage(WM_MacroTakeKeys, deviceKindOf(devType_)->pageCode);
}

// A device of -1 means none, and workspaceChanged and applyDocument then do nothing.
void DevicePage::deviceLeft() {
    device_ = -1;
}

// By default a document change needs no action.
void DevicePage::documentChanged(const std::filesystem::path&) {}

// A page with no device ignores every change. A device-list change that loses the device forgets
// it, and a document change is passed on with its folder.
void DevicePage::workspaceChanged(const WorkspaceChange& change) {
    if (device_ < 0)
        return;
    switch (change.topic) {
    case WorkspaceTopic::Devices:
        if (!deviceConnected())
            deviceLeft();
        break;
    case WorkspaceTopic::Document:
        documentChanged(change.folder);
        break;
    default:
        break;
    }
}

} // namespace varnix
