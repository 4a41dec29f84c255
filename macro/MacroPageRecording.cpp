// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page's recording: the record box, the keys as they come, and the end of a recording
// by the box, the stop chord, the limit, or leaving the page.
#include "app/CMainWnd.h"
#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinWindow.h"
#include "macro/MacroPage.h"
#include "macro/MacroPageInput.h"

namespace varnix {
namespace {

const QString RecordBoxName = QStringLiteral("btn_Macro_Record");
const QString RecordHintName = QStringLiteral("lab_Macro_RecordHint");

} // namespace

SkinControl* MacroPage::recordBox() const {
    return host() ? host()->findControl(RecordBoxName) : nullptr;
}

void MacroPage::syncRecordBox() {
    auto* box = dynamic_cast<SkinCheckBox*>(recordBox());
    if (!box)
        return;
    // Inside its click the box toggles itself afterwards: set the opposite.
    const bool checked = recorder_.isRecording();
    box->setCheck(recordClick_ ? !checked : checked, false);
    if (SkinControl* hint = host()->findControl(RecordHintName))
        hint->setControlVisible(checked);
}

void MacroPage::toggleRecording() {
    recordClick_ = true;
    if (recorder_.isRecording()) {
        endRecording(false);
    } else {
        const Outcome allowed = model().checkRecord();
        if (allowed)
            beginRecording();
        else
            showOutcome(allowed);
    }
    syncRecordBox();
    recordClick_ = false;
}

void MacroPage::beginRecording() {
    if (recorder_.startRecording(model().recorderSelection()) !=
        MacroRecorder::StartOutcome::Started)
        return;
    if (items_) {
        pendingCells_.clear(); // recorded items take the list's place
        spareRows_ += items_->takeRows(0);
    }
    applyRows({{MacroStore::OptionCycleTimes, viewattr::Selected, "true"},
               {"Edit_Macro_Time", viewattr::Text, "1"},
               {"Edit_Macro_Time", viewattr::Enabled, "true"}});
    // The hidden focus sink takes the keys, so that no field or button acts on them.
    SkinControl* sink = host()->findControl(QStringLiteral("btn_Macro_Temp"));
    QWidget* receiver = sink ? sink->widget() : pageWidget();
    receiver->setFocus();
    capture_.start(
        receiver,
        [this](const CapturedKey& key) { recordEvent(key.scanCode, key.pressed, key.lateMs); },
        [this] {
            // The window was hidden or the receiver went away: keep what was recorded.
            if (recorder_.isRecording())
                endRecording(false);
        });
    if (auto* input = static_cast<MacroPageInput*>(input_.get()))
        input->setRecording(true);
    syncRecordBox();
}

void MacroPage::recordEvent(int scanCode, bool pressed, int lateMs) {
    if (!recorder_.isRecording())
        return;
    const std::string name = recorder_.RecordKeyEvent(
        scanCode, pressed ? MacroRecorder::KeyDown : MacroRecorder::KeyUp, lateMs);
    if (name == MacroRecorder::kStopResult) {
        endRecording(false);
        // The keyboard user who stopped it goes on from the record box.
        if (SkinControl* box = recordBox())
            box->widget()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (name == MacroRecorder::kOverResult) {
        endRecording(true);
        showOutcome(Outcome::notice(macropage::Tip, macropage::RecordWarn));
        return;
    }
    if (name == MacroRecorder::kErrorResult || !items_)
        return;
    const std::vector<RecordedItem> recorded = recorder_.items();
    const RecordedItem& last = recorded.back();
    const MacroListRow cells =
        macroListRow({last.value, name, last.status, last.delay}, MacroItemType::Keyboard);
    if (SkinControl* row = makeItemRow(cells)) {
        items_->add(row);
        items_->selectItem(items_->count() - 1, false);
    }
    // The row before now shows the time until this event.
    if (recorded.size() >= 2 && items_->count() >= 2)
        if (auto* before = dynamic_cast<SkinContainer*>(items_->itemAt(items_->count() - 2)))
            if (SkinControl* delay = before->findSubControl(QStringLiteral("delay")))
                delay->setText(
                    QString::fromStdString(delayText(recorded[recorded.size() - 2].delay)));
}

void MacroPage::endRecording(bool byLimit) {
    if (!recorder_.isRecording())
        return;
    // A release still held back (to tell it from auto-repeat) belongs to the recording.
    capture_.flush();
    if (!recorder_.isRecording())
        return; // that release reached the limit, which ended the recording
    const RecordingResult result = recorder_.stopRecording(byLimit);
    capture_.stop();
    if (auto* input = static_cast<MacroPageInput*>(input_.get()))
        input->setRecording(false);
    showOutcome(model().finishRecording(result));
    if (built_) {
        applyRows(model().repeatRows());
        rebuildItemList();
        syncRecordBox();
    }
}

void MacroPage::stopRecording() {
    endRecording(false);
}

} // namespace varnix
