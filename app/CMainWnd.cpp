// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainWnd.h"

#include "app/About.h"
#include "app/CPopTipWnd.h"
#include "app/ExtraFontList.h"
#include "app/KeyboardLayoutWatcher.h"
#include "app/skin/SkinButton.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinImage.h"
#include "app/skin/SkinMenu.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "common/Diagnostics.h"
#include "common/WindowMessage.h"
#include "device/DeviceEventHub.h"
#include "keyboard/KeyboardPage.h"
#include "lighting/HomePage.h"
#include "lighting/PadPage.h"
#include "macro/KeyboardLayout.h"
#include "macro/MacroFileReadAhead.h"
#include "macro/MacroPage.h"
#include "macro/MacroStore.h"
#include "mouse/CPopPush.h"
#include "mouse/MousePage.h"
#include "update/SoftVersion.h"
#include "update/UpdateController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace varnix {
namespace {

// Tells the window when Qt reports another keyboard layout (to the application or a window).
class LayoutEvents final : public QObject {
public:
    explicit LayoutEvents(CMainWnd& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyboardLayoutChange && !forwarding &&
            (watched == qApp ||
             (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))) {
            // Qt may tell several windows of one change: the keys are named again once.
            if (!queued_) {
                queued_ = true;
                QMetaObject::invokeMethod(
                    &window_,
                    [this] {
                        queued_ = false;
                        reloadActiveKeyboardLayout();
                        window_.keyboardLayoutChanged();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    // Set while the window hands the change on to its popups.
    static inline bool forwarding = false;

private:
    CMainWnd& window_;
    bool queued_ = false;
};

// The icon of the tray and of the window.
const QString AppIcon = QStringLiteral("Skin/logo.png");
const QString TrayMenuFile = QStringLiteral("tray_menu.xml");
// The tray menu opens this far above the cursor.
constexpr int TrayMenuLift = 50;
} // namespace

CMainWnd::Options CMainWnd::withFolders(Options options) {
    if (options.folders.data.empty())
        options.folders = ResourceFolders::portable(options.resourceRoot);
    return options;
}

CMainWnd::CMainWnd(Options options)
    : SkinWindow(nullptr, Qt::Window | Qt::FramelessWindowHint),
      options_(withFolders(std::move(options))),
      workspace_(
          std::make_unique<Workspace>(options_.folders.data, options_.folders.journalFolder())),
      mousePage_(std::make_unique<MousePage>(*this)),
      keyboardPage_(std::make_unique<KeyboardPage>(*this)),
      padPage_(std::make_unique<PadPage>(*this)), homePage_(std::make_unique<HomePage>(*this)),
      macroPage_(std::make_unique<MacroPage>(*this)),
      catalogue_(std::make_unique<FindDev>(*options_.backend)),
      settings_(std::make_unique<Settings>(options_.folders.settingsFile())) {
    if (options_.programFolder.empty())
        options_.programFolder = varnix::programFolder();
    updates_ = std::make_unique<UpdateController>(*this);
    setWindowIcon(QIcon(SkinImage::resolvePath(AppIcon)));
    workspace_->setCatalogue(catalogue_.get());
    reportWrite_ = new QTimer(this);
    reportWrite_->setSingleShot(true);
    reportWrite_->setInterval(ReportWriteDelayMs);
    connect(reportWrite_, &QTimer::timeout, this, [this] { workspace_->writeReports(); });
    journal_ = workspace_->journal();
    setProcessApplyJournal(journal_);
    // The pages hear of a change once the step that made it is over, all in one turn.
    workspaceSubscription_ = workspace_->observe([this](const WorkspaceChange& change) {
        if (std::find(pendingChanges_.begin(), pendingChanges_.end(), change) ==
            pendingChanges_.end())
            pendingChanges_.push_back(change);
        if (!changesQueued_) {
            changesQueued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { deliverWorkspaceChanges(); }, Qt::QueuedConnection);
        }
    });
}

void CMainWnd::keyboardLayoutChanged() {
    workspace_->keyboardLayoutChanged();
    // Open popups name keys too.
    LayoutEvents::forwarding = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) {
            QEvent change(QEvent::KeyboardLayoutChange);
            QApplication::sendEvent(window, &change);
        }
    LayoutEvents::forwarding = false;
}

void CMainWnd::deliverWorkspaceChanges() {
    changesQueued_ = false;
    const std::vector<WorkspaceChange> changes = std::exchange(pendingChanges_, {});
    for (const WorkspaceChange& change : changes)
        for (ShellPage* page : {homePage_.get(), macroPage_.get(), mousePage_.get(),
                                keyboardPage_.get(), padPage_.get()})
            page->workspaceChanged(change);
}

CMainWnd::~CMainWnd() {
    if (layoutEvents_)
        qApp->removeEventFilter(layoutEvents_.get());
    // Nothing may call into the window once it goes: stop the device threads first.
    if (options_.hotplug)
        options_.hotplug->stop();
    events_.reset();
    // A report that came just before the end is kept.
    workspace_->writeReports();
    workspaceSubscription_ = {};
    delete dpiPopup_;
    updates_.reset();
    removeTray();
    fonts_.unregisterAll();
    SkinManager::setGlobalTextProvider(nullptr);
    CurrentWriteHandle().clear();
    if (processApplyJournal() == journal_)
        setProcessApplyJournal(nullptr);
}

std::filesystem::path CMainWnd::resourcePath(const std::string& name) const {
    return options_.resourceRoot / name;
}

bool CMainWnd::createMainWindow() {
    if (!create(QStringLiteral("Varnix")))
        return false;
    resize(Width, Height);
    centerWindow();
    return true;
}

void CMainWnd::initWindow() {
    for (ShellPage* page :
         {mousePage_.get(), keyboardPage_.get(), padPage_.get(), homePage_.get(), macroPage_.get()})
        page->init(*this);

    layoutEvents_ = std::make_unique<LayoutEvents>(*this);
    qApp->installEventFilter(layoutEvents_.get());
    // Qt does not tell every layout switch (X11's group locks, setxkbmap): the watcher does, and
    // has read the layout again when it tells.
    layoutWatcher_ = new KeyboardLayoutWatcher(this);
    connect(layoutWatcher_, &KeyboardLayoutWatcher::layoutChanged, this,
            [this] { keyboardLayoutChanged(); });
    layoutWatcher_->start();

    settings_->LoadSettings();
    fonts_.registerFrom(resourcePath("Language/ExFont.json"));
    ApplyLanguage(settings_->languageIndex());

    // Changes are watched from before the devices are opened, so that a device plugged in
    // meanwhile is not missed; the changes are handled on this thread once the window is set up.
    if (options_.hotplug)
        options_.hotplug->start([this](DeviceChangeEvent event, const std::string& name) {
            QMetaObject::invokeMethod(
                this, [this, event, name] { OnDeviceChange(event, name); }, Qt::QueuedConnection);
        });
    catalogue_->LoadCatalogue(options_.resourceRoot);
    catalogue_->OpenCatalogueDevices();
    previousConnected_.assign(catalogue_->DeviceList.size(), 0);
    startDeviceEvents();

    setTabVisible(QStringLiteral("btn_Null"), false);
    setTabVisible(QStringLiteral("btn_pad"), false);
    setTabVisible(QStringLiteral("btn_kb"), false);
    showPage(PageHome);
    selectTab(QStringLiteral("btn_console"), true);
    RebuildDeviceBar();

    tip_ = new CPopTipWnd(this);
    tip_->create(QString());
    tip_->hide();
    // The DPI notice lives as long as the window, hidden until a mouse reports a DPI change.
    dpiPopup_ = new CPopPush();
    dpiPopup_->create(QString());
    dpiPopup_->hide();

    // "btn_update" is offered where an updater is installed, or once a newer release is known.
    auto offerUpdater = [this](bool offer) {
        if (SkinControl* button = findControl(QStringLiteral("btn_update")))
            button->setControlVisible(offer);
    };
    offerUpdater(
        std::filesystem::exists(options_.programFolder / std::string(updater::AutoUpdate)));
    connect(updates_.get(), &UpdateController::checkFinished, this, [this, offerUpdater] {
        if (updates_->lastCheck())
            offerUpdater(true);
    });

    // The version check runs once the window is up, and a write left unfinished is offered.
    postMessage(WM_UpdateCheck);
    postMessage(WM_OfferInterrupted);
    // A large macro file is parsed before a page needs it.
    macroReadAhead_ =
        std::make_unique<MacroFileReadAhead>(MacroStore(options_.folders.data).filePath);
    macroReadAhead_->startAfterFirstPaint(this);
}

void CMainWnd::startDeviceEvents() {
    // The reader threads read each mouse's long-hold switch and key map on every key report.
    const MouseEventRulesLookup rules =
        catalogueEventRules(options_.resourceRoot, catalogue_->DeviceList);
    auto post = [this](int message, std::uint64_t wParam, std::int64_t lParam) {
        postMessage(message, static_cast<qintptr>(wParam), static_cast<qintptr>(lParam));
    };
    events_ = std::make_unique<DeviceEventHub>(rules, post);
    events_->startReaders(catalogue_->DeviceList);
}

ShellPage* CMainWnd::pageOfKind(int kind) {
    switch (kind) {
    case TabMouse:
        return mousePage_.get();
    case TabKeyboard:
        return keyboardPage_.get();
    case TabPad:
        return padPage_.get();
    default:
        return nullptr;
    }
}

void CMainWnd::notify(const SkinNotify& message) {
    if (message.type == QLatin1String(notify::WindowInit) && message.sender == root()) {
        initWindow();
        return;
    }
    dispatch(message);
    if (message.type == QLatin1String(notify::Click))
        onClick(message);
}

void CMainWnd::dispatch(const SkinNotify& message) {
    auto selected = [this](const char* name) {
        auto* option = find<SkinOption>(QString::fromLatin1(name));
        return option && option->isSelected();
    };
    if (selected("btn_Mac")) {
        macroPage_->notify(message);
        return;
    }
    if (selected("btn_console") || message.senderName.startsWith(QLatin1String("btn_display"))) {
        homePage_->setCatalogue(*catalogue_);
        homePage_->notify(message);
        return;
    }
    if (ShellPage* page = pageOfKind(tabKind_))
        if (message.senderName == page->senderName() || page->ownsControl(message.senderName))
            page->notify(message);
}

void CMainWnd::onClick(const SkinNotify& message) {
    const QString& name = message.senderName;
    static const QString CardPrefix = QStringLiteral("btn_display");
    if (name.startsWith(CardPrefix)) {
        bool ok = false;
        const int position = name.mid(CardPrefix.size()).toInt(&ok);
        if (ok)
            ClickDevice(position);
    } else if (name == QLatin1String("btn_console") || name == QLatin1String("btn_Mac") ||
               name == QLatin1String("btn_Null") || name == QLatin1String("btn_kb") ||
               name == QLatin1String("btn_pad")) {
        ClickOption(name);
    } else if (name == QLatin1String("btn_set")) {
        QWidget* button = message.sender ? message.sender->widget() : nullptr;
        const QPoint at =
            button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
        popupMenu(buildSettingsMenu(), at);
    } else if (name == QLatin1String("btn_update")) {
        updates_->StartAutoUpdater();
    } else if (name == QLatin1String("modal_popwnd_btn")) {
        openSoftVersion();
    } else if (name == QLatin1String("btn_close")) {
        close();
    } else if (name == QLatin1String("btn_min")) {
        showMinimized();
    }
}

void CMainWnd::closeEvent(QCloseEvent* event) {
    if (exiting_ || !tray_) {
        // Without a tray there is no way back to a hidden window: closing ends the program,
        // once the edits not applied have been settled.
        if (!exiting_ && !settleUnappliedEdits()) {
            event->ignore();
            return;
        }
        exiting_ = true;
        event->accept();
        hide();
        Q_EMIT exitRequested();
        return;
    }
    event->ignore();
    hide();
}

void CMainWnd::exitProgram() {
    if (!settleUnappliedEdits())
        return;
    removeTray();
    fonts_.unregisterAll();
    exiting_ = true;
    close();
}

void CMainWnd::restoreWindow() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CMainWnd::showEvent(QShowEvent* event) {
    SkinWindow::showEvent(event);
    if (offerWhenShown_)
        postMessage(WM_OfferInterrupted);
}

void CMainWnd::createTray() {
    if (!options_.useTray || (!options_.assumeTray && !QSystemTrayIcon::isSystemTrayAvailable()))
        return;
    tray_ = new QSystemTrayIcon(QIcon(SkinImage::resolvePath(AppIcon)), this);
    tray_->setToolTip(windowTitle());
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Context)
                    sendMessage(WM_TrayIcon, 0, TrayRightButtonUp);
                else if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger)
                    sendMessage(WM_TrayIcon, 0, TrayLeftDoubleClick);
            });
    tray_->show();
}

