// SPDX-License-Identifier: GPL-3.0-or-later
// A write to a device that did not finish: when the device is back, the window offers once to
// write its saved settings again. An offer that no longer holds (a complete write of the device
// removed the note meanwhile, or the device went) is withdrawn: the question closes by itself,
// and nothing is written.
#include "app/CMainWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/PopupService.h"
#include "common/WindowMessage.h"
#include "kinds/DeviceKind.h"

namespace varnix {

void CMainWnd::offerInterruptedApplies() {
    if (!journal_ || offeringInterrupted_)
        return;
    // A window in the tray asks when it is shown.
    if (!isVisible()) {
        offerWhenShown_ = true;
        return;
    }
    offerWhenShown_ = false;
    offeringInterrupted_ = true;
    // Devices that arrive while a question is open are asked about in the next round.
    for (std::vector<InterruptedApplyOffers::Offer> offers;
         !(offers = interruptedOffers_.next(journal_->notes(), catalogue_->DeviceList)).empty();)
        for (const InterruptedApplyOffers::Offer& offer : offers)
            askToWriteAgain(offer);
    offeringInterrupted_ = false;
}

void CMainWnd::askToWriteAgain(const InterruptedApplyOffers::Offer& offer) {
    // The journal is read again before the question opens and while it is open.
    const auto stillOffered = [this, &offer] {
        return InterruptedApplyOffers::holds(offer, journal_->notes(), catalogue_->DeviceList);
    };
    const QString name =
        QString::fromStdString(catalogue_->DeviceList[std::size_t(offer.device)].UITextName)
            .trimmed();
    const int answer =
        PopupService::question(this, messageText(QStringLiteral("Tip")),
                               messageText(QStringLiteral("Apply_Interrupted")).arg(name),
                               messageText(QStringLiteral("MessageOK")),
                               messageText(QStringLiteral("MessageCancel")), stillOffered);
    if (answer == PopupService::Withdrawn)
        interruptedOffers_.withdraw(offer, catalogue_->DeviceList);
    else if (answer == 1)
        writeSavedSettings(offer);
}

void CMainWnd::writeSavedSettings(const InterruptedApplyOffers::Offer& offer) {
    // The question was modal: the device may have gone, or have been written completely, since
    // the last look.
    if (!InterruptedApplyOffers::holds(offer, journal_->notes(), catalogue_->DeviceList)) {
        interruptedOffers_.withdraw(offer, catalogue_->DeviceList);
        return;
    }
    const ApplyResult result =
        writeSavedConfiguration(catalogue_->DeviceList[std::size_t(offer.device)]);
    // The device may be back under another path: the note of the old one goes as well.
    if (result.completed() && result.refusedFrames == 0)
        journal_->finish(offer.entry);
}

} // namespace varnix
