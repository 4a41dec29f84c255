// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinList.h"

#include "app/skin/SkinContainer.h"
#include "app/skin/SkinListElement.h"
#include "app/skin/SkinNotify.h"
#include "app/skin/SkinTreeNode.h"

#include <QKeyEvent>

namespace varnix {

SkinList::SkinList(QWidget* parent)
    : QScrollArea(parent), SkinControl(this),
      body_(new SkinContainer(SkinContainer::Kind::Vertical)),
      selectedBkColor_(0x3D, 0x8B, 0xFD, 0x60), hotBkColor_(0xFF, 0xFF, 0xFF, 0x14) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable because relayoutRows sizes the body itself: the viewport's width, and at least
    // the viewport's height.
    setWidgetResizable(false);
    setWidget(body_);
    // The list takes the focus for its rows; Tab moves on to the controls inside them.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    body_->setAutoFillBackground(false);
}

SkinList::~SkinList() = default;

bool SkinList::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    if (name == QLatin1String("itemheight")) {
        bool ok = false;
        // Only rows added later that have no fixed height take the new value; rows already in the
        // list keep the height they were given.
        itemHeight_ = value.toInt(&ok);
        relayoutRows();
        return ok;
    }
    if (name == QLatin1String("itemselectedbkcolor"))
        return parseSkinColor(value, selectedBkColor_);
    if (name == QLatin1String("itemhotbkcolor"))
        return parseSkinColor(value, hotBkColor_);
    if (name == QLatin1String("itemtextcolor"))
        return parseSkinColor(value, itemTextColor_);
    // The body lays the rows out, so spacing settings go to it and the rows are placed again.
    if (name == QLatin1String("childpadding") || name == QLatin1String("inset")) {
        const bool ok = body_->setAttribute(attributeName, value);
        relayoutRows();
        return ok;
    }
    // bkcolor does not return here: after the body takes it, the list's own handling below still
    // runs and gives the result.
    if (name == QLatin1String("bkcolor")) {
        // The rows sit on the list's own background.
        body_->setAttribute(attributeName, value);
    }
    return SkinControl::setAttribute(attributeName, value);
}

void SkinList::attach(SkinManager* manager) {
    SkinControl::attach(manager);
    body_->attach(manager);
}

void SkinList::add(SkinControl* row) {
    addAt(row, count());
}

void SkinList::addAt(SkinControl* row, int index) {
    if (row->fixedHeight() <= 0)
        row->setFixedControlHeight(itemHeight_);
    body_->addAt(row, index);
    // A row inserted at or above the selection pushes it down one so the same row stays selected:
    // with row 3 selected, inserting at 2 or at 3 makes current_ 4.
    if (current_ >= index && current_ >= 0)
        ++current_;
    relayoutRows();
}

void SkinList::addRows(const QList<SkinControl*>& rows) {
    for (SkinControl* row : rows)
        if (row->fixedHeight() <= 0)
            row->setFixedControlHeight(itemHeight_);
    body_->addItems(rows);
    relayoutRows();
}

bool SkinList::remove(SkinControl* row) {
    const int index = indexOf(row);
    if (index < 0)
        return false;
    // Removing the selected row clears the selection without a notification; removing a row above
    // it moves current_ up one to follow its row.
    if (index == current_)
        current_ = -1;
    else if (index < current_)
        --current_;
    body_->remove(row);
    relayoutRows();
    return true;
}

void SkinList::removeAll() {
    current_ = -1;
    body_->removeAll();
    relayoutRows();
}

QList<SkinControl*> SkinList::takeRows(int from) {
    // A selection at or after from leaves with the taken rows, so it is cleared; one before from
    // stays valid.
    if (current_ >= from)
        current_ = -1;
    QList<SkinControl*> taken = body_->takeItems(from);
    // Taken rows lose their selected look, so they do not paint as selected if added to a list
    // again.
    for (SkinControl* row : std::as_const(taken))
        if (auto* element = dynamic_cast<SkinListElement*>(row))
            element->setSelected(false);
    relayoutRows();
    return taken;
}

int SkinList::count() const {
    return body_->count();
}

SkinControl* SkinList::itemAt(int index) const {
    return body_->itemAt(index);
}

