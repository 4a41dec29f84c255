// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeldFileQuestion.h"

#include "common/Diagnostics.h"
#include "common/HeldFile.h"

namespace varnix {

namespace {

// Indices of the two buttons in the order they are passed to PopupService::choice; LeaveIt is also
// the default, and any answer but ReplaceIt leaves the file.
enum Answer { LeaveIt = 0, ReplaceIt = 1 };

} // namespace

QString heldFileQuestion(const PopupService::TextLookup& text, const HeldFile& file) {
    // No recorded problem gives an empty question.
    if (!file.problem())
        return {};
    // The box names the file and the kind of problem; the reader's own words, often long and
    // technical, go to the debug channel.
    const FileProblem& problem = *file.problem();
    debugOutput(problem.file.string() + ": " + problem.reason + "\n");
    // Permission problems and all other problems use two different language keys.
    const QString reason =
        text(QString::fromLatin1(problem.permission ? "File_NoPermission" : "File_Damaged"));
    return text(QString::fromLatin1(messagekey::FileUnreadable))
        .arg(QString::fromStdString(problem.file.filename().string()), reason);
}

HeldFileAnswer askAboutHeldFile(QWidget* parent, const PopupService::TextLookup& text,
                                HeldFile& file) {
    // A file that is not held needs no question, so callers go on writing as they would after a
    // replace.
    if (!file.held())
        return HeldFileAnswer::Replaced;
    const int answer = PopupService::choice(
        parent, text(QStringLiteral("Tip")), heldFileQuestion(text, file),
        {text(QStringLiteral("File_Leave")), text(QStringLiteral("File_Replace"))}, LeaveIt);
    if (answer != ReplaceIt)
        return HeldFileAnswer::Left;
    const Outcome aside = file.setAside();
    // A failed move is reported twice, to the debug channel and in a box, and Failed tells the
    // caller not to write over the file.
    if (!aside) {
        debugOutput(aside.detail + "\n");
        PopupService::showOutcome(parent, aside, text, true);
        return HeldFileAnswer::Failed;
    }
    // On success the detail is shown to the user as the kept file's name; an empty detail shows no
    // box.
    if (!aside.detail.empty())
        PopupService::information(
            parent, text(QStringLiteral("Tip")),
            text(QStringLiteral("File_KeptAs")).arg(QString::fromStdString(aside.detail)),
            text(QStringLiteral("MessageOK")));
    return HeldFileAnswer::Replaced;
}

} // namespace varnix
