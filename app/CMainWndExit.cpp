// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program with edits that were not applied: the user applies them, drops them or
// stays.
#include "app/CMainWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/HeldFileQuestion.h"
#include "app/PopupService.h"
#include "common/Diagnostics.h"
#include "common/HeldFile.h"
#include "keyboard/KeyboardPageModel.h"
#include "kinds/DeviceKind.h"
#include "lighting/HomePage.h"
#include "lighting/PadPageModel.h"
#include "mouse/MousePageModel.h"

#include <QStringList>
#include <functional>

namespace varnix {
namespace {

// The answers of the question, in the order of its buttons: the main one last.
enum UnappliedAnswer { KeepRunning = 0, DiscardEdits = 1, ApplyEdits = 2 };

} // namespace

bool CMainWnd::settleUnappliedEdits() {
    const std::vector<UnappliedEdits> edits = workspace_->unappliedEdits();
    if (edits.empty())
        return true;
    QStringList names;
    for (const UnappliedEdits& document : edits) {
        if (document.devType == 0) {
            names << messageText(QStringLiteral("Home_Title"));
            continue;
        }
        std::string name = document.name;
        for (const DeviceRecord& record : catalogue_->DeviceList)
            if (record.DevName == document.name && !record.shownName().empty()) {
                name = record.shownName();
                break;
            }
        names << QString::fromStdString(name);
    }
    // A window in the tray comes back for the question.
    restoreWindow();
    const int answer = PopupService::choice(
        this, messageText(QStringLiteral("Tip")),
        messageText(QStringLiteral("Unapplied_Question")).arg(names.join(QStringLiteral(", "))),
        {messageText(QStringLiteral("MessageCancel")),
         messageText(QStringLiteral("Unapplied_Discard")),
         messageText(QStringLiteral("Unapplied_Apply"))},
        KeepRunning);
    switch (answer) {
    case ApplyEdits:
        applyUnappliedEdits();
        return true;
    case DiscardEdits:
        return true;
    default:
        return false;
    }
}

void CMainWnd::applyUnappliedEdits() {
    for (const UnappliedEdits& document : workspace_->unappliedEdits()) {
        if (document.devType == 0) {
            static_cast<HomePage&>(*homePage_).applyNow();
            continue;
        }
        // The document's save, and its file when that does not read.
        std::function<Outcome()> save;
        HeldFile* held = nullptr;
        if (document.devType == DevTypeMouse) {
            MousePageModel& mouse = workspace_->mouse(document.folder, document.name);
            save = [&mouse] { return mouse.save(); };
            held = &mouse.heldFile();
        } else if (document.devType == DevTypeKeyboard) {
            KeyboardPageModel& keyboard = workspace_->keyboard(document.folder, document.name);
            save = [&keyboard] { return keyboard.save(); };
            held = &keyboard.heldFile();
        } else if (document.devType == DevTypePad) {
            PadPageModel& pad = workspace_->pad(document.folder, document.name);
            save = [&pad] { return pad.save(); };
            held = &pad.heldFile();
        }
        if (!save)
            continue;
        const PopupService::TextLookup text = [this](const QString& key) {
            return messageText(key);
        };
        Outcome saved = save();
        if (saved.status == Status::Held) {
            if (askAboutHeldFile(this, text, *held) != HeldFileAnswer::Replaced)
                continue;
            saved = save();
        }
        if (!saved) {
            debugOutput("exit: " + document.name + ": " + saved.detail + "\n");
            PopupService::showOutcome(this, saved,
                                      [this](const QString& key) { return messageText(key); });
            continue;
        }
        // What was saved goes to the device, when it is there.
        for (const DeviceRecord& record : catalogue_->DeviceList)
            if (record.Connected && record.DevName == document.name &&
                workspace_->modelFolder(record) == document.folder) {
                writeSavedConfiguration(record);
                break;
            }
    }
}

ApplyResult CMainWnd::writeSavedConfiguration(const DeviceRecord& record) {
    const DeviceKind* kind = deviceKindOf(record.DevType);
    if (!kind || !record.Connected)
        return ApplyResult::failed(Status::Missing, record.DevName + " is not connected");
    // The shared lighting's repeat would write over the device's own settings.
    stopLightingRepeat();
    const std::filesystem::path& data = options_.folders.data;
    const KindModel model{data, kind->modelFolder(data, record), {}, {}};
    // A device object of its own, with its own report buffer, as the pages write.
    FindDev device(backend());
    const std::unique_ptr<ApplyWriter> writer =
        kind->writer(device, kind->savedImage(device, model), model);
    writer->setTarget(record);
    return CapplyProgressWnd::RunApply(*kind, *writer, this, this);
}

} // namespace varnix