int SkinList::indexOf(const SkinControl* row) const {
    return body_->indexOf(row);
}

void SkinList::selectItem(int index, bool notify) {
    // -1 is accepted and clears the selection; any other index outside the rows changes nothing
    // and sends nothing.
    if (index < -1 || index >= count())
        return;
    const int old = current_;
    current_ = index;
    // Each element row is told its state, so at most the chosen row paints as selected; rows that
    // are not SkinListElement are skipped.
    for (int i = 0; i < count(); ++i)
        if (auto* element = dynamic_cast<SkinListElement*>(itemAt(i)))
            element->setSelected(i == index);
    if (index >= 0)
        ensureWidgetVisible(itemAt(index)->widget(), 0, 0);
    // Sent by the list after the rows are updated; choosing the already selected row sends
    // nothing.
    if (notify && old != index)
        sendNotify(QString::fromLatin1(notify::ItemSelect), index, old);
}

void SkinList::rowPressed(SkinListElement* row, Qt::MouseButton button) {
    // A right click only notifies and leaves the selection alone; other buttons but the left do
    // nothing.
    if (button == Qt::RightButton) {
        row->sendNotify(QString::fromLatin1(notify::ItemRClick), row->index());
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // The row sends ItemClick before selecting, so a handler sees it ahead of the list's
    // ItemSelect.
    row->sendNotify(QString::fromLatin1(notify::ItemClick), row->index());
    selectItem(row->index());
}

void SkinList::rowDoubleClicked(SkinListElement* row) {
    row->sendNotify(QString::fromLatin1(notify::TreeItemDbClick), row->index());
}

void SkinList::relayoutRows() {
    const int width = viewport()->width();
    // The body grows past the viewport's height only when the rows need more, so only taller
    // content scrolls.
    const int height = std::max(viewport()->height(), body_->estimateSize().height());
    body_->resize(width, height);
    body_->relayout();
}

SkinControl* SkinList::focusRow() const {
    // A selected row that is hidden, such as one inside a folded tree node, cannot show the focus,
    // so the first shown row does.
    if (current_ >= 0 && current_ < count() && itemAt(current_)->isControlVisible())
        return itemAt(current_);
    const QList<int> rows = shownRows();
    return rows.isEmpty() ? nullptr : itemAt(rows.first());
}

QList<int> SkinList::shownRows() const {
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (itemAt(i)->isControlVisible())
            rows.append(i);
    return rows;
}

void SkinList::keyPressEvent(QKeyEvent* event) {
    const QList<int> rows = shownRows();
    SkinControl* row = focusRow();
    if (rows.isEmpty() || !row) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    // at is the focus row's place among the shown rows, not its row index, so moving skips hidden
    // rows.
    const int at = rows.indexOf(indexOf(row));
    // Rows per page, at least 1: a 280-pixel viewport with 28-pixel items moves by 10 rows.
    const int page = std::max(1, viewport()->height() / std::max(1, itemHeight_));
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        // With no selection, the first press selects the focus row itself instead of moving past
        // it.
        target = current_ < 0 ? at : std::max(0, at - 1);
        break;
    case Qt::Key_Down:
        target = current_ < 0 ? at : std::min(int(rows.size()) - 1, at + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = int(rows.size()) - 1;
        break;
    case Qt::Key_PageUp:
        target = std::max(0, at - page);
        break;
    case Qt::Key_PageDown:
        target = std::min(int(rows.size()) - 1, at + page);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Only on a tree node with children: Right unfolds and Left folds; on other rows target
        // stays -1 and the scroll area gets the key.
        if (auto* node = dynamic_cast<SkinTreeNode*>(row); node && node->childCount() > 0) {
            node->setExpanded(event->key() == Qt::Key_Right);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (target < 0) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    selectItem(rows[target]);
}

void SkinList::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    // Rows draw the focus mark themselves while the list has focus, so the focus row must repaint
    // on each focus change.
    if (SkinControl* row = focusRow())
        row->widget()->update();
}

void SkinList::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    if (SkinControl* row = focusRow())
        row->widget()->update();
}

void SkinList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The body must follow the new viewport width.
    relayoutRows();
}

} // namespace varnix
