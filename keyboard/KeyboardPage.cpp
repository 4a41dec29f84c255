// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyboardPage.h"

#include "app/CMainWnd.h"
#include "app/CPopTipWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/FileDialogService.h"
#include "app/PopupService.h"
#include "app/ViewRowsApply.h"
#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinMenu.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinWindow.h"
#include "common/Diagnostics.h"
#include "device/KeyboardWriter.h"
#include "keyboard/CPopSetWnd.h"
#include "keyboard/KeyboardApply.h"
#include "keyboard/KeyboardFiles.h"
#include "kinds/DeviceKind.h"
#include "lighting/CPopColorWnd.h"
#include "macro/KeyboardLayout.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace varnix {
namespace {

// These names are compared with the sender names of skin notifications to route clicks and
// selections.
const QString ApplyButton = QStringLiteral("btn_KB_apply");
const QString MoreButton = QStringLiteral("btn_KB_More");
const QString FocusSink = QStringLiteral("btn_KB_Temp");
const QString KeyPrefix = QString::fromLatin1(kbpage::KeyPrefix);
const QString KnobPrefix = QString::fromLatin1(kbpage::KnobPrefix);
const QString ViewKeys = QStringLiteral("opt_KB_ViewKeys");
const QString ViewLight = QStringLiteral("opt_KB_ViewLight");
const QString ViewTabs = QStringLiteral("tab_KB_View");
// The hover bubble's size around its text.
constexpr int TipTextMargin = 28;
// The width bounds showTooltip clamps the text width plus margin into.
constexpr int TipMinWidth = 60;
constexpr int TipMaxWidth = 320;
constexpr int TipHeight = 32;

// The page's copy of the lock names, matched against the control name of a clicked check box.
bool isLock(const QString& name) {
    return name == QLatin1String(kbfiles::AltF4Lock) ||
           name == QLatin1String(kbfiles::WinAppLock) || name == QLatin1String(kbfiles::AllKeyLock);
}

} // namespace

// The page registers its skin names, the keyboard device type, and the titles, filter and
// extension used by its import and export dialogs.
KeyboardPage::KeyboardPage(CMainWnd& mainWindow)
    : DevicePage(mainWindow, QStringLiteral("keyboard"), QStringLiteral("KBDevice"),
                 QStringLiteral("_KB"), DevTypeKeyboard,
                 {"KBImportTitle", "KBExportTitle", kbfiles::ExchangeFilter,
                  kbfiles::ExchangeDefaultExtension}) {}

KeyboardPage::~KeyboardPage() = default;

// The page also claims every control whose name starts with the knob prefix, so their
// notifications reach it.
bool KeyboardPage::ownsControl(const QString& controlName) const {
    return ShellPage::ownsControl(controlName) || controlName.startsWith(KnobPrefix);
}

// The title, the text and the button caption are all looked up as message keys in the current
// language.
void KeyboardPage::showMessage(const char* titleKey, const char* textKey) {
    PopupService::information(pageWidget(), main().messageText(QString::fromLatin1(titleKey)),
                              main().messageText(QString::fromLatin1(textKey)),
                              main().messageText(QStringLiteral("MessageOK")));
}

// Without a host the rows are dropped.
void KeyboardPage::applyRows(const ViewRows& rows) {
    if (host())
        applyViewRows(host()->manager(), rows);
}

bool KeyboardPage::visibleControl(const QString& name) const {
    SkinControl* control = host() ? host()->findControl(name) : nullptr;
    // Besides the control's own flag, the widget must be visible relative to the host, so keys on
    // a hidden tab are ignored.
    return control && control->isControlVisible() && control->widget()->isVisibleTo(host());
}

int KeyboardPage::fnKeyIndex() const {
    auto* list = host() ? host()->find<SkinCombo>(QString::fromLatin1(kbpage::FnKeyList)) : nullptr;
    // The combo is zero-based but Fn keys are numbered from 1. With no list or no selection, key 1
    // is used.
    return list && list->currentIndex() >= 0 ? list->currentIndex() + 1 : 1;
}

