// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: navigation tabs, device bar, settings menu, tray icon and the hub of the
// window messages.
#pragma once

#include "app/ExtraFontRegistry.h"
#include "app/LanguageFile.h"
#include "app/Settings.h"
#include "app/ShellPage.h"
#include "app/skin/SkinTextProvider.h"
#include "app/skin/SkinWindow.h"
#include "common/ResourceFolders.h"
#include "common/WindowMessage.h"
#include "device/ApplyJournal.h"
#include "device/ApplyResult.h"
#include "device/FindDev.h"
#include "device/HotplugMonitor.h"
#include "workspace/Workspace.h"

#include <QFont>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace varnix {

class CPopPush;
class CPopTipWnd;
class KeyboardLayoutWatcher;
class DeviceEventHub;
class UpdateController;
class MacroFileReadAhead;

// Kinds of the device tabs, as the selection and the pages count them.
enum TabKind : int {
    TabNone = 0,
    TabMouse = PageCodeMouse,
    TabKeyboard = PageCodeKeyboard,
    TabPad = PageCodePad
};

// Pages of "tab_main".
enum MainPage : int { PageHome = 0, PageMacro = 1, PageMouse = 2, PageKeyboard = 3, PagePad = 4 };

class CMainWnd : public SkinWindow, public SkinTextProvider {
    Q_OBJECT
public:
    static constexpr int Width = 990;
    static constexpr int Height = 690;

    struct Options {
        // The read-only tree of "res/": skins, images, languages, profiles, the catalogue.
        std::filesystem::path resourceRoot;
        // Where the user's files are written and read first; empty `data`: all in resourceRoot.
        ResourceFolders folders;
        HidBackend* backend = nullptr;     // not owned; must outlive the window
        HotplugMonitor* hotplug = nullptr; // optional, not owned
        bool useTray = true;               // false: no tray icon even when the desktop has one
        bool assumeTray = false;           // true: make the tray icon even when none is reported
        // Where the updaters and the version files are; empty: the executable's folder.
        std::filesystem::path programFolder;
        // The backend holds the simulated demo devices: the caption bar says so.
        bool demoDevices = false;
    };

    explicit CMainWnd(Options options);
    ~CMainWnd() override;

    QString skinFile() const override { return QStringLiteral("MainWnd.xml"); }
    QString windowClassName() const override { return QStringLiteral("MainWnd"); }

    // Builds the window ("Varnix", 990 x 690, centred); false when the skin cannot be read.
    bool createMainWindow();

    void notify(const SkinNotify& message) override;
    bool handleMessage(int message, qintptr wParam, qintptr lParam) override;
    std::optional<QString> queryControlText(const QString& textId) override;
    std::optional<QString> querySpokenText(const QString& textId) override;

    // What every page shares: the documents, the macro store, the catalogue, the journal, the
    // language and the keyboard layout.
    Workspace& workspace() { return *workspace_; }

    // --- devices ---
    FindDev& catalogue() { return *catalogue_; }
    // The backend every device object of the pages opens its frames through.
    HidBackend& backend() { return *options_.backend; }
    const std::filesystem::path& resourceRoot() const { return options_.resourceRoot; }
    const ResourceFolders& folders() const { return options_.folders; }
    const std::filesystem::path& programFolder() const { return options_.programFolder; }
    // Positions of the bar: device index of each card.
    const std::vector<int>& barPositions() const { return barPositions_; }
    void RebuildDeviceBar();
    // A card click: shows the device at that bar position.
    void ClickDevice(int barPosition);
    // A tab click on "btn_console", "btn_Mac", "btn_Null", "btn_kb" or "btn_pad".
    void ClickOption(const QString& tabName);
    // A device arrived or left (UI thread); true when the catalogue changed.
    bool OnDeviceChange(DeviceChangeEvent event, const std::string& interfaceName);
    int selectedDevice(int kind) const;
    int shownDevice() const { return shownDevice_; }
    int currentTabKind() const { return tabKind_; }

    // --- settings and language ---
    Settings& settings() { return *settings_; }
    const LanguageFile& language() const { return language_; }
    int languageIndex() const { return settings_->languageIndex(); }
    void ApplyLanguage(int index);
    // Settings-menu language item; true when the language changed.
    bool SelectLanguage(const QString& menuItem);
    void ToggleDpiPopup();
    // The active keyboard layout changed and has been read again: every page and open popup
    // names its keys under it.
    void keyboardLayoutChanged();
    // Writes the desktop's autostart entry for this program, or removes it; a failure is shown.
    void ToggleAutostart();
    // A message text ("Tip", "maxDataWarn", ...) from the message sections.
    QString messageText(const QString& key) const;
    const ExtraFontRegistry& extraFonts() const { return fonts_; }

    // --- tray and closing ---
    bool hasTray() const { return tray_ != nullptr; }
    QSystemTrayIcon* tray() const { return tray_; }
    // Tray menu "exit": the window really closes and the program ends (after asking what to do
    // with edits not applied).
    void exitProgram();
    // Asks what to do with edits not applied, when there are any: applies them, drops them or
    // keeps the program running. True when the program may end.
    bool settleUnappliedEdits();
    // Tray menu "show", a double click or a second start: back on screen and in front.
    void restoreWindow();
    // Menu item clicked (tray, settings or page menus).
    void onMenuItem(const QString& itemName);
    // The settings menu as it would open now (items checked for the language and DPI popup).
    std::unique_ptr<QMenu> buildSettingsMenu();
    std::unique_ptr<QMenu> buildTrayMenu();

