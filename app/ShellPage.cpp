// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShellPage.h"

#include "app/ApplyPositionSheet.h"
#include "app/skin/SkinBuilder.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinWindow.h"
#include "common/Diagnostics.h"
#include "device/FindDev.h"

namespace varnix {

ShellPage::ShellPage(QString pageName, QString senderName, QString controlPrefix)
    : pageName_(std::move(pageName)), senderName_(std::move(senderName)),
      controlPrefix_(std::move(controlPrefix)) {}

// QString::contains is true for an empty needle, so the isEmpty test keeps a page without a marker
// from claiming every control.
bool ShellPage::ownsControl(const QString& controlName) const {
    return !controlPrefix_.isEmpty() && controlName.contains(controlPrefix_, Qt::CaseSensitive);
}

SkinControl* ShellPage::buildPageSkin(const QString& file, const QString& containerName) {
    // Once a root is built, later calls return it without building again; with no host yet (init
    // not called) this returns null.
    if (pageRoot_ || !host_)
        return pageRoot_;
    auto* container = host_->find<SkinContainer>(containerName);
    if (!container) {
        debugOutput("page " + pageName_.toStdString() + ": no container " +
                    containerName.toStdString() + "\n");
        return nullptr;
    }
    SkinBuilder builder(host_->manager());
    SkinControl* root = builder.build(file);
    if (!root) {
        debugOutput("page " + pageName_.toStdString() + ": " + builder.error().toStdString() +
                    "\n");
        return nullptr;
    }
    // The reload comes after the root joins the container, so the manager's text reload reaches
    // the page's new controls.
    container->add(root);
    host_->manager().reloadTexts();
    // pageRoot_ is set only on success, so a file that failed to build is tried again on the next
    // call.
    pageRoot_ = root;
    return root;
}

void ShellPage::init(SkinWindow& host) {
    host_ = &host;
}

void ShellPage::notify(const SkinNotify& message) {
    // The base page only records what it receives; a derived page overrides these to act on them.
    last_ = message;
    ++notifications_;
}

void ShellPage::setCatalogue(const FindDev&) {
    ++catalogueCopies_;
}

void ShellPage::languageChanged() {
    ++languageChanges_;
}

void ShellPage::deviceConfig(int) {}

void ShellPage::storePendingEdits() {}

void ShellPage::deviceMessage(int, qintptr, qintptr) {
    ++deviceMessages_;
}

void ShellPage::workspaceChanged(const WorkspaceChange&) {}

bool ShellPage::layOutByPositionSheets(const std::filesystem::path& folder,
                                       std::initializer_list<const char*> sheets) {
    // Cleared first, so the list holds only the names this layout placed, and stays empty when
    // there is no host.
    positioned_.clear();
    if (!host_)
        return false;
    bool all = true;
    for (const char* name : sheets) {
        bool opened = false;
        LoadAndApplyPositionSheet(QString::fromStdString((folder / name).string()),
                                  host_->manager(), positioned_, &opened);
        // A sheet that cannot be opened does not stop the loop: later sheets are still applied,
        // but the result becomes false.
        all = all && opened;
    }
    return all;
}

const DeviceRecord* ShellPage::deviceToShow(const FindDev& catalogue, int deviceIndex,
                                            int shownIndex, int deviceType, bool reload,
                                            const QString& skinFile, const QString& containerName) {
    const auto& devices = catalogue.DeviceList;
    // The index is bounds-checked first: with 3 devices, index 3 or -1 gives null.
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()))
        return nullptr;
    const DeviceRecord& record = devices[std::size_t(deviceIndex)];
    // With deviceIndex 1, shownIndex 1 and reload false, the result is null and the page keeps
    // what it shows; reload true rebuilds it.
    if (record.DevType != deviceType || (deviceIndex == shownIndex && !reload))
        return nullptr;
    // The skin is built only now, for a row that passed both checks; the row is returned only if a
    // root exists.
    return buildPageSkin(skinFile, containerName) ? &record : nullptr;
}

} // namespace varnix
