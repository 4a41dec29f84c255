// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMsgWnd.h"

#include "app/skin/SkinContainer.h"
#include "app/skin/SkinControl.h"
#include "common/Diagnostics.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace varnix {
namespace {
// The style code that selects the question skin "msg.xml" and a tool window. Any other style gets
// the information skin and a dialog window.
constexpr int QuestionStyle = 1;
const QString WindowTitle = QStringLiteral("msgwnd");
// The click handler compares this with the sender's name after lower-casing it, so it must stay
// lower case.
const QString CloseButton = QStringLiteral("closebtn");
// The action buttons, left to right; a choice of n buttons takes the rightmost n.
const QString ActionButtons[] = {QStringLiteral("extra_btn"), QStringLiteral("cancel_btn"),
                                 QStringLiteral("confirm_btn")};
// Room either side of a button's text beyond what the button itself keeps.
constexpr int ButtonTextMargin = 8;
// A box never grows wider than this share of its screen.
constexpr double MaxScreenShare = 0.9;

// The box is centred on the parent's frame only while the parent is visible. A hidden or absent
// parent leaves the box to centre itself.
void centerOver(SkinWindow& window, QWidget* parent) {
    if (parent && parent->isVisible())
        window.centerOn(parent->frameGeometry());
    else
        window.centerWindow();
}
} // namespace

CMsgWnd::CMsgWnd(int style, QWidget* parent)
    : SkinWindow(parent,
                 (style == QuestionStyle ? Qt::Tool : Qt::Dialog) | Qt::FramelessWindowHint),
      style_(style) {
    // A plain question answers 1 for confirm and 0 for cancel. setChoices clears these entries and
    // puts its own in their place.
    answers_.insert(QStringLiteral("confirm_btn"), 1);
    answers_.insert(QStringLiteral("cancel_btn"), 0);
}

QString CMsgWnd::skinFile() const {
    return style_ == QuestionStyle ? QStringLiteral("msg.xml") : QStringLiteral("msg2.xml");
}

// Only clicks count. "closebtn" answers cancelAnswer_, which stays 0 unless setChoices sets it. A
// click from a name with no entry in answers_ does nothing.
void CMsgWnd::notify(const SkinNotify& message) {
    if (message.type != QLatin1String(notify::Click))
        return;
    const QString name = message.senderName.toLower();
    if (name == CloseButton)
        closeWindow(cancelAnswer_);
    else if (const auto answer = answers_.constFind(name); answer != answers_.constEnd())
        closeWindow(*answer);
}

void CMsgWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeWindow(cancelAnswer_);
        return;
    }
    SkinWindow::keyPressEvent(event);
}

// The close is ignored so that closeWindow alone ends the box. It then gives back the cancel
// answer, just as the close button does.
void CMsgWnd::closeEvent(QCloseEvent* event) {
    event->ignore();
    closeWindow(cancelAnswer_);
}

void CMsgWnd::setTexts(const QString& title, const QString& text, const QString& confirmText,
                       const QString& cancelText) {
    const std::pair<const char*, const QString*> texts[] = {{"MessageTitle", &title},
                                                            {"MessageText", &text},
                                                            {"confirm_btn", &confirmText},
                                                            {"cancel_btn", &cancelText}};
    for (const auto& [name, value] : texts)
        if (!value->isEmpty())
            if (SkinControl* control = findControl(QString::fromLatin1(name)))
                control->setText(*value);
}

bool CMsgWnd::setChoices(const QStringList& buttons, int cancelIndex) {
    const int count = int(buttons.size());
    if (count < 1 || count > MaxChoices)
        return false;
    // All three buttons are checked before any is touched. A skin that lacks one leaves the box
    // unchanged and reports false.
    for (const QString& name : ActionButtons)
        if (!findControl(name))
            return false;
    answers_.clear();
    // For example, two buttons give first = 1. "extra_btn" is hidden, "cancel_btn" shows
    // buttons[0] and answers 0, and "confirm_btn" shows buttons[1] and answers 1.
    const int first = MaxChoices - count;
    for (int slot = 0; slot < MaxChoices; ++slot) {
        SkinControl* button = findControl(ActionButtons[slot]);
        button->setControlVisible(slot >= first);
        if (slot < first)
            continue;
        button->setText(buttons[slot - first]);
        answers_.insert(ActionButtons[slot], slot - first);
    }
    cancelAnswer_ = cancelIndex;
    return true;
}

