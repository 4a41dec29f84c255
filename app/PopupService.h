// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every message box and question is shown; tests install a responder instead.
#pragma once

#include "common/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace varnix {

enum class PopupKind {
    Question,     // modal, two buttons; answers 1 (confirm) or 0
    Choice,       // modal, one to three buttons; answers the index of the button pressed
    Information,  // modeless, one button
    PlainMessage, // plain system-style box with an OK button and no caption
};

struct PopupRequest {
    PopupKind kind = PopupKind::Information;
    QString title;
    QString text;
    QString confirmText;
    QString cancelText; // the one button of an information box
    // A choice: the button texts left to right (the last is the highlighted one), and the answer
    // of the close button, of Escape and of a close by the window manager.
    QStringList buttons = {};
    int cancelIndex = 0;
    // A question or choice that may stop making sense while it is open (null: it always does).
    // It is asked before the box opens and every CMsgWnd::ValidityCheckMs while it is open; once
    // it is false the box closes by itself and answers PopupService::Withdrawn. A responder may
    // call it to play the box's part.
    std::function<bool()> stillValid = {};
};

class PopupService {
public:
    // While a responder is set, popups are not shown: it receives each request and its return
    // value is the answer of a question.
    using Responder = std::function<int(const PopupRequest&)>;
    static void setResponder(Responder responder);
    static bool hasResponder();

    // What a question or choice answers when it was withdrawn: its stillValid was false before
    // it opened or turned false while it was open. Neither 0, 1 nor a button index.
    static constexpr int Withdrawn = -1;

    // The question box; returns 1 when confirmed, 0 otherwise. Empty texts keep the skin's.
    static int question(QWidget* parent, const QString& title, const QString& text,
                        const QString& confirmText = QString(),
                        const QString& cancelText = QString());
    // The same question, withdrawn (answering Withdrawn) once `stillValid` is false.
    static int question(QWidget* parent, const QString& title, const QString& text,
                        const QString& confirmText, const QString& cancelText,
                        std::function<bool()> stillValid);
    // A question with one to three answers, the button texts left to right (put the main answer
    // last: it is the highlighted button). Returns the index of the button pressed; `cancelIndex`
    // for the close button, Escape or a close; Withdrawn as for a question. No buttons or more
    // than three answer `cancelIndex` without a box.
    static int choice(QWidget* parent, const QString& title, const QString& text,
                      const QStringList& buttons, int cancelIndex,
                      std::function<bool()> stillValid = {});
    // The information box; returns at once.
    static void information(QWidget* parent, const QString& title, const QString& text,
                            const QString& buttonText = QString());
    // A modal message with no caption and one "OK" button.
    static void plainMessage(QWidget* parent, const QString& text);

    // The language text of a key (the key itself when the texts lack it).
    using TextLookup = std::function<QString(const QString& key)>;
    // Shows what a core outcome tells the user, when it tells anything: an information box with
    // the texts of its title and message keys and an OK button ("MessageOK"); with `withDetail`
    // the outcome's detail follows the message on its own line. Returns whether a box was shown.
    static bool showOutcome(QWidget* parent, const Outcome& outcome, const TextLookup& text,
                            bool withDetail = false);
};

} // namespace varnix
