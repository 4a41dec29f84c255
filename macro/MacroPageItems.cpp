// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page: the item list, the insert menu, the item popup and the repeat controls.
#include "app/CMainWnd.h"
#include "app/PopupService.h"
#include "app/skin/SkinBuilder.h"
#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinEdit.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinWindow.h"
#include "common/Diagnostics.h"
#include "macro/CPopMacroSetWnd.h"
#include "macro/MacroPage.h"
#include "macro/MacroPageInput.h"

#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace varnix {
namespace {

// The skin edit holding the repeat count, looked up by name each time it is needed; the model's
// view rows use the same name for it.
const QString CountFieldName = QStringLiteral("Edit_Macro_Time");

// An empty path gives an empty QString, so the bkimage text then names an empty file.
QString imageOf(const std::string& file) {
    return file.empty() ? QString() : QString::fromStdString(file);
}

} // namespace

// --- the item list ---

SkinControl* MacroPage::makeItemRow(const MacroListRow& cells) {
    // Rows that rebuildItemList took out of the list are refilled and reused before any new row is
    // parsed from the row XML.
    if (!spareRows_.isEmpty()) {
        SkinControl* row = spareRows_.takeLast();
        fillItemRow(row, cells);
        return row;
    }
    SkinBuilder builder(host()->manager());
    SkinControl* row = builder.buildText(itemRowXml_);
    // A row that fails to build is logged and comes back null; appendItemRows leaves it out of the
    // list.
    if (!row) {
        debugOutput("macro page: a list row cannot be built: " + builder.error().toStdString() +
                    "\n");
        return nullptr;
    }
    fillItemRow(row, cells);
    return row;
}

void MacroPage::fillItemRow(SkinControl* row, const MacroListRow& cells) {
    // A row that is not a container is left as it is; each named cell is optional and is filled
    // only when the row has it.
    auto* container = dynamic_cast<SkinContainer*>(row);
    if (!container)
        return;
    if (SkinControl* type = container->findSubControl(QStringLiteral("type")))
        type->setAttribute(
            QStringLiteral("bkimage"),
            QStringLiteral("file='%1' dest='0,0,25,25'").arg(imageOf(cells.typeImage)));
    // The key text is also the tooltip, so a key name cut off by its cell can still be read.
    if (SkinControl* key = container->findSubControl(QStringLiteral("key"))) {
        key->setText(QString::fromStdString(cells.key));
        key->widget()->setToolTip(QString::fromStdString(cells.key));
    }
    // Unlike the type cell, an empty option image clears the background rather than naming an
    // empty file.
    if (SkinControl* option = container->findSubControl(QStringLiteral("option")))
        option->setAttribute(
            QStringLiteral("bkimage"),
            cells.optionImage.empty()
                ? QString()
                : QStringLiteral("file='%1' dest='0,0,25,25'").arg(imageOf(cells.optionImage)));
    if (SkinControl* delay = container->findSubControl(QStringLiteral("delay")))
        delay->setText(QString::fromStdString(cells.delay));
}

void MacroPage::rebuildItemList(int selectRow) {
    if (!items_)
        return;
    // Painting stays off while rows are taken, refilled and added, so the list is painted once at
    // the end.
    items_->setUpdatesEnabled(false);
    // pendingCells_ holds the rows still to be built by later turns; listedRows_ keeps what the
    // list shows.
    pendingCells_ = model().listRows();
    listedRows_ = pendingCells_;
    const int total = int(pendingCells_.size());
    // Rows already in the list are refilled (cheap); of the rest, those up to the selected row
    // and a few screenfuls are made now, and the others after the list has been painted.
    const int kept = std::min(items_->count(), total);
    // The rows the list no longer needs go to spareRows_ for reuse; the first `kept` rows stay and
    // are refilled in place.
    spareRows_ += items_->takeRows(kept);
    for (int i = 0; i < kept; ++i)
        fillItemRow(items_->itemAt(i), pendingCells_[std::size_t(i)]);
    // For example, with 3 rows kept, 200 rows in total and selectRow 150, rows are built up to the
    // largest of 3, min(200, RowsAtOnce) and 151, so the selected row exists before selectItem
    // runs.
    appendItemRows(std::max({kept, std::min(total, RowsAtOnce), std::min(total, selectRow + 1)}));
    if (selectRow >= 0 && selectRow < items_->count()) {
        items_->selectItem(selectRow, false);
    } else {
        items_->selectItem(-1, false);
        items_->verticalScrollBar()->setValue(0); // another macro starts at its first item
    }
    items_->setUpdatesEnabled(true);
    host()->scheduleFocusOrder();
    // The rows not yet built are added in later event-loop turns.
    scheduleItemRows();
}

