// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinContainer.h"

#include "app/skin/SkinWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace varnix {

SkinContainer::SkinContainer(Kind kind, QWidget* parent)
    : QWidget(parent), SkinControl(this), kind_(kind) {}

SkinContainer::~SkinContainer() {
    // Items go first, while this container still knows them.
    const auto items = items_;
    items_.clear();
    for (SkinControl* item : items)
        delete item->widget();
}

QString SkinContainer::className() const {
    switch (kind_) {
    case Kind::Vertical:
        return QStringLiteral("VerticalLayout");
    case Kind::Horizontal:
        return QStringLiteral("HorizontalLayout");
    case Kind::Free:
        break;
    }
    // A Free container reports the plain name.
    return QStringLiteral("Container");
}

void SkinContainer::add(SkinControl* control) {
    addAt(control, items_.size());
}

void SkinContainer::addAt(SkinControl* control, int index) {
    // A null control, or one that is already an item, is ignored. The index is clamped, so -3
    // inserts first and any index past the end appends.
    if (!control || items_.contains(control))
        return;
    // The parent is set before visibility because a reparented widget is hidden until shown again.
    control->widget()->setParent(this);
    items_.insert(std::clamp<qsizetype>(index, 0, items_.size()), control);
    control->widget()->setVisible(control->isControlVisible());
    // Without a manager here the item is attached later, when attach reaches this container.
    if (manager())
        control->attach(manager());
    relayout();
    // A control added to a shown skin takes its place in the window's Tab order.
    if (auto* host = dynamic_cast<SkinWindow*>(window()))
        host->scheduleFocusOrder();
}

void SkinContainer::addItems(const QList<SkinControl*>& controls) {
    // Showing each new child of a shown container costs a pass of its own through the window
    // system; hidden meanwhile, the container shows them all in one. Not while it holds the
    // keyboard focus, which hiding would move elsewhere.
    const QWidget* focus = QApplication::focusWidget();
    const bool shownMeanwhile =
        isVisible() && controls.size() > 1 && !(focus && isAncestorOf(focus));
    if (shownMeanwhile)
        hide();
    // Null entries are skipped. Unlike addAt, duplicates are not checked, and relayout and
    // Tab-order scheduling happen once for the whole batch.
    for (SkinControl* control : controls) {
        if (!control)
            continue;
        // Rows taken out earlier are still children here; setting the same parent again would
        // cost as much as a new one.
        if (control->widget()->parentWidget() != this)
            control->widget()->setParent(this);
        items_.append(control);
        control->widget()->setVisible(control->isControlVisible());
        if (manager())
            control->attach(manager());
    }
    if (shownMeanwhile)
        show();
    relayout();
    if (auto* host = dynamic_cast<SkinWindow*>(window()))
        host->scheduleFocusOrder();
}

bool SkinContainer::remove(SkinControl* control) {
    // A control that is not an item is left alone and false is returned. An item's widget is
    // deleted.
    if (!items_.removeOne(control))
        return false;
    delete control->widget();
    relayout();
    return true;
}

void SkinContainer::removeAll() {
    const auto items = items_;
    items_.clear();
    for (SkinControl* item : items)
        delete item->widget();
    relayout();
}

// The items from `from` on leave the list but stay children of this container, hidden, for the
// caller to add again through addItems. With 5 items and from = 3, two are returned and three
// stay.
QList<SkinControl*> SkinContainer::takeItems(int from) {
    from = std::clamp<int>(from, 0, int(items_.size()));
    QList<SkinControl*> taken = items_.mid(from);
    items_.resize(from);
    for (SkinControl* item : std::as_const(taken))
        item->widget()->hide();
    relayout();
    return taken;
}

int SkinContainer::indexOf(const SkinControl* control) const {
    // The const_cast only lets the pointer be looked up in a list of non-const pointers.
    return items_.indexOf(const_cast<SkinControl*>(control));
}

// Depth-first and case-insensitive: an item is checked before its own children, and the first
// match wins.
SkinControl* SkinContainer::findSubControl(const QString& name) const {
    for (SkinControl* item : items_) {
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
        if (auto* container = dynamic_cast<SkinContainer*>(item))
            if (SkinControl* found = container->findSubControl(name))
                return found;
    }
    return nullptr;
}

void SkinContainer::attach(SkinManager* manager) {
    // Items are attached with the container, so controls added before a manager existed are
    // reached too.
    SkinControl::attach(manager);
    for (SkinControl* item : std::as_const(items_))
        item->attach(manager);
}

bool SkinContainer::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    if (name == QLatin1String("inset")) {
        QRect rect;
        if (!parseLtrb(value, rect))
            return false;
        // The four parsed numbers become the space kept free inside each edge, and the items are
        // placed again at once.
        inset_ = QMargins(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        relayout();
        return true;
    }
    if (name == QLatin1String("mirror")) {
        // An explicit direction stops the application's one from reaching this container and
        // its items.
        if (skinBool(value))
            unsetLayoutDirection();
        else
            setLayoutDirection(Qt::LeftToRight);
        relayout();
        return true;
    }
    if (name == QLatin1String("childpadding")) {
        bool ok = false;
        // A non-number sets no valid padding and returns false, but the layout is still redone.
        childPadding_ = value.trimmed().toInt(&ok);
        relayout();
        return ok;
    }
    return SkinControl::setAttribute(attributeName, value);
}

