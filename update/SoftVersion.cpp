// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/SoftVersion.h"

#include "app/BuildInfo.h"
#include "app/CMainWnd.h"
#include "app/PopupService.h"
#include "app/QueryControlText.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinProgress.h"
#include "common/Diagnostics.h"
#include "update/UpdaterLaunch.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QNetworkInformation>
#include <QUrl>
#include <mutex>

namespace varnix {
namespace {

// Object names of skin controls. findControl and find return null for a name missing from the
// skin, and each use below checks for that.
const QString VersionLabel = QStringLiteral("lab_IndexVersion");
const QString DownloadButton = QStringLiteral("btn_DownVersion");
const QString DownloadProgress = QStringLiteral("progress_DownVersion");
const QString DownloadState = QStringLiteral("lab_DownState");

// Function-local statics shared by every SoftVersion and set by the static setters. An empty probe
// or opener makes checkOnline and openManual use Qt's own reachability backend or QDesktopServices
// instead.
SoftVersion::ReachabilityProbe& reachabilityProbe() {
    static SoftVersion::ReachabilityProbe probe;
    return probe;
}
SoftVersion::Opener& opener() {
    static SoftVersion::Opener open;
    return open;
}
// configuredLimits starts as downloadLimits(). It is written under this lock in setDownloadLimits
// and copied under it in downloadVersionFile, so the worker thread gets its own copy.
std::mutex& limitsLock() {
    static std::mutex lock;
    return lock;
}
TransferLimits& configuredLimits() {
    static TransferLimits limits = downloadLimits();
    return limits;
}

} // namespace

// The window registers itself as its skin manager's text provider, so skin texts come through
// queryControlText and querySpokenText.
SoftVersion::SoftVersion(LanguageFile texts, std::filesystem::path programFolder, QWidget* parent)
    : SkinWindow(parent, Qt::Window | Qt::FramelessWindowHint), texts_(std::move(texts)),
      programFolder_(std::move(programFolder)) {
    manager().setTextProvider(this);
    setWindowModality(Qt::ApplicationModal);
}

// cancel_ is set before joining so the running transfer's progress callback aborts it. Otherwise
// destruction would wait for the whole download, up to its total time-out.
SoftVersion::~SoftVersion() {
    cancel_ = true;
    if (download_.joinable())
        download_.join();
}

void SoftVersion::setReachabilityProbe(ReachabilityProbe probe) {
    reachabilityProbe() = std::move(probe);
}

void SoftVersion::setOpener(Opener open) {
    opener() = std::move(open);
}

void SoftVersion::setDownloadLimits(const TransferLimits& limits) {
    std::lock_guard guard(limitsLock());
    configuredLimits() = limits;
}

// A backend is loaded only when no instance exists yet. Disconnected, Local and Site all mean the
// internet is not reached, so they give false; Unknown gives nullopt.
std::optional<bool> SoftVersion::systemReachability() {
    using Info = QNetworkInformation;
    // Without a backend plugin (a minimal installation) the state is not known.
    if (!Info::instance() && !Info::loadBackendByFeatures(Info::Feature::Reachability))
        return std::nullopt;
    Info* info = Info::instance();
    if (!info || !info->supports(Info::Feature::Reachability))
        return std::nullopt;
    switch (info->reachability()) {
    case Info::Reachability::Online:
        return true;
    case Info::Reachability::Disconnected:
    case Info::Reachability::Local:
    case Info::Reachability::Site:
        return false;
    case Info::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

// The window lives on the stack, and showModal blocks until it closes. upgradeStarted is read only
// afterwards. When the skin cannot be created, the reason goes to the debug output and nothing is
// shown.
void SoftVersion::Open(CMainWnd& owner) {
    SoftVersion window(owner.language(), owner.programFolder(), &owner);
    if (!window.create(QStringLiteral("SoftVersion"))) {
        debugOutput(window.skinError().toStdString() + "\n");
        return;
    }
    window.resize(Width, Height);
    window.centerOn(owner.frameGeometry());
    window.showModal();
    if (window.upgradeStarted())
        owner.exitProgram();
}

// The OthersUI section is searched first, then each section of MessageSections in order, and the
// first hit wins. A key found nowhere is shown as itself, e.g. "SoftVersion_Caption".
QString SoftVersion::text(const char* key) const {
    if (auto found = texts_.text(languagefile::OthersUI, key))
        return QString::fromStdString(*found);
    for (std::string_view section : languagefile::MessageSections)
        if (auto found = texts_.text(section, key))
            return QString::fromStdString(*found);
    return QString::fromLatin1(key);
}

std::optional<QString> SoftVersion::querySpokenText(const QString& textId) {
    if (auto found = QuerySpokenText(texts_, textId.toStdString()))
        return QString::fromStdString(*found);
    return std::nullopt;
}

// Unlike text(), only OthersUI is searched, and a missing key yields nullopt rather than the key
// itself.
std::optional<QString> SoftVersion::queryControlText(const QString& textId) {
    if (auto found = texts_.text(languagefile::OthersUI, textId.toStdString()))
        return QString::fromStdString(*found);
    return std::nullopt;
}

// readLocal runs before the server file is read, so record_ already holds the server address and
// this build's version. The server file's outcome is ignored here; indexVersion reports it when
// clicked.
void SoftVersion::notify(const SkinNotify& message) {
    if (message.type == QLatin1String(notify::WindowInit)) {
        manager().reloadTexts();
        setDownloading(false);
        // The server's address comes from the local version file where there is one; the
        // version shown as the current one is the one this build carries, and the latest one
        // is known once the server's version file has been fetched.
        readLocal();
        readServerVersion(programFolder_ / std::string(versionfiles::ServerVersionFile), record_);
        showVersions();
        offerWhatIsInstalled();
        return;
    }
    if (message.type != QLatin1String(notify::Click))
        return;
    // The manual's button carries its file name as its own text, so that branch needs a non-null
    // sender.
    const QString& name = message.senderName;
    if (name == QLatin1String("closebtn"))
        closeWindow(0);
    else if (name == QLatin1String("btn_Online"))
        checkOnline();
    else if (name == DownloadButton)
        downloadVersionFile();
    else if (name == QLatin1String("btn_IndexVersion"))
        indexVersion();
    else if (name == QLatin1String("btn_StartUpdata"))
        startUpgrade();
    else if (name == QLatin1String("btn_OpenPdf") && message.sender)
        openManual(message.sender->text());
}

// The detail follows the looked-up text on its own line.
void SoftVersion::showBox(const char* textKey, const QString& detail) {
    QString body = text(textKey);
    if (!detail.isEmpty())
        body += QLatin1Char('\n') + detail;
    PopupService::information(this, text("SoftVersion_Caption"), body, text("MessageOK"));
}

void SoftVersion::checkOnline() {
    const std::optional<bool> online =
        reachabilityProbe() ? reachabilityProbe()() : systemReachability();
    // A state the system cannot tell is said as such, not passed off as online.
    showBox(!online ? "SoftVersion_OnlineUnknown"
                    : (*online ? "SoftVersion_Online" : "SoftVersion_Offline"));
}

// on = true disables the download button and shows the progress bar reset to 0. false re-enables
// the button and hides the bar. Callers then run offerWhatIsInstalled, which may disable the
// button again when no server address is known.
void SoftVersion::setDownloading(bool on) {
    if (SkinControl* button = findControl(DownloadButton))
        button->setControlEnabled(!on);
    if (SkinControl* progress = findControl(DownloadProgress))
        progress->setControlVisible(on);
    if (auto* progress = find<SkinProgress>(DownloadProgress); progress && on)
        progress->setValue(0);
}

// downloading() is download_.joinable(): true from the thread's start until onDownloadDone joins
// it, so clicks in between are ignored. The local file is read again so the address is current; if
// that read fails, nothing is downloaded. Copying the limits under the lock keeps a later
// setDownloadLimits from affecting a running download.
void SoftVersion::downloadVersionFile() {
    if (downloading())
        return;
    const Outcome local = readLocal();
    if (!local) {
        debugOutput("version window: " + local.detail + "\n");
        showBox("SoftVersion_NoFile",
                QString::fromStdString(std::string(versionfiles::LocalVersionFile)));
        return;
    }
    TransferLimits limits;
    {
        std::lock_guard guard(limitsLock());
        limits = configuredLimits();
    }
    setDownloading(true);
    if (SkinControl* state = findControl(DownloadState))
        state->setText(text("SoftVersion_Downloading"));
    // Reset before the thread starts so the worker sees them from its first callback. A
    // lastPercent_ of -1 makes even a first value of 0 reach the UI.
    cancel_ = false;
    lastPercent_ = -1;
    // url and target are captured by value, so the worker never reads record_ or programFolder_,
    // which the UI thread may change meanwhile (indexVersion rewrites record_).
    const std::string url = record_.serverUrl;
    const std::filesystem::path target =
        programFolder_ / std::string(versionfiles::ServerVersionFile);
    download_ = std::thread([this, url, target, limits] {
        TransferHooks hooks;
        hooks.cancel = &cancel_;
        hooks.progress = [this](std::uint64_t received, std::uint64_t total) {
            // Runs on the worker thread. Example: 5242880 of 10485760 bytes gives 50. An unknown
            // total (0) gives 0 rather than a division by zero.
            const int percent = total > 0 ? int(received * 100 / total) : 0;
            // Only changes cross to the UI thread.
            if (lastPercent_.exchange(percent) != percent)
                QMetaObject::invokeMethod(
                    this, [this, percent] { onDownloadProgress(percent); }, Qt::QueuedConnection);
        };
        // downloadFile receives into a temporary file and renames it to target only after a
        // complete 200 answer.
        DownloadResult result = downloadFile(url, target, limits, hooks);
        // The result is moved into a call queued to the UI thread, where onDownloadDone joins the
        // worker and touches the controls.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { onDownloadDone(result); },
            Qt::QueuedConnection);
    });
}

void SoftVersion::onDownloadProgress(int percent) {
    if (auto* progress = find<SkinProgress>(DownloadProgress))
        progress->setValue(percent);
}

// The join returns at once or nearly so, because queuing this call is the worker's last step.
// offerWhatIsInstalled then re-evaluates the controls, e.g. enabling btn_IndexVersion now that the
// server file exists. The signal is emitted last, after the controls are updated.
void SoftVersion::onDownloadDone(const DownloadResult& result) {
    if (download_.joinable())
        download_.join();
    setDownloading(false);
    if (SkinControl* state = findControl(DownloadState))
        state->setText(result.ok() ? text("SoftVersion_Downloaded") : QString());
    offerWhatIsInstalled();
    if (!result.ok())
        showBox("SoftVersion_DownFailed",
                QString::fromStdString(describeTransfer(result.transfer)));
    Q_EMIT downloadFinished(result.ok());
}

// currentVersion is overwritten with this build's version whatever the read's outcome, even when
// the file is missing.
Outcome SoftVersion::readLocal() {
    const Outcome read =
        readLocalVersion(programFolder_ / std::string(versionfiles::LocalVersionFile), record_);
    // The file may be an older installation's: the running build knows what it is.
    record_.currentVersion = buildinfo::Version;
    return read;
}

void SoftVersion::showVersions() {
    // A copy, so the "unknown" placeholder is shown but never stored in record_.
    VersionRecord shown = record_;
    if (shown.latestVersion.empty())
        shown.latestVersion = text("SoftVersion_LatestUnknown").toStdString();
    if (SkinControl* label = findControl(VersionLabel))
        label->setText(QString::fromStdString(
            versionLabelText(text("SoftVersion_Label").toStdString(), shown)));
}

void SoftVersion::offerWhatIsInstalled() {
    namespace fs = std::filesystem;
    // With an error_code, fs::exists returns false instead of throwing, so an unreadable path
    // counts as missing. The same error variable is reused for each check.
    std::error_code error;
    // A control whose files this installation lacks is off, and its tooltip says why.
    auto offer = [this](const QString& name, bool available, const QString& why) {
        if (SkinControl* control = findControl(name)) {
            control->setControlEnabled(available);
            control->widget()->setToolTip(available ? QString() : why);
        }
    };
    const std::string local(versionfiles::LocalVersionFile);
    offer(DownloadButton, !record_.serverUrl.empty(),
          text("SoftVersion_NoFile") + QStringLiteral(" (%1)").arg(QString::fromStdString(local)));
    const std::string server(versionfiles::ServerVersionFile);
    offer(QStringLiteral("btn_IndexVersion"), fs::exists(programFolder_ / server, error),
          text("SoftVersion_NoFile") + QStringLiteral(" (%1)").arg(QString::fromStdString(server)));
    offer(QStringLiteral("btn_StartUpdata"),
          fs::exists(programFolder_ / std::string(updater::Upgrade), error),
          text("SoftVersion_NoUpgrade"));
    // The manual's line is there only with the manual.
    SkinControl* manual = findControl(QStringLiteral("btn_OpenPdf"));
    // Relative manual names are resolved against programFolder_, as openManual does. Without the
    // button the name is empty and the line is hidden.
    const fs::path file = manual ? fs::path(manual->text().trimmed().toStdString()) : fs::path();
    const bool hasManual =
        !file.empty() && fs::exists(file.is_relative() ? programFolder_ / file : file, error);
    if (SkinControl* line = findControl(QStringLiteral("HLayout_Manual")))
        line->setControlVisible(hasManual);
}

// record_ is re-read and the label refreshed even when the read fails. Missing and other failures
// get different boxes.
void SoftVersion::indexVersion() {
    const Outcome server =
        readServerVersion(programFolder_ / std::string(versionfiles::ServerVersionFile), record_);
    showVersions();
    if (server.status == Status::Missing)
        showBox("SoftVersion_NoFile");
    else if (!server)
        showBox("SoftVersion_BadFile");
}

// On a failed start the window stays open and upgradeStarted_ stays false. closeWindow ends
// showModal in Open, which then ends the program.
void SoftVersion::startUpgrade() {
    const LaunchResult started = StartUpgrader(programFolder_);
    if (started.kind != LaunchResult::Kind::Started) {
        showBox("SoftVersion_NoUpgrade");
        return;
    }
    // The upgrader replaces the program's files: the program ends for it.
    upgradeStarted_ = true;
    closeWindow(0);
}

// Example: "manual.pdf" becomes programFolder_/manual.pdf. When it is missing, the box names only
// "manual.pdf". The test opener, when set, replaces QDesktopServices.
void SoftVersion::openManual(const QString& name) {
    std::filesystem::path file = name.trimmed().toStdString();
    if (file.empty())
        return;
    if (file.is_relative())
        file = programFolder_ / file;
    if (!std::filesystem::exists(file)) {
        showBox("SoftVersion_NoFile", QString::fromStdString(file.filename().string()));
        return;
    }
    const QString path = QString::fromStdString(file.string());
    const bool opened =
        opener() ? opener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        showBox("SoftVersion_OpenFailed");
}

} // namespace varnix
