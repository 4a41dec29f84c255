// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroRecorder.h"

#include "macro/KeyNames.h"
#include "macro/MacroStore.h"
#include "macro/ScanCodes.h"

#include <algorithm>

namespace varnix {

namespace {

// Plain and system key-down messages both count as presses; with isKeyUp this lets RecordKeyEvent
// answer "Error" for any other message.
bool isKeyDown(int message) {
    return message == MacroRecorder::KeyDown || message == MacroRecorder::SystemKeyDown;
}

bool isKeyUp(int message) {
    return message == MacroRecorder::KeyUp || message == MacroRecorder::SystemKeyUp;
}

// isCtrl and isShift are predicates for std::any_of and std::find_if over the held-key table when
// the stop chord is detected and removed.
bool isCtrl(int scanCode) {
    return scanCode == 0x1D || scanCode == 0xE01D;
}

bool isShift(int scanCode) {
    return scanCode == 0x2A || scanCode == 0x36 || scanCode == 0xE036;
}

} // namespace

MacroRecorder::MacroRecorder(Clock& clock, KeyNameFunction keyName)
    : clock_(clock), keyName_(std::move(keyName)) {
    // The fallback lambda calls KeyNameForScanCode on each event, so names follow the layout
    // active when the key arrives, not at construction.
    if (!keyName_)
        keyName_ = [](int scanCode) { return KeyNameForScanCode(scanCode); };
}

// lastEventTime_ is deliberately left alone, and items_ is not cleared: items() reads only the
// first itemCount_ slots, so old entries beyond that are never seen.
void MacroRecorder::resetState() {
    itemCount_ = 0;
    heldCount_ = 0;
    pressCount_ = 0;
    heldKeys_.fill(0);
    // A key still down when the last recording stopped must not make its next press look
    // like an auto-repeat.
    lastScanCode_ = -1;
    lastMessage_ = -1;
}

// The selection is checked before recording_, so a running recording is not stopped when nothing
// or a group is selected; only a selected macro reaches the stop branch.
MacroRecorder::StartOutcome MacroRecorder::startRecording(Selection selected,
                                                          RecordingResult* stopped) {
    if (selected == Selection::Nothing)
        return StartOutcome::NothingSelected;
    if (selected != Selection::Macro)
        return StartOutcome::NotAMacro;
    if (recording_) {
        RecordingResult result = stopRecording(false);
        if (stopped)
            *stopped = std::move(result);
        return StartOutcome::StoppedRecording;
    }
    resetState();
    recording_ = true;
    return StartOutcome::Started;
}

// Counters and items are kept, so items() still returns this recording until the next
// startRecording resets them.
RecordingResult MacroRecorder::stopRecording(bool byLimit) {
    recording_ = false;
    return RecordingResult{items(), byLimit};
}

std::vector<RecordedItem> MacroRecorder::items() const {
    return {items_.begin(), items_.begin() + itemCount_};
}

// Only keys whose presses were recorded are in heldKeys_, so a Ctrl or Shift already down when
// recording began does not complete the chord.
bool MacroRecorder::completesStopChord(int scanCode, int message) const {
    if (scanCode != kStopChordKey || !isKeyDown(message))
        return false;
    const auto held = heldKeys_.begin() + heldCount_;
    return std::any_of(heldKeys_.begin(), held, isCtrl) &&
           std::any_of(heldKeys_.begin(), held, isShift);
}

// Example: A down, A up, Ctrl down, Shift down, then Escape: the Shift press and then the Ctrl
// press are removed, leaving A up as the last item. With Ctrl down, B down, B up, Shift down, only
// the Shift press is removed and Ctrl stays held.
void MacroRecorder::takeOutStopChord() {
    // The chord's Ctrl and Shift presses at the end were the chord, not the macro.
    while (itemCount_ > 0) {
        const RecordedItem& last = items_[static_cast<std::size_t>(itemCount_ - 1)];
        const auto held = heldKeys_.begin() + heldCount_;
        const auto key = std::find_if(heldKeys_.begin(), held, [&](int scanCode) {
            return (isCtrl(scanCode) || isShift(scanCode)) &&
                   ScanCodeToUsage(scanCode) == last.value;
        });
        if (last.status != kPressStatus || key == held)
            break;
        // Shifting the tail left keeps the held table packed, which the [begin, begin +
        // heldCount_) searches depend on.
        std::copy(key + 1, held, key);
        heldKeys_[static_cast<std::size_t>(--heldCount_)] = 0;
        --pressCount_;
        --itemCount_;
    }
    // The last remaining item's delay pointed at a removed press, so it gets the end-of-macro
    // delay again.
    if (itemCount_ > 0)
        items_[static_cast<std::size_t>(itemCount_ - 1)].delay = kLastItemDelayMs;
    // A key held through the chord (a Ctrl that was also used with other keys) is let go.
    while (heldCount_ > 0 && itemCount_ < kMaxItems) {
        const int scanCode = heldKeys_[static_cast<std::size_t>(--heldCount_)];
        heldKeys_[static_cast<std::size_t>(heldCount_)] = 0;
        appendItem({kReleaseStatus, ScanCodeToUsage(scanCode), 0}, kLastItemDelayMs);
    }
    // lastIndex_ is 0 both for an empty recording and for one item.
    lastIndex_ = std::max(0, itemCount_ - 1);
}

// An item's delay is the time until the next item, so the gap is stored on the previous item. The
// new item gets kLastItemDelayMs until another follows. Callers keep itemCount_ below kMaxItems.
void MacroRecorder::appendItem(const RecordedItem& item, std::uint16_t gap) {
    const int i = itemCount_;
    if (i > 0)
        items_[static_cast<std::size_t>(i - 1)].delay = gap;
    items_[static_cast<std::size_t>(i)] = item;
    items_[static_cast<std::size_t>(i)].delay = kLastItemDelayMs;
    lastIndex_ = i;
    itemCount_ = i + 1;
}

std::string MacroRecorder::RecordKeyEvent(int scanCode, int message, int lateMs) {
    const bool down = isKeyDown(message);
    if (!down && !isKeyUp(message))
        return kErrorResult;
    // The chord is checked before the repeat and limit checks, so it still stops a recording that
    // is at either limit.
    if (completesStopChord(scanCode, message)) {
        takeOutStopChord();
        return kStopResult;
    }
    // The same key and message as the last accepted event is taken as auto-repeat. Accepting an
    // event clears that match, so a real second press after a release is recorded.
    if (scanCode == lastScanCode_ && message == lastMessage_)
        return kErrorResult;
    // The press limit blocks only presses: after 55 presses, releases of held keys are still
    // recorded until 110 items exist.
    if (itemCount_ >= kMaxItems || (pressCount_ >= kMaxPresses && down))
        return kOverResult;

    RecordedItem item;
    item.value = ScanCodeToUsage(scanCode);
    if (down) {
        // The table holds nine keys; a tenth key held at once is ignored like a release
        // whose press was not recorded, and so is its release later.
        if (heldCount_ >= kHeldKeySlots)
            return kErrorResult;
        heldKeys_[static_cast<std::size_t>(heldCount_++)] = scanCode;
        ++pressCount_;
        item.status = kPressStatus;
    } else {
        auto held = heldKeys_.begin() + heldCount_;
        auto found = std::find(heldKeys_.begin(), held, scanCode);
        if (found == held)
            return kErrorResult;
        std::copy(found + 1, held, found);
        heldKeys_[static_cast<std::size_t>(--heldCount_)] = 0;
        item.status = kReleaseStatus;
    }

    // The event time is moved back by lateMs, modulo a day. Example with D = kMsPerDay: time of
    // day 500 and late 800 give (500 + D - 800) % D = D - 300.
    const std::int64_t late = std::clamp<std::int64_t>(lateMs, 0, Clock::kMsPerDay - 1);
    const auto now = static_cast<std::uint32_t>(
        (static_cast<std::int64_t>(clock_.timeOfDayMs()) + Clock::kMsPerDay - late) %
        Clock::kMsPerDay);
    // Example: last event at D - 100, now 50: the gap is 150 - D, below -D/2, so D is added,
    // giving 150. For the first item of a recording, appendItem discards this gap.
    std::int64_t gap = static_cast<std::int64_t>(now) - lastEventTime_;
    if (gap < -std::int64_t(Clock::kMsPerDay) / 2)
        gap += Clock::kMsPerDay; // midnight passed
    else if (gap < 0)
        gap = 0; // a held-back event a moment before the one recorded last
    // The clamp keeps the gap within the 16-bit delay field.
    gap = std::min<std::int64_t>(gap, kMaxDelayMs);
    lastEventTime_ = now;

    appendItem(item, static_cast<std::uint16_t>(gap));
    lastScanCode_ = scanCode;
    lastMessage_ = message;
    // The returned name is what the page shows for the row; "Error", "Over" and "Stop" are
    // returned above instead.
    return keyName_(scanCode);
}

Outcome applyRecording(MacroStore& store, int g, int m, const RecordingResult& recording) {
    MacroData& data = store.current.data;
    // The cap keeps every index within the macro slots the recorder can fill.
    const std::size_t count =
        std::min<std::size_t>(recording.items.size(), MacroRecorder::kMaxItems);
    for (std::size_t i = 0; i < count; ++i) {
        const RecordedItem& item = recording.items[i];
        data.macSta[i] = item.status;
        data.macVal[i] = item.value;
        data.macDly[i] = item.delay;
        // Recorded items carry no extra values, so each written slot's extra value is reset.
        data.extVal[i] = MacroExtValue{};
    }
    data.num = static_cast<std::uint16_t>(count);
    data.macRpt = 1;
    data.numXY = 0;
    data.numWhl = 0;
    data.numCpi = 0;
    data.numMedia = 0;
    // The data above changes only the in-memory current macro; SetMacroRepeat sets the cycle-times
    // option and its outcome is returned as the save result.
    return store.SetMacroRepeat(g, m, MacroStore::OptionCycleTimes, 1);
}

} // namespace varnix
