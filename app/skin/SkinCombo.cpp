// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinCombo.h"

#include "app/skin/SkinManager.h"
#include "app/skin/SkinNotify.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>

namespace varnix {
namespace {

// Where an item keeps the text id its text comes from.
constexpr int TextIdRole = Qt::UserRole + 1;
// Room beside the widest item of an open list.
constexpr int PopupSideRoom = 8;

} // namespace

// last_ is updated on every change, so the notification carries the new and the previous index.
// quiet_ silences only the notification during the class's own programmatic selections.
SkinCombo::SkinCombo(QWidget* parent) : QComboBox(parent), SkinControl(this) {
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int old = last_;
        last_ = index;
        if (!quiet_)
            sendNotify(QString::fromLatin1(notify::ItemSelect), index, old);
    });
}

bool SkinCombo::setAttribute(const QString& attributeName, const QString& value) {
    // A non-numeric index selects nothing and returns false.
    if (attributeName.trimmed().compare(QLatin1String("selectedid"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok)
            selectItem(index);
        return ok;
    }
    if (attributeName.trimmed().compare(QLatin1String("selecteditem"), Qt::CaseInsensitive) == 0) {
        const int index = findItem(value);
        // A name with no item yet is kept in pendingItem_ for addNamedItem. A name that is found
        // clears any earlier pending one. The attribute always reports success.
        pendingItem_ = index < 0 ? value : QString();
        if (index >= 0)
            selectItem(index);
        return true;
    }
    return SkinControl::setAttribute(attributeName, value);
}

void SkinCombo::setText(const QString& text) {
    SkinControl::setText(text);
    // Only an editable combo shows the text in its edit field.
    if (isEditable())
        setEditText(text);
}

void SkinCombo::reloadText() {
    SkinControl::reloadText();
    if (!manager())
        return;
    // Items without a text id, or whose id the provider has no text for, keep their current text.
    for (int index = 0; index < count(); ++index) {
        const QString id = itemTextId(index);
        if (id.isEmpty())
            continue;
        if (auto text = manager()->queryText(id))
            setItemText(index, *text);
    }
}

void SkinCombo::addNamedItem(const QString& name, const QString& text, const QString& textId) {
    // Adding the first item to an empty QComboBox moves the current index from -1 to 0. quiet_
    // keeps that from notifying, and last_ is resynchronised afterwards.
    quiet_ = true;
    // The name is stored as the item's user data, which itemName and findItem read.
    addItem(text, name);
    const int added = count() - 1;
    if (!textId.isEmpty()) {
        setItemData(added, textId, TextIdRole);
        if (manager())
            if (auto shown = manager()->queryText(textId))
                setItemText(added, *shown);
    }
    if (!pendingItem_.isEmpty() && pendingItem_ == name) {
        pendingItem_.clear();
        setCurrentIndex(added);
    }
    quiet_ = false;
    last_ = currentIndex();
}

QString SkinCombo::itemTextId(int index) const {
    return itemData(index, TextIdRole).toString();
}

QString SkinCombo::itemName(int index) const {
    return itemData(index).toString();
}

int SkinCombo::findItem(const QString& name) const {
    return findData(name);
}

void SkinCombo::selectItem(int index) {
    quiet_ = true;
    setCurrentIndex(index);
    quiet_ = false;
    last_ = currentIndex();
}

int SkinCombo::itemOverflow(int index) const {
    if (index < 0 || index >= count())
        return 0;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A 150-pixel text in a 120-pixel edit field gives 30.
    return std::max(0, fontMetrics().horizontalAdvance(itemText(index)) - field.width());
}

void SkinCombo::showPopup() {
    // PreDropDown goes out before the width is measured, so items added in response are counted.
    sendNotify(QString::fromLatin1(notify::PreDropDown));
    QAbstractItemView* list = view();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        widest =
            std::max(widest, list->sizeHintForIndex(model()->index(index, modelColumn())).width());
    // The scroll bar's width is reserved only when the items outnumber maxVisibleItems, the case
    // where the list scrolls.
    const int strip = count() > maxVisibleItems()
                          ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                          : 0;
    list->setMinimumWidth(widest + strip + 2 * list->frameWidth() + PopupSideRoom);
    QComboBox::showPopup();
    fitPopup();
    // The rows take their final height when the list has been polished and laid out.
    QTimer::singleShot(0, this, [this] {
        if (view()->isVisible())
            fitPopup();
    });
    sendNotify(QString::fromLatin1(notify::DropDown));
}

void SkinCombo::fitPopup() {
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    // Nothing is fitted while the list still sits in the combo's own window rather than in a
    // separate popup.
    if (!popup || popup == window())
        return;
    const int rows = std::min(count(), maxVisibleItems());
    int content = 0;
    for (int row = 0; row < rows; ++row)
        content += list->visualRect(model()->index(row, modelColumn())).height();
    // What the popup has around its rows: frames and margins.
    const int around = popup->height() - list->viewport()->height();
    // wanted is the height of the first visible rows plus the popup's frames and margins. An
    // unchanged height skips the move.
    const int wanted = content + around;
    if (wanted == popup->height())
        return;
    QRect area = popup->geometry();
    area.setHeight(wanted);
    if (const QScreen* screen = popup->screen()) {
        const QRect room = screen->availableGeometry();
        // The bottom is fitted first and the top last, so a popup taller than the screen keeps its
        // top row visible.
        if (area.bottom() > room.bottom())
            area.moveBottom(room.bottom());
        if (area.top() < room.top())
            area.moveTop(room.top());
    }
    popup->setGeometry(area);
}

} // namespace varnix
