// SPDX-License-Identifier: GPL-3.0-or-later
// Language switching, control texts, fonts and the settings menu of the main window.
#include "app/Autostart.h"
#include "app/CMainWnd.h"
#include "app/LanguageLoad.h"
#include "app/LanguageTable.h"
#include "app/PopupService.h"
#include "app/QueryControlText.h"
#include "app/Settings.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinLabel.h"
#include "app/skin/SkinMenu.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "common/Diagnostics.h"
#include "keyboard/KeyboardFiles.h"
#include "keyboard/KeyboardPageModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace varnix {
namespace {

const QString SettingsMenuFile = QStringLiteral("sys_set_menu.xml");
// The language text of the demo devices' mark.
const QString DemoMarkKey = QStringLiteral("Title_Demo");
// Controls made floating at their current place after a language change.
constexpr const char* FloatingAfterLanguage[] = {"HLayout_Edit_Time", "bindkey_num_layout"};
// UI font numbers a language can restyle.
constexpr int FontCount = 100;

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QString qt(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// An information box with texts of `texts` ("Error", the message with the file, "MessageOK").
void tellAboutFile(QWidget* window, const LanguageFile& texts, const char* messageKey,
                   const std::filesystem::path& file) {
    auto text = [&texts](const char* key) {
        return qt(texts.messageText(key).value_or(std::string(key)));
    };
    PopupService::information(window, text(messagekey::Error), text(messageKey).arg(qt(file)),
                              text("MessageOK"));
}

// The outcome of the last settings write: a failure is shown, unless the file did not read at
// start (the window said then that the settings stay in memory only).
void tellSettingsWrite(CMainWnd& window, const Settings& settings) {
    const Outcome& written = settings.lastWrite();
    if (written)
        return;
    debugOutput("Set.ini: " + written.detail + "\n");
    if (!settings.memoryOnly())
        tellAboutFile(&window, window.language(), "Settings_NotSaved", settings.file());
}

} // namespace

void CMainWnd::ApplyLanguage(int index) {
    // 1-2: the file of the index (English outside the table), read whole; what it lacks is
    // English's.
    LoadedLanguage loaded = loadLanguage(resourcePath("Language"), index);
    language_ = std::move(loaded.texts);
    // Every window of the program, popups included, reads in the language's direction: the
    // skin containers mirror their items' places and texts align to the reading side.
    QApplication::setLayoutDirection(LanguageTable::rightToLeft(index) ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);

    // 3: title and tray tip; on the demo devices both say so, and so does the caption bar.
    const QString title = qt(language_.windowName);
    if (!title.isEmpty())
        setWindowTitle(options_.demoDevices
                           ? QStringLiteral("%1 (%2)").arg(title, messageText(DemoMarkKey))
                           : title);
    if (SkinControl* caption = findControl(QStringLiteral("lab_title"));
        caption && !title.isEmpty())
        caption->setText(title);
    if (SkinControl* mark = findControl(QStringLiteral("lab_demo")))
        mark->setControlVisible(options_.demoDevices);
    removeTray();
    createTray();

    // 4: the documents take the language's names, and every page shows its texts again.
    WorkspaceLanguage texts;
    texts.index = index;
    texts.mouseFunctionTexts = language_.codeTexts(languagefile::MouseFunctionPrefix, 10);
    texts.mouseKeyTexts = language_.codeTexts(languagefile::MouseKeyPrefix, 10);
    texts.keyFunctionNames = language_.codeTexts(languagefile::KeyFunctionPrefix, 16);
    // The knobs are named as their menu names them.
    for (int code = 0; code <= 0xFF; ++code)
        if (const std::string id = scrollMenuTextId(code); !id.empty())
            if (auto text = language_.text(languagefile::KeyboardUI, id))
                texts.scrollNames.emplace(code, *text);
    texts.lockText = messageText(QString::fromLatin1(kbfiles::LockText)).toStdString();
    workspace_->setLanguage(std::move(texts));
    for (ShellPage* page :
         {homePage_.get(), macroPage_.get(), mousePage_.get(), keyboardPage_.get(), padPage_.get()})
        page->languageChanged();

    // 5: every control that names a text id asks again.
    SkinManager::setGlobalTextProvider(this);
    SkinManager::reloadAllTexts();

    // 6-8: widths, floating layouts, fonts.
    applyControlsWidths();
    for (const char* name : FloatingAfterLanguage)
        if (SkinControl* control = findControl(QString::fromLatin1(name))) {
            control->setPos(control->widget()->geometry());
            control->setFloat(true);
        }
    applyFonts();
    // The demo mark fits its text in the language's face.
    if (auto* mark = find<SkinLabel>(QStringLiteral("lab_demo")))
        mark->fitToText();

    // A language file that did not read whole is named in English, which the texts came from.
    if (!loaded.brokenFile.empty())
        tellAboutFile(this, loaded.english, "Language_Unreadable", loaded.brokenFile);
    // Once, at start: a settings file that does not read is left as it is.
    if (std::optional<Outcome> unread = settings_->takeLoadFailure()) {
        debugOutput("Set.ini: " + unread->detail + "\n");
        tellAboutFile(this, language_, "Settings_Unreadable", settings_->file());
    }
}

void CMainWnd::applyControlsWidths() {
    for (const auto& [name, width] : skinWidths_)
        if (SkinControl* control = findControl(name)) {
            control->setFixedControlWidth(width.fixedWidth);
            if (control->isFloat())
                control->setPos(width.pos);
        }
    for (const ControlsAction& action : language_.controlsActions()) {
        SkinControl* control = findControl(qt(action.controlName));
        if (!control)
            continue;
        if (action.action != ControlWidthAction::Unchanged)
            skinWidths_.try_emplace(control->name(),
                                    SkinWidth{control->fixedWidth(), control->posRect()});
        switch (action.action) {
        case ControlWidthAction::FixedWidth:
            control->setFixedControlWidth(action.width);
            break;
        case ControlWidthAction::FitToText:
            if (auto* label = dynamic_cast<SkinLabel*>(control))
                label->fitToText();
            else
                control->setFixedControlWidth(control->estimateSize().width());
            break;
        case ControlWidthAction::Unchanged:
            break;
        }
    }
}

void CMainWnd::applyFonts() {
    if (skinFonts_.empty())
        for (int id = 0; id < FontCount; ++id)
            if (manager().hasFont(id))
                skinFonts_.emplace(id, manager().font(id));
    const QString face = qt(language_.fontName);
    for (const auto& [id, skinFont] : skinFonts_) {
        QFont font = skinFont;
        // Without a face of its own a language keeps the one shown before.
        font.setFamily(manager().font(id).family());
        if (!face.isEmpty())
            font.setFamily(face);
        if (auto size = language_.fontSizes.find(id);
            size != language_.fontSizes.end() && size->second > 0)
            font.setPixelSize(size->second);
        manager().setFont(id, font);
    }
    manager().rebuildFonts();
}

std::optional<QString> CMainWnd::queryControlText(const QString& textId) {
    auto* tabs = find<SkinTabLayout>(QStringLiteral("tab_main"));
    const int page = tabs ? tabs->currentSel() : -1;
    std::int32_t type = 0;
    if (shownDevice_ >= 0 && shownDevice_ < int(catalogue_->DeviceList.size()))
        type = catalogue_->DeviceList[shownDevice_].DevType;
    if (auto text = QueryControlText(language_, textId.toStdString(), page, type))
        return qt(*text);
    return std::nullopt;
}

std::optional<QString> CMainWnd::querySpokenText(const QString& textId) {
    if (auto text = QuerySpokenText(language_, textId.toStdString()))
        return qt(*text);
    return std::nullopt;
}

QString CMainWnd::messageText(const QString& key) const {
    if (auto text = language_.messageText(key.toStdString()))
        return qt(*text);
    return key;
}

bool CMainWnd::SelectLanguage(const QString& menuItem) {
    const std::optional<int> index = settings_->SelectLanguage(menuItem.toStdString());
    if (!index)
        return false;
    // Said in the language just chosen.
    ApplyLanguage(*index);
    tellSettingsWrite(*this, *settings_);
    return true;
}

void CMainWnd::ToggleDpiPopup() {
    settings_->ToggleDpiPopup();
    tellSettingsWrite(*this, *settings_);
}

void CMainWnd::ToggleAutostart() {
    const std::filesystem::path entry = autostart::entryPath();
    // This very program is started, wherever it was installed.
    const Outcome changed =
        autostart::enabled(entry)
            ? autostart::disable(entry)
            : autostart::enable(entry, QCoreApplication::applicationFilePath().toStdString());
    if (!changed.ok()) {
        debugOutput("autostart: " + changed.detail);
        PopupService::showOutcome(
            this, changed.shown(messagekey::Error, "AutostartErr"),
            [this](const QString& key) { return messageText(key); }, true);
    }
}

std::unique_ptr<QMenu> CMainWnd::buildSettingsMenu() {
    QString error;
    auto menu = SkinMenu::build(SettingsMenuFile, &manager(), &error);
    if (!menu) {
        debugOutput(error.toStdString());
        return nullptr;
    }
    const QString active =
        QString::fromLatin1(LanguageTable::entries()[std::clamp(settings_->languageIndex(), 0,
                                                                LanguageTable::Count - 1)]
                                .menuItem);
    const bool inTable =
        settings_->languageIndex() >= 0 && settings_->languageIndex() < LanguageTable::Count;
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("dpipopck"))
            action->setChecked(settings_->dpiPopupEnabled());
        else if (action->objectName() == QLatin1String("updatecheck"))
            action->setChecked(settings_->updateCheckEnabled());
        else if (action->objectName() == QLatin1String("autostart"))
            action->setChecked(autostart::enabled(autostart::entryPath()));
        else if (action->isCheckable())
            action->setChecked(
                action->objectName().compare(inTable ? active : QStringLiteral("lan_en"),
                                             Qt::CaseInsensitive) == 0);
    }
    return menu;
}

