// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse page's commands beside the controls: the more menu's exchange files and factory
// reset, and the desktop's own mouse settings.
#include "app/CMainWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "common/Diagnostics.h"
#include "common/WindowMessage.h"
#include "device/MouseWriter.h"
#include "kinds/DeviceKind.h"
#include "mouse/MousePage.h"

#include <QProcess>
#include <QStandardPaths>

namespace varnix {

namespace mp = mousepage;

// --- more menu ---

Outcome MousePage::importFrom(const std::filesystem::path& file) {
    // The model does the import; a mouse file that does not read is kept as a backup when the
    // import replaces it, and the mouse's files are read again afterwards.
    return model_->importFrom(file);
}

Outcome MousePage::exportTo(const std::filesystem::path& file) {
    return model_->exportTo(file);
}

Outcome MousePage::resetDocument() {
    return model_->reset();
}

// --- the desktop's mouse settings ---

const QList<QStringList>& MousePage::systemMouseSettings() {
    // Each entry is a program name followed by its arguments, e.g. "kcmshell5" with "mouse". The
    // static list is built once, on the first call, and the reference stays valid for the life of
    // the program.
    static const QList<QStringList> commands = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("mouse")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("kcmshell6"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("kcmshell5"), QStringLiteral("mouse")},
        {QStringLiteral("cinnamon-settings"), QStringLiteral("mouse")},
        {QStringLiteral("mate-mouse-properties")},
        {QStringLiteral("xfce4-mouse-settings")},
        {QStringLiteral("lxqt-config-input")},
    };
    return commands;
}

void MousePage::openSystemSettings() {
    // Entries are tried in list order: a program not on the search path, or one that fails to
    // start, passes on to the next entry, and the first that starts ends the search.
    for (const QStringList& command : systemMouseSettings()) {
        const QString program = QStandardPaths::findExecutable(command.front());
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, command.mid(1)))
            return;
    }
    // Reached only when no command in the list could be found and started.
    PopupService::information(pageWidget(), main().messageText(QStringLiteral("Tip")),
                              main().messageText(QStringLiteral("NoMouseSettings")),
                              main().messageText(QStringLiteral("MessageOK")));
}

} // namespace varnix
