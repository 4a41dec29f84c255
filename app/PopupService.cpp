// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PopupService.h"

#include "app/CMsgWnd.h"

namespace varnix {
namespace {
// All calls share one function-local responder, created on first use; empty until setResponder.
PopupService::Responder& responder() {
    static PopupService::Responder current;
    return current;
}
} // namespace

void PopupService::setResponder(Responder answer) {
    responder() = std::move(answer);
}

bool PopupService::hasResponder() {
    return static_cast<bool>(responder());
}

// A CMsgWnd answer is passed on unchanged, so both Withdrawn values must be equal.
static_assert(PopupService::Withdrawn == CMsgWnd::Withdrawn);

int PopupService::question(QWidget* parent, const QString& title, const QString& text,
                           const QString& confirmText, const QString& cancelText) {
    // An empty stillValid never withdraws the question.
    return question(parent, title, text, confirmText, cancelText, {});
}

int PopupService::question(QWidget* parent, const QString& title, const QString& text,
                           const QString& confirmText, const QString& cancelText,
                           std::function<bool()> stillValid) {
    // With a responder, stillValid is checked once before the hand-over. After that, whether it is
    // called again is up to the responder, whose return value is the answer.
    if (responder()) {
        if (stillValid && !stillValid())
            return Withdrawn;
        return responder()(
            {PopupKind::Question, title, text, confirmText, cancelText, {}, 0, stillValid});
    }
    return CMsgWnd::MessageBoxQuestion(parent, title, text, confirmText, cancelText,
                                       std::move(stillValid));
}

int PopupService::choice(QWidget* parent, const QString& title, const QString& text,
                         const QStringList& buttons, int cancelIndex,
                         std::function<bool()> stillValid) {
    if (responder()) {
        // This check runs only on the responder path, and before the stillValid check: an empty
        // list or more than MaxChoices buttons answers cancelIndex even when the choice would be
        // withdrawn.
        if (buttons.isEmpty() || buttons.size() > CMsgWnd::MaxChoices)
            return cancelIndex;
        if (stillValid && !stillValid())
            return Withdrawn;
        return responder()({PopupKind::Choice, title, text, QString(), QString(), buttons,
                            cancelIndex, stillValid});
    }
    return CMsgWnd::MessageBoxChoice(parent, title, text, buttons, cancelIndex,
                                     std::move(stillValid));
}

void PopupService::information(QWidget* parent, const QString& title, const QString& text,
                               const QString& buttonText) {
    if (responder()) {
        // The responder's return value is ignored: an information box has no answer.
        responder()({PopupKind::Information, title, text, QString(), buttonText});
        return;
    }
    CMsgWnd::MessageBoxInfo(parent, title, text, buttonText);
}

bool PopupService::showOutcome(QWidget* parent, const Outcome& outcome, const TextLookup& text,
                               bool withDetail) {
    if (!outcome.hasMessage())
        return false;
    auto lookup = [&](const std::string& key) {
        const QString id = QString::fromStdString(key);
        // Without a lookup function the keys themselves are shown.
        return text ? text(id) : id;
    };
    QString body = lookup(outcome.messageKey);
    // The detail goes on its own line: a message "Saved" with detail "x.ini" shows as
    // "Saved\nx.ini".
    if (withDetail && !outcome.detail.empty())
        body += QLatin1Char('\n') + QString::fromStdString(outcome.detail);
    information(parent, lookup(outcome.titleKey), body, lookup("MessageOK"));
    return true;
}

void PopupService::plainMessage(QWidget* parent, const QString& text) {
    if (responder()) {
        // The responder gets an empty title.
        responder()({PopupKind::PlainMessage, QString(), text, QString(), QString()});
        return;
    }
    // The program's own box, in the window's look, with a blank caption (an empty one would keep
    // the skin's) and one "OK".
    CMsgWnd::MessageBoxChoice(parent, QStringLiteral(" "), text, {QStringLiteral("OK")}, 0);
}

} // namespace varnix
