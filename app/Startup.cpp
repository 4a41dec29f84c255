// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/BuildInfo.h"
#include "app/CMainWnd.h"
#include "app/CommandLine.h"
#include "app/PopupService.h"
#include "app/SingleInstance.h"
#include "app/skin/SkinImage.h"
#include "common/Diagnostics.h"
#include "common/ResourceRoot.h"
#include "device/BackendSelection.h"
#include "device/SimulatedBackend.h"
#include "device/SimulatedHotplugMonitor.h"
#include "device/UdevHotplugMonitor.h"
#include "macro/KeyNames.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace varnix {
namespace {

// How long after showing the window its picture is taken.
constexpr int ScreenshotDelayMs = 700;

// The attached devices, always, unless the demo devices are asked for (--demo or
// VARNIX_BACKEND=sim). A start with no device attached shows no device: a window that showed
// simulated ones would take an Apply into memory that is not there.
BackendChoice chooseBackend(bool demoAsked) {
    BackendChoice choice = backendChoiceFromEnvironment();
    if (demoAsked)
        choice.kind = "sim";
    return choice;
}

} // namespace

// The focus colour of the edits, combos and sliders is the skin controls' FocusRingColor.
const char* themeStyleSheet() {
    return R"(
QToolTip { color: #E6E8EC; background: #2A2F38; border: 1px solid #3A404C; padding: 4px; }
QMenu { background: #23272F; color: #E6E8EC; border: 1px solid #3A404C; padding: 4px; }
QMenu::item { padding: 6px 24px 6px 24px; border-radius: 4px; }
QMenu::item:selected { background: #3D8BFD; color: #FFFFFF; }
QMenu::item:disabled { color: #6C727C; }
QMenu::separator { height: 1px; background: #3A404C; margin: 4px 8px; }
QMenu::indicator { width: 12px; height: 12px; left: 6px; }
QMenu::indicator:checked { image: none; background: #3D8BFD; border-radius: 6px; }
QLineEdit { background: #15181D; color: #E6E8EC; border: 1px solid #3A404C; border-radius: 4px;
            padding: 2px 6px; selection-background-color: #3D8BFD; }
QLineEdit:focus { border: 2px solid #5A9DFF; padding: 1px 5px; }
QLineEdit:disabled { background: #1B1F26; color: #6C727C; border: 1px solid #2A2F38; }
QComboBox { background: #15181D; color: #E6E8EC; border: 1px solid #3A404C; border-radius: 4px;
            padding: 2px 8px; combobox-popup: 0; }
QComboBox:focus { border: 2px solid #5A9DFF; padding: 1px 7px; }
QComboBox:disabled { background: #1B1F26; color: #6C727C; border: 1px solid #2A2F38; }
QComboBox::drop-down { border: none; width: 26px; subcontrol-origin: padding;
                       subcontrol-position: center right; }
QComboBox QAbstractItemView { background: #23272F; color: #E6E8EC; border: 1px solid #3A404C;
                              selection-background-color: #3D8BFD; outline: none; }
QComboBox QAbstractItemView::item { min-height: 24px; padding: 0 8px; }
QSlider::groove:horizontal { height: 4px; background: #3A404C; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #3D8BFD; border-radius: 2px; }
QSlider::handle:horizontal { background: #E6E8EC; width: 14px; margin: -5px 0; border-radius: 7px; }
QSlider::handle:horizontal:focus { background: #FFFFFF; border: 2px solid #5A9DFF; width: 10px; }
QSlider:focus { border: 1px solid #5A9DFF; border-radius: 4px; }
QScrollBar:vertical { background: #1B1F26; width: 8px; border: none; }
QScrollBar::handle:vertical { background: #4A5160; border-radius: 4px; min-height: 24px; }
QScrollBar:horizontal { background: #1B1F26; height: 8px; border: none; }
QScrollBar::handle:horizontal { background: #4A5160; border-radius: 4px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";
}

QString themeStyleSheetWithImages() {
    return QString::fromLatin1(themeStyleSheet()) +
           QStringLiteral("QComboBox::down-arrow { image: url(%1); width: 12px; height: 12px; }\n")
               .arg(SkinImage::resolvePath(QStringLiteral("Skin/chevron_down.png")));
}

int runVarnix(int argc, char** argv) {
    // Before the toolkit: --help and --version need no display.
    const StartCommand command = parseStartCommand(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case StartCommand::Action::Help:
        std::cout << startUsage();
        return 0;
    case StartCommand::Action::Version:
        std::cout << "varnix " << buildinfo::Version << std::endl;
        return 0;
    case StartCommand::Action::Refuse:
        std::cerr << "varnix: " << command.message << std::endl;
        return 2;
    case StartCommand::Action::Run:
        break;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnix"));
    QApplication::setApplicationVersion(QString::fromLatin1(buildinfo::Version));
    QApplication::setDesktopFileName(QStringLiteral("org.varnix.Varnix"));
    QApplication::setQuitOnLastWindowClosed(false);
    StartOptions options;
    options.hidden = command.hidden;
    options.demo = command.demo;
    return runVarnixWindow(options);
}

int runVarnixWindow(const StartOptions& startOptions) {
    SingleInstance instance(startOptions.instanceName);
    if (!instance.claim())
        return 0; // the running copy shows its window

    ResourceFolders folders;
    const BackendChoice choice = chooseBackend(startOptions.demo);
    std::unique_ptr<HidBackend> backend;
    Outcome seeding;
    try {
        folders = findResourceFolders({}, &seeding);
        setProcessResourceFolders(folders);
        backend = makeBackend(choice, folders.installed);
    } catch (const std::exception& error) {
        std::cerr << "varnix: " << error.what() << std::endl;
        return 2;
    }
    const std::filesystem::path& root = folders.installed;
    SkinImage::setResourceRoot(QString::fromStdString(root.string()));
    // Macro items name their keys under the desktop's keyboard layout.
    installMacroItemKeyNames();
    qApp->setStyleSheet(themeStyleSheetWithImages());

    // The real backend always listens to udev, so that a device plugged in after the start
    // (the desktop's autostart runs before anyone plugs in a mouse) shows up.
    std::unique_ptr<HotplugMonitor> hotplug;
    if (auto* simulated = dynamic_cast<SimulatedBackend*>(backend.get()))
        hotplug = std::make_unique<SimulatedHotplugMonitor>(*simulated);
    else
        hotplug = std::make_unique<UdevHotplugMonitor>();

    CMainWnd::Options options;
    options.resourceRoot = root;
    options.folders = folders;
    options.backend = backend.get();
    options.hotplug = hotplug.get();
    options.assumeTray = startOptions.assumeTray;
    options.demoDevices = choice.kind == "sim";
    auto window = std::make_unique<CMainWnd>(options);
    if (!window->createMainWindow()) {
        std::cerr << "varnix: " << window->skinError().toStdString() << " (in " << root.string()
                  << ")" << std::endl;
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::showRequested, window.get(),
                     &CMainWnd::restoreWindow);
    // The window has closed for good when it asks to end; quit() would ask every window to close
    // once more, and a popup that hides instead of closing could refuse.
    QObject::connect(
        window.get(), &CMainWnd::exitRequested, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    // Hidden only where the tray can bring it back, and never over a problem to report.
    if (!startOptions.hidden || !window->hasTray() || !seeding.ok())
        window->show();
    if (!seeding.ok()) {
        PopupService::showOutcome(
            window.get(), seeding.shown(messagekey::Error, "SeedErr"),
            [&window](const QString& key) { return window->messageText(key); }, true);
    }
    if (startOptions.windowShown)
        startOptions.windowShown(*window);

    if (const char* shot = std::getenv("VARNIX_SCREENSHOT"); shot && *shot) {
        const QString file = QString::fromLocal8Bit(shot);
        QTimer::singleShot(ScreenshotDelayMs, window.get(), [&window, file] {
            if (window->grab().save(file))
                std::cout << "Saved a picture of the window to " << file.toStdString() << std::endl;
            else
                std::cerr << "varnix: cannot save " << file.toStdString() << std::endl;
            // The program's own way out: with a tray a plain quit only closes the window into the
            // tray and the program keeps running.
            window->exitProgram();
        });
    }
    const int code = QApplication::exec();
    window.reset();
    return code;
}

} // namespace varnix