    // --- pages and popups ---
    ShellPage& homePage() { return *homePage_; }
    ShellPage& macroPage() { return *macroPage_; }
    ShellPage& mousePage() { return *mousePage_; }
    ShellPage& keyboardPage() { return *keyboardPage_; }
    ShellPage& padPage() { return *padPage_; }
    ShellPage* pageOfKind(int kind);
    CPopTipWnd* tipWindow() const { return tip_; }
    // The DPI notice a mouse's DPI key raises (when "DpiPopEn" is on).
    CPopPush* dpiPopup() const { return dpiPopup_; }
    // Opens a menu of a skin file under a control; its items arrive as window message 1027.
    // Without an anchor it opens at the cursor; `checked` items are checked, `hidden` left out.
    void openMenu(const QString& file, QWidget* anchor, const QStringList& checked = {},
                  const QStringList& hidden = {});
    // Timer 1: the shared lighting written again at an interval (message 2033 on each tick).
    // A device page's Apply stops it, so that its own write is not overwritten.
    void startLightingRepeat(int intervalMs);
    void stopLightingRepeat();
    bool lightingRepeatActive() const;
    // Milliseconds to the next tick; -1 while the repeat is stopped.
    int lightingRepeatRemainingMs() const;
    void openAbout();
    // The version check at start (message 2037), "btn_update" and the version window.
    UpdateController& updates() { return *updates_; }
    // Reads the macro file ahead for the pages (null before the window is set up).
    MacroFileReadAhead* macroReadAhead() const { return macroReadAhead_.get(); }
    void openSoftVersion();
    std::filesystem::path resourcePath(const std::string& name) const;

Q_SIGNALS:
    // The program ends (tray "exit", or closing without a tray).
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Its close button sends it to the tray: Escape, pressed on a page, must not.
    bool closesOnEscape() const override { return false; }

private:
    // The options with every folder set.
    static Options withFolders(Options options);
    void initWindow();
    void dispatch(const SkinNotify& message);
    void onClick(const SkinNotify& message);
    void setTabVisible(const QString& name, bool visible);
    void selectTab(const QString& name, bool notify);
    void showPage(int page);
    void sendToPages(const QString& type, int deviceIndex);
    void createTray();
    void removeTray();
    void popupMenu(std::unique_ptr<QMenu> menu, const QPoint& at);
    void applyControlsWidths();
    void applyFonts();
    void startDeviceEvents();
    static constexpr int ReportWriteDelayMs = 300;
    // A mouse reported a new DPI stage (2031) or profile (2032).
    void onMouseReport(int message, qintptr wParam, qintptr lParam);
    void noteDeviceList();
    // Asks, once per run, whether to write the saved settings to each connected device whose
    // last write did not finish (posted as WM_OfferInterrupted after devices arrive).
    void offerInterruptedApplies();
    void askToWriteAgain(const InterruptedApplyOffers::Offer& offer);
    void writeSavedSettings(const InterruptedApplyOffers::Offer& offer);
    // Writes the saved configuration of a catalogue row to its device through the progress
    // popup (the interrupted offers, the edits applied at exit).
    ApplyResult writeSavedConfiguration(const DeviceRecord& record);
    // Tells every page, on the window's thread, what changed in the workspace since last time.
    void deliverWorkspaceChanges();
    void closeTabsOfDevicesGone();
    // Applies each document's edits: saved, and written to its device when it is connected.
    void applyUnappliedEdits();

    Options options_;
    // Declared before the pages, which use it until they go.
    std::unique_ptr<Workspace> workspace_;
    std::vector<WorkspaceChange> pendingChanges_;
    bool changesQueued_ = false;
    std::unique_ptr<QObject> layoutEvents_;
    KeyboardLayoutWatcher* layoutWatcher_ = nullptr; // a child of the window
    std::unique_ptr<ShellPage> mousePage_;           // a MousePage
    std::unique_ptr<ShellPage> keyboardPage_;
    std::unique_ptr<ShellPage> padPage_;
    std::unique_ptr<ShellPage> homePage_;
    std::unique_ptr<ShellPage> macroPage_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<FindDev> catalogue_;
    // The process's apply journal while this window lives, and the offers it made.
    std::shared_ptr<const ApplyJournal> journal_;
    InterruptedApplyOffers interruptedOffers_;
    bool offeringInterrupted_ = false;
    bool offerWhenShown_ = false;
    std::vector<int> barPositions_;
    std::vector<int> previousConnected_;
    std::unique_ptr<DeviceEventHub> events_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<MacroFileReadAhead> macroReadAhead_;
    std::unique_ptr<Settings> settings_;
    LanguageFile language_;
    // The window's fonts as the skin made them: each language's face and sizes start from these,
    // so that no size of an earlier language stays behind.
    std::map<int, QFont> skinFonts_;
    // The widths of the controls a language's "Controls" lines changed, as they were before, by
    // control name: the next language starts from these, so no width of an earlier one stays.
    struct SkinWidth {
        int fixedWidth = 0;
        QRect pos;
    };
    std::map<QString, SkinWidth> skinWidths_;
    ExtraFontRegistry fonts_;
    CPopTipWnd* tip_ = nullptr;
    CPopPush* dpiPopup_ = nullptr; // a top-level window of its own, deleted with the main window
    QTimer* lightingRepeat_ = nullptr;
    // Writes the mouse files that device reports changed, a moment after the last report.
    QTimer* reportWrite_ = nullptr;
    int selectedMouse_ = -1;
    int selectedKeyboard_ = -1;
    int selectedPad_ = -1;
    int shownDevice_ = -1;
    int tabKind_ = TabNone;
    bool exiting_ = false;
    // Keeps the window told of the workspace's changes; goes first, before what it reaches.
    Workspace::Subscription workspaceSubscription_;
};

} // namespace varnix