void CMainWnd::removeTray() {
    if (!tray_)
        return;
    tray_->hide();
    delete tray_;
    tray_ = nullptr;
}

std::unique_ptr<QMenu> CMainWnd::buildTrayMenu() {
    QString error;
    auto menu = SkinMenu::build(TrayMenuFile, &manager(), &error);
    if (!menu)
        debugOutput(error.toStdString());
    return menu;
}

void CMainWnd::popupMenu(std::unique_ptr<QMenu> menu, const QPoint& at) {
    if (!menu)
        return;
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    connect(shown, &QMenu::triggered, this, [this](QAction* action) {
        postMessage(WM_MenuClick, reinterpret_cast<qintptr>(new QString(action->objectName())));
    });
    shown->popup(at);
}

void CMainWnd::openMenu(const QString& file, QWidget* anchor, const QStringList& checked,
                        const QStringList& hidden) {
    QString error;
    std::unique_ptr<QMenu> menu = SkinMenu::build(file, &manager(), &error);
    if (!menu) {
        debugOutput(error.toStdString());
        return;
    }
    for (QAction* action : menu->actions()) {
        if (checked.contains(action->objectName()))
            action->setChecked(true);
        if (hidden.contains(action->objectName()))
            action->setVisible(false);
    }
    popupMenu(std::move(menu),
              anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void CMainWnd::startLightingRepeat(int intervalMs) {
    // Each page that shows what the shared lighting does follows.
    const bool wasActive = lightingRepeatActive();
    if (!lightingRepeat_) {
        lightingRepeat_ = new QTimer(this);
        // The devices run their effects on their own clocks: a coarse timer's slack would let
        // them drift apart by a second or more per tick.
        lightingRepeat_->setTimerType(Qt::PreciseTimer);
        connect(lightingRepeat_, &QTimer::timeout, this, [this] { postMessage(WM_HomeRefresh); });
    }
    lightingRepeat_->start(intervalMs);
    if (!wasActive)
        workspace_->sharedLightingChanged();
}

void CMainWnd::stopLightingRepeat() {
    if (!lightingRepeatActive())
        return;
    lightingRepeat_->stop();
    workspace_->sharedLightingChanged();
}

bool CMainWnd::lightingRepeatActive() const {
    return lightingRepeat_ && lightingRepeat_->isActive();
}

int CMainWnd::lightingRepeatRemainingMs() const {
    return lightingRepeatActive() ? lightingRepeat_->remainingTime() : -1;
}

void CMainWnd::openAbout() {
    auto* about = new About(language_, this);
    about->setDeleteOnClose(true);
    if (!about->create(QStringLiteral("about"))) {
        debugOutput(about->skinError().toStdString());
        delete about;
        return;
    }
    about->centerOn(frameGeometry());
    about->show();
}

void CMainWnd::openSoftVersion() {
    SoftVersion::Open(*this);
}

} // namespace varnix