// With an empty function, a timer started earlier keeps running. Its check does nothing, though,
// because stillValid_ is empty.
void CMsgWnd::watchValidity(std::function<bool()> stillValid) {
    stillValid_ = std::move(stillValid);
    if (!stillValid_)
        return;
    // The timer and its connection are made once. Later calls only restart it, so connections
    // never stack up.
    if (!validityTimer_) {
        validityTimer_ = new QTimer(this);
        connect(validityTimer_, &QTimer::timeout, this, [this] {
            // The visibility test means a tick before the box is up cannot close it.
            if (isVisible() && stillValid_ && !stillValid_()) {
                validityTimer_->stop();
                closeWindow(Withdrawn);
            }
        });
    }
    validityTimer_->start(ValidityCheckMs);
}

void CMsgWnd::showEvent(QShowEvent* event) {
    SkinWindow::showEvent(event);
    SkinContainer* row = nullptr;
    for (const QString& name : ActionButtons) {
        SkinControl* button = findControl(name);
        if (!button || !button->isControlVisible())
            continue;
        // A button is widened only when the skin gives it a fixed width that its text cannot fit.
        // For example, text 70 wide needs 86, which replaces a fixed 80.
        const int wanted = button->estimateSize().width() + 2 * ButtonTextMargin;
        if (button->fixedWidth() > 0 && wanted > button->fixedWidth())
            button->setFixedControlWidth(wanted);
        // The row measured below is the container of the rightmost visible button.
        row = button->parentContainer();
    }
    if (!row)
        return;
    // lacking is how much wider the row wants to be than it is now. When it already fits, only the
    // row's layout is redone for the widened buttons.
    const int lacking = row->estimateSize().width() - row->widget()->width();
    if (lacking <= 0) {
        row->relayout();
        return;
    }
    // For example, a box 400 wide lacking 60 wants 460. On a screen with 480 available the cap is
    // 432, so the box grows by 32 and moves 16 left to keep its centre.
    int widest = width() + lacking;
    if (const QScreen* display = screen())
        widest = std::min(widest, int(display->availableGeometry().width() * MaxScreenShare));
    // The clamp at 0 keeps a box already wider than the cap from shrinking or shifting.
    const int grown = std::max(0, widest - width());
    move(x() - grown / 2, y());
    resize(width() + grown, height());
}

int CMsgWnd::runModal(CMsgWnd& box, QWidget* parent, const std::function<bool()>& stillValid) {
    // A condition that is false before showing returns Withdrawn and shows nothing. Otherwise
    // watching starts before the modal loop.
    if (stillValid && !stillValid())
        return Withdrawn;
    box.watchValidity(stillValid);
    centerOver(box, parent);
    return box.showModal();
}

int CMsgWnd::MessageBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                const QString& confirmText, const QString& cancelText,
                                std::function<bool()> stillValid) {
    CMsgWnd box(QuestionStyle, parent);
    // A skin that fails to load answers 0, the same as cancel.
    if (!box.create(WindowTitle))
        return 0;
    box.setTexts(title, text, confirmText, cancelText);
    return runModal(box, parent, stillValid);
}

int CMsgWnd::MessageBoxChoice(QWidget* parent, const QString& title, const QString& text,
                              const QStringList& buttons, int cancelIndex,
                              std::function<bool()> stillValid) {
    CMsgWnd box(QuestionStyle, parent);
    // A box that cannot be built or laid out answers cancelIndex, the same as a close.
    if (!box.create(WindowTitle))
        return cancelIndex;
    box.setTexts(title, text, QString(), QString());
    if (!box.setChoices(buttons, cancelIndex)) {
        debugOutput("message box: a choice of " + std::to_string(buttons.size()) +
                    " buttons cannot be shown");
        return cancelIndex;
    }
    return runModal(box, parent, stillValid);
}

void CMsgWnd::MessageBoxInfo(QWidget* parent, const QString& title, const QString& text,
                             const QString& buttonText) {
    // The box is made on the heap and deletes itself on close, because the call returns while the
    // box stays up. Only a failed create deletes it here.
    auto* box = new CMsgWnd(0, parent);
    box->setDeleteOnClose(true);
    if (!box->create(WindowTitle)) {
        delete box;
        return;
    }
    // The information box's one button is "cancel_btn"; "confirm_btn" stays as in the skin.
    box->setTexts(title, text, QString(), buttonText);
    centerOver(*box, parent);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace varnix