// Hidden and floating items are skipped. Items add up along the main axis, and the widest sets the
// cross size. For a horizontal container with items 40 x 20 and 60 x 30, a child padding of 4 and
// an inset of 2 on every side, the estimate is 108 x 34.
QSize SkinContainer::estimateSize() const {
    int main = 0;
    int cross = 0;
    int shown = 0;
    for (SkinControl* item : items_) {
        if (!item->isControlVisible() || item->isFloat())
            continue;
        const QSize wanted(
            item->fixedWidth() > 0 ? item->fixedWidth() : item->estimateSize().width(),
            item->fixedHeight() > 0 ? item->fixedHeight() : item->estimateSize().height());
        const QMargins pad = item->padding();
        if (kind_ == Kind::Horizontal) {
            main += wanted.width() + pad.left() + pad.right();
            cross = std::max(cross, wanted.height() + pad.top() + pad.bottom());
        } else {
            main += wanted.height() + pad.top() + pad.bottom();
            cross = std::max(cross, wanted.width() + pad.left() + pad.right());
        }
        ++shown;
    }
    main += std::max(0, shown - 1) * childPadding_;
    const int horizontal = inset_.left() + inset_.right();
    const int vertical = inset_.top() + inset_.bottom();
    return kind_ == Kind::Horizontal ? QSize(main + horizontal, cross + vertical)
                                     : QSize(cross + horizontal, main + vertical);
}

QRect SkinContainer::contentArea() const {
    return rect().marginsRemoved(inset_);
}

QRect SkinContainer::visualGeometry(const QRect& logical) const {
    if (layoutDirection() != Qt::RightToLeft)
        return logical;
    // Logical rectangles are mirrored within this container's own rectangle.
    return QStyle::visualRect(Qt::RightToLeft, rect(), logical);
}

void SkinContainer::relayout() {
    // Placing items can resize them and bring layout calls back into this one; the flag stops that
    // recursion.
    if (inRelayout_)
        return;
    inRelayout_ = true;
    for (SkinControl* item : std::as_const(items_))
        if (item->isFloat()) {
            // A floating item with a position rect is placed there, mirrored when right-to-left.
            // Otherwise it is only resized, and it keeps its place.
            if (!item->posRect().isNull())
                item->widget()->setGeometry(visualGeometry(item->posRect()));
            else
                item->widget()->resize(item->fixedWidth(), item->fixedHeight());
            item->refreshToolTip();
        }
    placeItems(contentArea());
    inRelayout_ = false;
    update();
}

void SkinContainer::placeItems(const QRect& area) {
    if (kind_ == Kind::Free) {
        // Items that are not floating fill the container, as in a plain container.
        for (SkinControl* item : std::as_const(items_))
            if (!item->isFloat()) {
                item->widget()->setGeometry(visualGeometry(area.marginsRemoved(item->padding())));
                item->refreshToolTip();
            }
        return;
    }
    const bool horizontal = kind_ == Kind::Horizontal;
    QList<SkinControl*> flow;
    for (SkinControl* item : std::as_const(items_))
        if (item->isControlVisible() && !item->isFloat())
            flow.append(item);
    // Fixed items take their size; the others share what is left.
    int fixedTotal = 0;
    int flexible = 0;
    for (SkinControl* item : flow) {
        const QMargins pad = item->padding();
        const int fixed = horizontal ? item->fixedWidth() : item->fixedHeight();
        fixedTotal += horizontal ? pad.left() + pad.right() : pad.top() + pad.bottom();
        if (fixed > 0)
            fixedTotal += fixed;
        else
            ++flexible;
    }
    fixedTotal += std::max<qsizetype>(0, flow.size() - 1) * childPadding_;
    const int available = (horizontal ? area.width() : area.height()) - fixedTotal;
    // Integer division leaves any remainder unused at the far end.
    const int share = flexible > 0 ? std::max(0, available) / flexible : 0;
    int cursor = horizontal ? area.left() : area.top();
    for (SkinControl* item : flow) {
        const QMargins pad = item->padding();
        int along = horizontal ? item->fixedWidth() : item->fixedHeight();
        if (along <= 0)
            along = share;
        const QSize minimum = item->minimumControlSize();
        const QSize maximum = item->maximumControlSize();
        // The upper bound is at least the minimum, so std::clamp always gets low <= high. A
        // minimum can push items past the area.
        along = std::clamp(along, horizontal ? minimum.width() : minimum.height(),
                           std::max(horizontal ? minimum.width() : minimum.height(),
                                    horizontal ? maximum.width() : maximum.height()));
        QRect geometry;
        if (horizontal) {
            cursor += pad.left();
            const int room = area.height() - pad.top() - pad.bottom();
            const int height = item->fixedHeight() > 0 ? item->fixedHeight() : room;
            // Items shorter than the row are centred in it.
            const int top = area.top() + pad.top() + std::max(0, (room - height) / 2);
            geometry = QRect(cursor, top, along, height);
            cursor += along + pad.right() + childPadding_;
        } else {
            cursor += pad.top();
            const int room = area.width() - pad.left() - pad.right();
            const int width = item->fixedWidth() > 0 ? item->fixedWidth() : room;
            // Across a vertical container items are not centred; a narrower fixed width keeps them
            // at the left padding.
            geometry = QRect(area.left() + pad.left(), cursor, width, along);
            cursor += along + pad.bottom() + childPadding_;
        }
        // Geometry is worked out left-to-right and mirrored only when placed.
        item->widget()->setGeometry(visualGeometry(geometry));
        item->refreshToolTip();
    }
}

void SkinContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize places the items again, in the new content area.
    relayout();
}

void SkinContainer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The language turned the reading direction: every item takes its mirrored place.
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

void SkinContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter);
}

} // namespace varnix
