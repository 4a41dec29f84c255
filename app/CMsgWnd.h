// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message box: a question with two buttons, a choice among up to three, or an
// information with one.
#pragma once

#include "app/skin/SkinWindow.h"

#include <QHash>
#include <QStringList>
#include <functional>

class QTimer;

namespace varnix {

class CMsgWnd : public SkinWindow {
    Q_OBJECT
public:
    // What a box answers when it closed by itself because what it asked no longer holds.
    static constexpr int Withdrawn = -1;
    // How often an open box asks whether it still holds.
    static constexpr int ValidityCheckMs = 250;
    // The most buttons a choice has.
    static constexpr int MaxChoices = 3;

    // style 1: question ("msg.xml"); otherwise information ("msg2.xml").
    explicit CMsgWnd(int style, QWidget* parent = nullptr);
    QString skinFile() const override;
    QString windowClassName() const override { return QStringLiteral("MsgWnd"); }
    void notify(const SkinNotify& message) override;

    // Writes each non-empty text into its control; empty texts keep the skin's.
    void setTexts(const QString& title, const QString& text, const QString& confirmText,
                  const QString& cancelText);
    // Turns the question into a choice: the buttons' texts left to right on the rightmost of
    // "extra_btn", "cancel_btn" and "confirm_btn" (the unused ones hidden), each answering its
    // index; "closebtn", Escape and a close answer `cancelIndex`. False for no buttons or more
    // than MaxChoices.
    bool setChoices(const QStringList& buttons, int cancelIndex);
    // Asks `stillValid` every ValidityCheckMs while the box is up and closes it with Withdrawn
    // once it is false.
    void watchValidity(std::function<bool()> stillValid);

    // Modal question: 1 when "confirm_btn" closed it, 0 for "cancel_btn", "closebtn", Escape or a
    // close, Withdrawn when `stillValid` turned false meanwhile (never shown when it is false
    // from the start).
    static int MessageBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                  const QString& confirmText, const QString& cancelText,
                                  std::function<bool()> stillValid = {});
    // Modal choice (see setChoices): the index of the button pressed, `cancelIndex` for
    // "closebtn", Escape or a close, Withdrawn as for a question; `cancelIndex` without showing
    // anything for no buttons or too many.
    static int MessageBoxChoice(QWidget* parent, const QString& title, const QString& text,
                                const QStringList& buttons, int cancelIndex,
                                std::function<bool()> stillValid = {});
    // Modeless information; returns at once.
    static void MessageBoxInfo(QWidget* parent, const QString& title, const QString& text,
                               const QString& buttonText);

protected:
    // Escape answers as the cancel button does.
    void keyPressEvent(QKeyEvent* event) override;
    // A close by the window manager, too.
    void closeEvent(QCloseEvent* event) override;
    // Widens the buttons whose text does not fit, and the box (about its centre) when its
    // buttons need more room: the controls have their places only once the box is shown.
    void showEvent(QShowEvent* event) override;

private:
    static int runModal(CMsgWnd& box, QWidget* parent, const std::function<bool()>& stillValid);

    int style_;
    // The answer of each button (names in lower case), and of closing without one.
    QHash<QString, int> answers_;
    int cancelAnswer_ = 0;
    std::function<bool()> stillValid_;
    QTimer* validityTimer_ = nullptr;
};

} // namespace varnix