void CMainWnd::onMenuItem(const QString& itemName) {
    if (itemName == QLatin1String("exit")) {
        exitProgram();
        return;
    }
    if (itemName == QLatin1String("show")) {
        restoreWindow();
        return;
    }
    if (itemName == QLatin1String("about")) {
        openAbout();
        return;
    }
    if (itemName.compare(QLatin1String("dpipopck"), Qt::CaseInsensitive) == 0) {
        ToggleDpiPopup();
        return;
    }
    if (itemName.compare(QLatin1String("updatecheck"), Qt::CaseInsensitive) == 0) {
        settings_->ToggleUpdateCheck();
        tellSettingsWrite(*this, *settings_);
        return;
    }
    if (itemName.compare(QLatin1String("autostart"), Qt::CaseInsensitive) == 0) {
        ToggleAutostart();
        return;
    }
    if (LanguageTable::indexForMenuItem(itemName.toStdString())) {
        SelectLanguage(itemName);
        return;
    }
    // Page menus: "MyMenuClick" to the shown page, sent in the name of its device.
    auto* macroTab = find<SkinOption>(QStringLiteral("btn_Mac"));
    ShellPage* page = macroTab && macroTab->isSelected() ? macroPage_.get() : pageOfKind(tabKind_);
    if (!page)
        return;
    SkinNotify message;
    message.type = QStringLiteral("MyMenuClick");
    message.senderName = page->senderName();
    QString item = itemName;
    message.wParam = reinterpret_cast<qintptr>(&item);
    page->notify(message);
}

} // namespace varnix