// Builds rows from the current count up to `upTo` and adds them in one call; `upTo` must not pass
// pendingCells_.size().
void MacroPage::appendItemRows(int upTo) {
    QList<SkinControl*> rows;
    for (int i = items_->count(); i < upTo; ++i)
        if (SkinControl* row = makeItemRow(pendingCells_[std::size_t(i)]))
            rows.append(row);
    if (!rows.isEmpty())
        items_->addRows(rows);
}

void MacroPage::scheduleItemRows() {
    // Once every pending row is built, the pending cells are dropped and the chain of turns ends.
    if (items_->count() >= int(pendingCells_.size())) {
        pendingCells_.clear();
        return;
    }
    if (itemFillQueued_)
        return; // the queued turn goes on with the rows pending now
    itemFillQueued_ = true;
    // Each turn adds at most RowsAtOnce rows and queues the next one; with items_ as the context
    // object, Qt skips the call if the list has been destroyed.
    QTimer::singleShot(0, static_cast<QScrollArea*>(items_), [this] {
        itemFillQueued_ = false;
        appendItemRows(std::min(int(pendingCells_.size()), items_->count() + RowsAtOnce));
        host()->scheduleFocusOrder();
        scheduleItemRows();
    });
}

int MacroPage::selectedRow() const {
    // -1 when the page has no item list.
    return items_ ? items_->currentSel() : -1;
}

void MacroPage::openInsertMenu(SkinControl* anchor) {
    if (showOutcome(model().checkInsert()))
        return;
    // The menu checks the option of the side the model inserts on.
    const bool after = model().insertSide() == macropage::InsertAfter;
    main_.openMenu(QString::fromLatin1(InsertMenu), anchor ? anchor->widget() : nullptr,
                   {after ? QStringLiteral("opt_InsertAfter") : QStringLiteral("opt_InsertBefor")},
                   {});
}

void MacroPage::openItemPopup(const MacroItemView& item, int mode) {
    // Without a macro the popup stays closed, and checkInsert's refusal is shown instead.
    if (!model().macroSelected()) {
        showOutcome(model().checkInsert());
        return;
    }
    CPopMacroSetWnd::Open(pageWidget(), &main_, item, mode, &main_.language());
}

void MacroPage::popupClosed(int mode, const MacroItemView& item) {
    if (mode == macropage::EditItem) {
        // With no row selected the edit goes to row 0, as editItem itself falls back to.
        const int row = selectedRow() >= 0 ? selectedRow() : 0;
        showOutcome(model().editItem(row, item));
        // The row changes in place: the popup may have been opened by a button inside it.
        if (items_ && row < items_->count() && std::size_t(row) < model().rows().size()) {
            const std::vector<MacroListRow> rows = model().listRows();
            fillItemRow(items_->itemAt(row), rows[std::size_t(row)]);
            items_->selectItem(row, false);
        }
        return;
    }
    // Stays -1 when the model refuses before inserting, so the rebuilt list selects nothing and
    // scrolls to its top.
    int inserted = -1;
    const Outcome outcome = model().insertItem(selectedRow(), item, &inserted);
    showOutcome(outcome);
    // The whole list is rebuilt, because every row after the new item moves down one.
    rebuildItemList(inserted);
}

void MacroPage::deleteItem() {
    int next = -1;
    const Outcome deleted = model().deleteRow(selectedRow(), &next);
    // The list is left as it was when a message was shown or the delete failed.
    if (showOutcome(deleted) || !deleted)
        return;
    rebuildItemList(next);
}

// --- repeat ---

void MacroPage::repeatOptionClicked(const QString& option) {
    auto* field = host()->find<SkinEdit>(CountFieldName);
    // Without the field the count is taken as "1".
    const std::string count = field ? field->text().toStdString() : std::string("1");
    showOutcome(model().chooseRepeatOption(option.toStdString(), count));
    // The repeat controls are redrawn from the model whether or not the choice was accepted.
    applyRows(model().repeatRows());
}

void MacroPage::repeatFieldEdited() {
    auto* field = host()->find<SkinEdit>(CountFieldName);
    if (!field)
        return;
    const std::string typed = field->text().toStdString();
    const std::string shown = repeatCountFieldText(typed);
    // The field is rewritten only when the normalised text differs from what was typed.
    if (shown != typed)
        field->setText(QString::fromStdString(shown));
}

void MacroPage::repeatFieldCommitted() {
    auto* field = host()->find<SkinEdit>(CountFieldName);
    // repeatRows disables the field unless the macro counts its repeats, so a disabled field
    // commits nothing.
    if (!field || !model().macroSelected() || !field->isControlEnabled())
        return;
    showOutcome(model().commitRepeatCount(field->text().toStdString()));
}

} // namespace varnix
