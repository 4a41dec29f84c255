// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/CPopMacroSetWnd.h"

#include "app/LanguageFile.h"
#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinEdit.h"
#include "common/Diagnostics.h"
#include "common/WindowMessage.h"
#include "macro/KeyNames.h"
#include "macro/ScanCodes.h"

#include <QKeyEvent>

namespace varnix {
namespace {

// These are object names of controls in popmacroset.xml. find and findControl look controls up by
// them, so they must match the skin file.
const QString TitleName = QStringLiteral("lab_Motify_Title");
const QString TypeName = QStringLiteral("btn_Modify_ListKeyType");
const QString MouseName = QStringLiteral("btn_Modify_MouseType");
const QString DirectionName = QStringLiteral("btn_Motify_XYType");
const QString XBoxName = QStringLiteral("chk_Motify_XDirect");
const QString YBoxName = QStringLiteral("chk_Motify_YDirect");
const QString DistancesName = QStringLiteral("Layout_Motify_XYValue");
const QString XName = QStringLiteral("edit_Motify_Xvalue");
const QString YName = QStringLiteral("edit_Motify_Yvalue");
const QString KeyName = QStringLiteral("chk_Modify_KeyboardValue");
const QString KeyHintName = QStringLiteral("lab_Motify_KeyHint");
const QString StatusTextName = QStringLiteral("lab_Motify_StatusText");
const QString StatusName = QStringLiteral("btn_Motify_Status");
const QString DelayName = QStringLiteral("edit_Motify_Delay");
const QString ApplyName = QStringLiteral("btn_Motify_Apply");
const QString CancelName = QStringLiteral("btn_Motify_Cancel");
const QString FocusSinkName = QStringLiteral("btn_Motify_Temp");
const QString ValueCaptionName = QStringLiteral("lab_Motify_Value");

// There is one responder for the whole process, and it stays until setResponder replaces it. While
// it is set, Open creates no window.
CPopMacroSetWnd::Responder& responder() {
    static CPopMacroSetWnd::Responder current;
    return current;
}

// Points to the popup whose modal loop is running. Open sets and clears it around showModal, and
// the destructor clears it only when it points at that popup.
CPopMacroSetWnd*& shownPopup() {
    static CPopMacroSetWnd* popup = nullptr;
    return popup;
}

// With an item, the mode goes in wParam and the item's address in lParam. With no item,
// WM_MacroItemCancel is sent with zeros. A null main window receives nothing.
void sendResult(SkinWindow* mainWindow, int mode, const std::optional<MacroItemView>& item) {
    if (!mainWindow)
        return;
    if (item)
        mainWindow->sendMessage(WM_MacroItemClosed, mode, reinterpret_cast<qintptr>(&*item));
    else
        mainWindow->sendMessage(WM_MacroItemCancel, 0, 0);
}

} // namespace

// mainWindow_ is a QPointer, so a main window destroyed while the popup is open reads as null, and
// sendResult then sends nothing.
CPopMacroSetWnd::CPopMacroSetWnd(const MacroItemRequest& request, SkinWindow* mainWindow,
                                 const LanguageFile* language, QWidget* pageWindow)
    : SkinWindow(pageWindow, Qt::Tool | Qt::FramelessWindowHint), request_(request),
      mainWindow_(mainWindow), language_(language) {
    // Makes queryControlText resolve the skin's text ids. ApplicationModal blocks input to the
    // other windows while the popup is open.
    manager().setTextProvider(this);
    setWindowModality(Qt::ApplicationModal);
}

// The check keeps the destruction of some other popup from clearing the pointer to the one shown.
CPopMacroSetWnd::~CPopMacroSetWnd() {
    if (shownPopup() == this)
        shownPopup() = nullptr;
}

// The id is looked up in MacroPopUI first, then in OthersUI, and the first hit wins. With no
// language file, or no hit, nothing is returned and the skin's own text stays.
std::optional<QString> CPopMacroSetWnd::queryControlText(const QString& textId) {
    if (!language_)
        return std::nullopt;
    const std::string id = textId.toStdString();
    for (std::string_view section : {languagefile::MacroPopUI, languagefile::OthersUI})
        if (auto text = language_->text(section, id))
            return QString::fromStdString(*text);
    return std::nullopt;
}

// WindowInit fills the controls from the request. Every other message is dispatched by its type
// and sender name.
void CPopMacroSetWnd::notify(const SkinNotify& message) {
    const QString& type = message.type;
    const QString& sender = message.senderName;
    if (type == QLatin1String(notify::WindowInit)) {
        showItem();
        return;
    }
    // Any other click, choice or focus change ends a key capture first.
    const bool keyFieldClick = type == QLatin1String(notify::Click) && sender == KeyName;
    if (!keyFieldClick &&
        (type == QLatin1String(notify::Click) || type == QLatin1String(notify::ItemSelect) ||
         type == QLatin1String(notify::SetFocus)))
        setCapture(false);
    if (keyFieldClick) {
        // A click on the key field toggles listening: it arms when the field is idle and stops
        // when the field listens.
        const bool arm = !capture_.active();
        setCapture(arm);
        // The box toggles itself after this click: leave it at the opposite, so that it lands
        // on what the field does.
        if (auto* box = find<SkinCheckBox>(KeyName))
            box->setCheck(!arm, false);
    } else if (type == QLatin1String(notify::Click) && sender == ApplyName) {
        apply();
    } else if (type == QLatin1String(notify::Click) && sender == CancelName) {
        cancel();
    } else if (type == QLatin1String(notify::ItemSelect) && sender == DirectionName) {
        // Only entries 0..3 update the X and Y boxes; any other index leaves them as they are.
        if (message.wParam >= 0 && message.wParam <= 3)
            showDirection(int(message.wParam));
    } else if (type == QLatin1String(notify::ItemSelect) && sender == TypeName) {
        showTypeControls(int(message.wParam));
    } else if (type == QLatin1String(notify::TextChanged) && sender == DelayName) {
        // delayFieldText normalises the typed delay. The field is written back only when the
        // result differs, so valid text stays as typed.
        if (auto* delay = find<SkinEdit>(DelayName)) {
            const std::string typed = delay->text().toStdString();
            const std::string shown = macroitem::delayFieldText(typed);
            if (shown != typed)
                delay->setText(QString::fromStdString(shown));
        }
    } else if (type == QLatin1String(notify::Return) && sender == DelayName) {
        // Enter in the delay field moves the focus off the field to the sink control.
        if (SkinControl* sink = findControl(FocusSinkName))
            sink->widget()->setFocus();
    }
}

// Fills every control from the request's item. Direction and type visibility are applied last, so
// the controls shown match the selected type.
void CPopMacroSetWnd::showItem() {
    const macroitem::Fields fields = macroitem::fieldsOf(request_.item);
    if (SkinControl* title = findControl(TitleName)) {
        // EditItem gets the edit title and any other mode gets the insert title. The English text
        // stands when the language has no entry for the id.
        const bool edit = request_.mode == macropage::EditItem;
        title->setTextId(edit ? QStringLiteral("Motify_Edit") : QStringLiteral("Motify_Insert"));
        title->setText(edit ? QStringLiteral("Edit item") : QStringLiteral("Insert item"));
        title->reloadText();
    }
    keyValue_ = request_.item.value;
    keyText_ = QString::fromStdString(request_.item.text);
    // The item's usage value is turned into a scan code so that a later keyboard layout change can
    // rename the key.
    scanCode_ = usageToScanCode(int(request_.item.value));
    if (auto* typeList = find<SkinCombo>(TypeName))
        typeList->selectItem(fields.type);
    if (auto* mouse = find<SkinCombo>(MouseName))
        mouse->selectItem(fields.mouseEntry);
    if (auto* direction = find<SkinCombo>(DirectionName))
        direction->selectItem(fields.directionEntry);
    if (SkinControl* key = findControl(KeyName))
        key->setText(keyText_);
    if (auto* x = find<SkinEdit>(XName))
        x->setText(QString::fromStdString(fields.x));
    if (auto* y = find<SkinEdit>(YName))
        y->setText(QString::fromStdString(fields.y));
    if (auto* status = find<SkinCheckBox>(StatusName))
        status->setCheck(fields.release, false);
    if (auto* delay = find<SkinEdit>(DelayName))
        delay->setText(QString::fromStdString(fields.delay));
    showDirection(fields.directionEntry);
    showTypeControls(fields.type);
}

// Mouse and move are matched explicitly, and any other type index counts as a key. The key hint
// shows only for a key while the field listens.
void CPopMacroSetWnd::showTypeControls(int type) {
    const bool mouse = type == macroitem::TypeMouse;
    const bool move = type == macroitem::TypeMove;
    const bool key = !mouse && !move;
    auto show = [this](const QString& name, bool visible) {
        if (SkinControl* control = findControl(name))
            control->setControlVisible(visible);
    };
    show(MouseName, mouse);
    show(KeyName, key);
    show(DirectionName, move);
    show(XBoxName, move);
    show(YBoxName, move);
    show(DistancesName, move);
    show(StatusTextName, !move);
    show(StatusName, !move);
    show(KeyHintName, key && capture_.active());
    if (SkinControl* caption = findControl(ValueCaptionName)) {
        caption->setTextId(mouse  ? QStringLiteral("Motify_ValueMouse")
                           : move ? QStringLiteral("Motify_ValueMove")
                                  : QStringLiteral("Motify_Value"));
        caption->setText(mouse  ? QStringLiteral("Button")
                         : move ? QStringLiteral("Direction")
                                : QStringLiteral("Key"));
        caption->reloadText();
    }
}

// directionBoxes maps the entry to the X and Y check states; a box that is not found is skipped.
void CPopMacroSetWnd::showDirection(int entry) {
    const auto [x, y] = macroitem::directionBoxes(entry);
    if (auto* box = find<SkinCheckBox>(XBoxName))
        box->setCheck(x, false);
    if (auto* box = find<SkinCheckBox>(YBoxName))
        box->setCheck(y, false);
}

// Capture stops when it is turned off or when the key field is not found. showArmed runs in both
// cases, so the check and the hint follow the result.
void CPopMacroSetWnd::setCapture(bool on) {
    auto* field = find<SkinCheckBox>(KeyName);
    if (on && field) {
        // The field takes one key and stops listening; the focus stays on it.
        capture_.start(
            field->widget(), [this](const CapturedKey& key) { keyCaptured(key); },
            [this] { showArmed(); }, KeyCapture::Mode::OneKey);
    } else {
        capture_.stop();
    }
    showArmed();
}

void CPopMacroSetWnd::showArmed() {
    const bool armed = capture_.active();
    if (auto* field = find<SkinCheckBox>(KeyName))
        field->setCheck(armed, false);
    if (SkinControl* hint = findControl(KeyHintName))
        hint->setControlVisible(armed);
}

// Only a press changes the key: its scan code, its usage value and its name in the current layout.
// A release only refreshes the check and the hint.
void CPopMacroSetWnd::keyCaptured(const CapturedKey& key) {
    if (key.pressed) {
        scanCode_ = key.scanCode;
        keyValue_ = ScanCodeToUsage(key.scanCode);
        keyText_ = QString::fromStdString(KeyNameForScanCode(key.scanCode));
        if (SkinControl* field = findControl(KeyName))
            field->setText(keyText_);
    }
    showArmed();
}

// Reads the controls as they stand now. A control that is not found leaves that field at its
// default, and the key comes from the members, not from the field's text.
macroitem::Fields CPopMacroSetWnd::fields() const {
    macroitem::Fields fields;
    if (auto* typeList = find<SkinCombo>(TypeName))
        fields.type = typeList->currentIndex();
    if (auto* mouse = find<SkinCombo>(MouseName))
        fields.mouseEntry = mouse->currentIndex();
    if (auto* direction = find<SkinCombo>(DirectionName))
        fields.directionEntry = direction->currentIndex();
    if (auto* x = find<SkinEdit>(XName))
        fields.x = x->text().toStdString();
    if (auto* y = find<SkinEdit>(YName))
        fields.y = y->text().toStdString();
    if (auto* status = find<SkinCheckBox>(StatusName))
        fields.release = status->getCheck();
    if (auto* delay = find<SkinEdit>(DelayName))
        fields.delay = delay->text().toStdString();
    fields.keyValue = keyValue_;
    fields.keyText = keyText_.toStdString();
    return fields;
}

MacroItemView CPopMacroSetWnd::currentItem() const {
    return macroitem::itemOf(fields());
}

// Capture stops first, so no captured key can change the item after it is read. answered_ tells
// Open that the result has already been sent.
void CPopMacroSetWnd::apply() {
    setCapture(false);
    chosen_ = currentItem();
    answered_ = true;
    sendResult(mainWindow_, request_.mode, chosen_);
    closeWindow(1);
}

// The cancel is sent only when nothing was sent yet, so a cancel after apply, or a second cancel,
// sends no further message.
void CPopMacroSetWnd::cancel() {
    setCapture(false);
    chosen_.reset();
    if (!answered_) {
        answered_ = true;
        sendResult(mainWindow_, request_.mode, std::nullopt);
    }
    closeWindow(0);
}

void CPopMacroSetWnd::keyPressEvent(QKeyEvent* event) {
    // Escape cancels (while the key field listens it is a key to take and never arrives here).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancel();
        return;
    }
    SkinWindow::keyPressEvent(event);
}