void KeyboardPage::notify(const SkinNotify& message) {
    ShellPage::notify(message);
    const QString& type = message.type;
    if (type == QLatin1String("ClickDevice") || type == QLatin1String("ClickOption")) {
        // Device and option clicks are handled before the device check, since they are what picks
        // a device.
        showDevice(int(message.wParam), false);
        return;
    }
    // No other notification is acted on until a device is shown.
    if (device_ < 0)
        return;
    const QString& sender = message.senderName;
    // A key with the keyboard focus shows the bubble that hovering it shows.
    if (type == QLatin1String(notify::MouseEnter) || type == QLatin1String(notify::SetFocus)) {
        // Matching uses contains rather than a prefix test, so the key or knob prefix may occur
        // anywhere in the name.
        if ((sender.contains(KeyPrefix) || sender.contains(KnobPrefix)) && visibleControl(sender))
            showTooltip(sender, message.sender ? message.sender->widget() : nullptr);
    } else if (type == QLatin1String(notify::MouseLeave) ||
               type == QLatin1String(notify::KillFocus)) {
        if (sender.contains(KeyPrefix) || sender.contains(KnobPrefix))
            hideTooltip();
    } else if (type == QLatin1String("PopSetValue")) {
        popupResult(int(message.wParam));
    } else if (type == QLatin1String("popcolor_ok")) {
        panel()->colourChosen(static_cast<std::uint32_t>(message.wParam));
    } else if (type == QLatin1String("MyMenuClick")) {
        // wParam is read as a pointer to the menu item's name; a null pointer is ignored.
        if (const auto* item = reinterpret_cast<const QString*>(message.wParam))
            menuCommand(*item);
    } else if (type == QLatin1String(notify::ItemSelect) &&
               (sender == QLatin1String(kbpage::ProfileList) ||
                sender == QLatin1String(kbpage::FnKeyList) ||
                sender == QLatin1String(kbpage::FnFunctionList))) {
        itemSelected(message);
    } else if (type == QLatin1String(notify::SelectChanged) &&
               (sender == ViewKeys || sender == ViewLight)) {
        // Only the option that becomes selected switches the tab: 0 for keys, 1 for lighting.
        if (auto* option = host()->find<SkinOption>(sender); option && option->isSelected())
            if (auto* tabs = host()->find<SkinTabLayout>(ViewTabs))
                tabs->selectItem(sender == ViewKeys ? 0 : 1);
    } else if (panel()->handle(message)) {
        return;
    } else if (type == QLatin1String(notify::Click)) {
        click(message);
    }
}

void KeyboardPage::click(const SkinNotify& message) {
    const QString& sender = message.senderName;
    QWidget* widget = message.sender ? message.sender->widget() : nullptr;
    // The knob prefix is tested first, so a name holding both prefixes opens the scroll menu.
    if (sender.contains(KnobPrefix)) {
        if (visibleControl(sender))
            openScrollMenu(sender, widget);
    } else if (sender.contains(KeyPrefix)) {
        if (visibleControl(sender))
            openKeyPopup(sender);
    } else if (sender == MoreButton) {
        main().openMenu(QString::fromLatin1(MoreMenu), widget);
    } else if (sender == ApplyButton) {
        apply();
    } else if (isLock(sender)) {
        auto* box = host()->find<SkinCheckBox>(sender);
        // The click arrives before the switch flips: it is turned to the opposite of now.
        if (box && model_->toggleLock(sender.toStdString(), box->isSelected()))
            showMessage(messagekey::Tip, kbpage::FullKeyWarn);
    }
}

void KeyboardPage::itemSelected(const SkinNotify& message) {
    const QString& sender = message.senderName;
    const int index = int(message.wParam);
    if (sender == QLatin1String(kbpage::ProfileList)) {
        // A profile change keeps the Fn key currently chosen in the list.
        applyRows(model_->selectProfile(index, fnKeyIndex()));
    } else if (sender == QLatin1String(kbpage::FnKeyList)) {
        applyRows(model_->fnFunctionRows(index + 1));
    } else if (auto* list = host()->find<SkinCombo>(sender); list && index >= 0) {
        applyRows(model_->setFnFunction(fnKeyIndex(), list->itemName(index).toStdString()));
    }
}

void KeyboardPage::applyRowsAfterClick(const QString& control) {
    // A key or knob flips its own state once its click is handled: its mark is set after that.
    const std::string name = control.toStdString();
    // A zero-delay timer runs after the current click has been processed. With the host as
    // context, it is dropped if the host is destroyed first. The name is captured as a copy, so it
    // outlives the QString argument.
    QTimer::singleShot(0, host(), [this, name] {
        ViewRows rows = model_->markRow(name);
        if (rows.empty())
            rows.push_back({name, viewattr::Selected, viewBool(false)});
        applyRows(rows);
    });
}

void KeyboardPage::openKeyPopup(const QString& key) {
    hideTooltip();
    // The key is remembered so popupResult knows which key the popup edited.
    pendingKey_ = key;
    applyRowsAfterClick(key);
    CPopSetWnd::Run(pageWidget(), &main(), *model_, key.toStdString(), main().resourceRoot());
}

