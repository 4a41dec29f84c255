// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroPageInput.h"

#include "app/skin/SkinControl.h"
#include "app/skin/SkinTree.h"
#include "macro/MacroPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace varnix {
namespace {

bool inside(const QWidget* area, const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return area && widget && (widget == area || area->isAncestorOf(widget));
}

} // namespace

MacroPageInput::MacroPageInput(MacroPage& page, SkinTree* tree, SkinControl* pageRoot)
    : page_(page), tree_(tree), treeArea_(tree ? tree->viewport() : nullptr),
      pageArea_(pageRoot ? pageRoot->widget() : nullptr) {
    if (treeArea_)
        treeArea_->installEventFilter(this);
    if (tree_)
        tree_->installEventFilter(this);
}

MacroPageInput::~MacroPageInput() {
    setRecording(false);
}

void MacroPageInput::setRecording(bool on) {
    if (on == recording_)
        return;
    recording_ = on;
    // Clicks reach the widget under the mouse, not the grabbing one: watch them all.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool MacroPageInput::treeKey(const QKeyEvent& key) {
    // Only keys the tree itself gets: a rename field in a node passes on keys it does not use.
    if (!tree_ || !tree_->hasFocus() || page_.isRecording())
        return false;
    const int row = tree_->currentSel();
    const bool menuKey = key.key() == Qt::Key_Menu ||
                         (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
    if (menuKey && row >= 0) {
        page_.openContextMenu(row, tree_->itemAt(row)->widget());
        return true;
    }
    if (key.modifiers() != Qt::NoModifier || row < 0)
        return false;
    if (key.key() == Qt::Key_F2) {
        page_.startRename(page_.entryOfRow(row));
        return true;
    }
    if (key.key() == Qt::Key_Delete) {
        page_.deleteEntry(page_.entryOfRow(row));
        return true;
    }
    return false;
}

bool MacroPageInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched == tree_)
        return treeKey(static_cast<QKeyEvent&>(*event));
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return false;
    if (!qobject_cast<QWidget*>(watched))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (recording_) {
        if (!press || !inside(pageArea_, watched))
            return false; // the tabs and caption stay usable; leaving the page ends recording
        SkinControl* record = page_.recordBox();
        if (record && inside(record->widget(), watched))
            return false; // the record box stops the recording through its click
        // Mouse buttons are not recorded: a click on the page ends the recording, keeping it,
        // and then acts as usual.
        page_.stopRecording();
        return false;
    }
    if (watched == treeArea_ && type == QEvent::MouseButtonRelease &&
        mouse->button() == Qt::RightButton)
        page_.openEmptyTreeMenu();
    return false;
}

} // namespace varnix