// Only a keyboard item with a scan code is renamed. Mouse and move items, and a key with
// kNoScanCode, keep their text, and the event always goes on to SkinWindow.
bool CPopMacroSetWnd::event(QEvent* event) {
    if (event->type() == QEvent::KeyboardLayoutChange && scanCode_ != kNoScanCode &&
        fields().type == macroitem::TypeKeyboard) {
        keyText_ = QString::fromStdString(KeyNameForScanCode(scanCode_));
        if (SkinControl* field = findControl(KeyName))
            field->setText(keyText_);
    }
    return SkinWindow::event(event);
}

void CPopMacroSetWnd::setResponder(Responder answer) {
    responder() = std::move(answer);
}

CPopMacroSetWnd* CPopMacroSetWnd::shown() {
    return shownPopup();
}

std::optional<MacroItemView> CPopMacroSetWnd::Open(QWidget* pageWindow, SkinWindow* mainWindow,
                                                   const MacroItemView& item, int mode,
                                                   const LanguageFile* language) {
    const MacroItemRequest request{item, mode};
    // A responder that answers nothing causes WM_MacroItemCancel to be sent. Any item it returns
    // is sent with the request's mode.
    if (responder()) {
        const std::optional<MacroItemView> answer = responder()(request);
        sendResult(mainWindow, mode, answer);
        return answer;
    }
    // The popup lives on this stack frame. shownPopup is cleared after showModal returns, before
    // the popup is destroyed.
    CPopMacroSetWnd popup(request, mainWindow, language, pageWindow);
    // When the skin fails to build, the error is logged and nothing is returned; no message
    // reaches the main window.
    if (!popup.create(QString::fromLatin1(Title))) {
        debugOutput("popmacroset.xml: " + popup.skinError().toStdString() + "\n");
        return std::nullopt;
    }
    popup.setWindowTitle(QString::fromLatin1(Title));
    // Centred over the page's frame when there is a page, otherwise centred on its own.
    if (pageWindow)
        popup.centerOn(pageWindow->frameGeometry());
    else
        popup.centerWindow();
    shownPopup() = &popup;
    popup.showModal();
    shownPopup() = nullptr;
    // Closed by the window manager: a cancel.
    if (!popup.answered_) {
        popup.answered_ = true;
        sendResult(mainWindow, mode, std::nullopt);
    }
    // Holds an item only when apply ran, since cancel resets it.
    return popup.chosen_;
}

} // namespace varnix