void KeyboardPage::popupResult(int result) {
    // Texts and legends are refreshed whatever the popup's result.
    model_->rebuildTexts();
    applyRows(model_->legendRows());
    const std::string key = pendingKey_.toStdString();
    // An applied edit whose key the model no longer finds stops here with a message instead of
    // marking a row.
    if (result == CPopSetWnd::Applied && !model_->binding(key)) {
        PopupService::plainMessage(pageWidget(), QStringLiteral("没有找到该控件"));
        return;
    }
    ViewRows rows = model_->markRow(key);
    applyRows(rows);
    if (result == CPopSetWnd::Applied && model_->lastAssignment().limitReached)
        showMessage(messagekey::Tip, kbpage::MaxMacroWarn);
}

void KeyboardPage::openScrollMenu(const QString& knob, QWidget* anchor) {
    hideTooltip();
    // The knob is remembered for knobChosen, which receives the chosen item through a posted menu
    // message.
    pendingKnob_ = knob;
    applyRowsAfterClick(knob);
    QString error;
    std::unique_ptr<QMenu> menu =
        SkinMenu::build(QString::fromLatin1(ScrollMenu), &host()->manager(), &error);
    // A menu that cannot be built is only logged; the user sees nothing.
    if (!menu) {
        debugOutput(error.toStdString() + "\n");
        return;
    }
    const QString current = QString::fromStdString(model_->knobMenuItem(knob.toStdString()));
    // Only named actions are touched, and the one named after the knob's current item is checked.
    for (QAction* action : menu->findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            action->setChecked(action->objectName() == current);
    // Ownership passes to Qt: WA_DeleteOnClose deletes the menu once it closes.
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(shown, &QMenu::triggered, host(), [this](QAction* action) {
        // The choice is posted as a heap-allocated copy of the action's name, so it outlives the
        // menu.
        main().postMessage(WM_MenuClick,
                           reinterpret_cast<qintptr>(new QString(action->objectName())));
    });
    // The menu opens just below the anchor's bottom-left corner, or at the cursor without an
    // anchor.
    shown->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void KeyboardPage::knobChosen(int scrollCode) {
    // Without a pending knob the choice is ignored.
    if (pendingKnob_.isEmpty())
        return;
    applyRows(model_->setKnob(pendingKnob_.toStdString(), scrollCode));
    // An open bubble shows the knob's new text at once.
    if (CPopTipWnd* tip = main().tipWindow())
        if (SkinControl* text = tip->findControl(QStringLiteral("displaytext")))
            text->setText(QString::fromStdString(model_->tooltip(pendingKnob_.toStdString())));
}

void KeyboardPage::showTooltip(const QString& name, QWidget* control) {
    CPopTipWnd* tip = main().tipWindow();
    if (!tip || !control)
        return;
    const QString text = QString::fromStdString(model_->tooltip(name.toStdString()));
    // The bubble is as wide as its text, centred over the key, its bottom on the key's top.
    if (SkinControl* label = tip->findControl(QStringLiteral("displaytext")))
        tip->resize(
            std::clamp(label->widget()->fontMetrics().horizontalAdvance(text) + TipTextMargin,
                       TipMinWidth, TipMaxWidth),
            TipHeight);
    const QRect key(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint at(key.center().x() - tip->width() / 2, key.top() - tip->height());
    tip->showTip(text, at);
}

void KeyboardPage::hideTooltip() {
    if (CPopTipWnd* tip = main().tipWindow())
        tip->hide();
}

void KeyboardPage::showDevice(int deviceIndex, bool reload) {
    const DeviceRecord* shown =
        deviceToShow(main().catalogue(), deviceIndex, device_, DevTypeKeyboard, reload,
                     QString::fromLatin1(PageSkin), QStringLiteral("tab_keyboard"));
    // When deviceToShow gives no record, the page stays as it was.
    if (!shown)
        return;
    const DeviceRecord& record = *shown;
    // The page draws its own frame: the tab's placeholder title makes no room.
    if (SkinControl* title = host()->findControl(QStringLiteral("lab_KB_title")))
        title->setControlVisible(false);
    Outcome loaded = Outcome::done();
    KeyboardPageModel* document = workspace().keyboardOf(record, &loaded);
    // When the workspace has no document for the record, the page keeps its previous device and
    // model.
    if (!document) {
        showOutcome(Outcome::failure(Status::Invalid, messagekey::Tip, kbpage::JsonWarn,
                                     record.DevName + " names no usable model folder"));
        return;
    }
    // The remembered device state is reset only when the device changes; a reload of the same
    // device keeps it.
    if (device_ != deviceIndex)
        deviceState_ = {};
    device_ = deviceIndex;
    model_ = document;
    attachPanel(model_->panel(), PageCodeKeyboard);
    // The layout comes before the optional reload, and the Fn list and rows are filled after it.
    // The outcome shown is the workspace's first load, or the reload's.
    layOut(model_->folder());
    // Read again on request; the first read happened when the workspace made the document.
    if (reload)
        loaded = model_->load(model_->folder(), record.DevName);
    fillFnFunctions();
    showModel();
    showOutcome(loaded);
}

void KeyboardPage::layOut(const std::filesystem::path& folder) {
    // layOutByPositionSheets reports failure when any of the three sheets is missing.
    const bool missing =
        !layOutByPositionSheets(folder, {MainPositions, KeyPositions, LightPositions});
    // One warning for the whole page; the controls keep the places the skin gives them.
    if (missing)
        showOutcome(
            Outcome::failure(Status::Missing, messagekey::Tip, kbpage::JsonWarn,
                             "a position file of " + folder.string() + " cannot be opened"));
}

void KeyboardPage::fillFnFunctions() {
    auto* list = host()->find<SkinCombo>(QString::fromLatin1(kbpage::FnFunctionList));
    if (!list)
        return;
    // The list is emptied first, so a new language or layout never leaves stale items. Each item's
    // value serves as its name, and the display text is what is shown.
    list->clear();
    for (const KeyFunctionEntry& entry : fnFunctionItems(model_->catalogue()))
        list->addNamedItem(QString::fromStdString(entry.itemValue),
                           QString::fromStdString(entry.displayText));
}

void KeyboardPage::showModel() {
    // Legends are applied before the current Fn key's rows, and the panel is shown last.
    applyRows(model_->legendRows());
    applyRows(model_->showRows(fnKeyIndex()));
    panel()->show();
}

void KeyboardPage::languageChanged() {
    ShellPage::languageChanged();
    // The workspace gave every keyboard document the language's names.
    if (device_ < 0 || !model_)
        return;
    fillFnFunctions();
    showModel();
}

void KeyboardPage::workspaceChanged(const WorkspaceChange& change) {
    DevicePage::workspaceChanged(change);
    if (device_ < 0 || !model_)
        return;
    if (change.topic == WorkspaceTopic::KeyboardLayout) {
        // The documents named their keys again: the legends and the Fn list follow.
        hideTooltip();
        fillFnFunctions();
        showModel();
    }
}

void KeyboardPage::showDocument() {
    fillFnFunctions();
    showModel();
}

void KeyboardPage::deviceConfig(int operation) {
    if (device_ < 0)
        return;
    // Operation 1 reloads the current device and 2 saves its document; any other value does
    // nothing.
    if (operation == 1)
        showDevice(device_, true);
    else if (operation == 2)
        showOutcome(model_->save());
}

void KeyboardPage::storePendingEdits() {
    // The keyboard page holds no unsaved control state; leaving only hides the bubble.
    hideTooltip();
}

void KeyboardPage::apply() {
    hideTooltip();
    applyDocument();
}

Outcome KeyboardPage::saveDocument() {
    return model_->save();
}

HeldFile& KeyboardPage::heldFile() {
    return model_->heldFile();
}

void KeyboardPage::writeDocument() {
    // The page's own device object, with its own report buffer, writing to this keyboard.
    FindDev device(main().backend());
    // A writer is built for each write from a copy of the document, the macro groups and the
    // page's device state, then handed to the shared writeToDevice.
    const std::unique_ptr<KeyboardWriter> writer =
        makeKeyboardWriter(device, model_->applyCopy(), model_->macros().groups, deviceState_);
    writeToDevice(*writer);
}

void KeyboardPage::menuCommand(const QString& item) {
    // Scroll menu items are matched first, then the page's own items; anything else goes to the
    // base page.
    if (const std::optional<int> scroll = scrollCodeOfMenuItem(item.toStdString()))
        knobChosen(*scroll);
    else if (item == QLatin1String("btn_Cfg1"))
        applyRows(model_->selectProfile(0, fnKeyIndex()));
    else if (item == QLatin1String("btn_MarkRed"))
        applyRows(model_->markRows());
    else
        DevicePage::menuCommand(item);
}

Outcome KeyboardPage::importFrom(const std::filesystem::path& file) {
    // Import, export and reset act on the current document, which showDevice set.
    return model_->importFrom(file);
}

Outcome KeyboardPage::exportTo(const std::filesystem::path& file) {
    return model_->exportTo(file);
}

Outcome KeyboardPage::resetDocument() {
    return model_->reset();
}

} // namespace varnix
