// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse, keyboard and pad pages share: the catalogue row shown, its model folder's
// document in the workspace, Apply through the progress popup (refused without the device),
// the more menu's Import, Export and Reset through the file dialogs, and what happens when the
// device leaves.
#pragma once

#include "app/PopupService.h"
#include "app/ShellPage.h"
#include "common/WindowMessage.h"
#include "device/ApplyResult.h"
#include "lighting/LedPanelController.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace varnix {

class ApplyWriter;
class CMainWnd;
class HeldFile;
class Workspace;
struct FileDialogRequest;
struct Outcome;

class DevicePage : public ShellPage {
public:
    // The language keys and file filter of a page's exchange dialogs.
    struct ExchangeDialogs {
        const char* importTitle;
        const char* exportTitle;
        const char* filter;
        const char* suffix;
    };

    DevicePage(CMainWnd& mainWindow, QString pageName, QString senderName, QString controlPrefix,
               std::int32_t devType, ExchangeDialogs dialogs);

    // The catalogue index of the device shown, or -1.
    int shownDevice() const { return device_; }
    // Whether the device shown is connected now.
    bool deviceConnected() const;

    void workspaceChanged(const WorkspaceChange& change) override;

protected:
    CMainWnd& main() const { return main_; }
    Workspace& workspace() const;
    QWidget* pageWidget() const;
    // Shows what an outcome tells the user (the page's name on the debug channel); true when a
    // box was shown. A Held outcome (the document's file is there but does not read) asks what
    // to do with the file instead: leave it, or keep it as a backup and put the factory
    // settings in its place.
    bool showOutcome(const Outcome& outcome);

    // Writes through the progress popup to the device shown. Without a connected device nothing
    // is written and the user is told. The shared lighting's repeat stops first: it would write
    // over the device's own settings.
    ApplyResult writeToDevice(ApplyWriter& writer);
    // Tells the user that the device shown is not connected when it is not; true when it is.
    bool requireDevice();
    // Apply: saves the document and writes it to the device; nothing is written when the save
    // fails, and nothing is saved without the device.
    void applyDocument();

    // The lighting panel shows a document's record; the panel is made for the first one. A colour
    // button opens the picker for the page of `pageCode`, after `beforePicker`.
    void attachPanel(LedPanelModel& model, PageCode pageCode,
                     std::function<void()> beforePicker = {});
    // Null before a device was shown.
    LedPanelController* panel() const { return panel_.get(); }

    // The more menu: "Import", "Export", "Reset"; false for another item.
    bool menuCommand(const QString& item);
    // The kind's own steps of the more menu.
    virtual Outcome importFrom(const std::filesystem::path& file) = 0;
    virtual Outcome exportTo(const std::filesystem::path& file) = 0;
    // The document takes the factory configuration (saved).
    virtual Outcome resetDocument() = 0;
    // Saves the document to its file (what Apply writes then).
    virtual Outcome saveDocument() = 0;
    // The document's own file, held when it is there but did not read.
    virtual HeldFile& heldFile() = 0;
    // Writes the document to the device through writeToDevice().
    virtual void writeDocument() = 0;
    // Restores the factory configuration and writes it to the device at once, as an Apply
    // would; only with the device there.
    void resetToFactory();
    // Tells the macro page (2047) that the device recorded which of its keys play which macro.
    void keysRecorded();
    // Shows the document of the device on every control.
    virtual void showDocument() = 0;
    // The device shown left: the page forgets it; the main window closes its tab.
    virtual void deviceLeft();
    // A document of the workspace changed outside the page (a report of the device).
    virtual void documentChanged(const std::filesystem::path& folder);

    int device_ = -1;

    PopupService::TextLookup textLookup() const;

private:
    void importFile();
    void exportFile();
    FileDialogRequest exchangeDialog(const char* titleKey) const;

    CMainWnd& main_;
    std::int32_t devType_;
    ExchangeDialogs dialogs_;
    std::unique_ptr<LedPanelController> panel_;
};

} // namespace varnix
