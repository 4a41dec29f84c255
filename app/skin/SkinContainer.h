// SPDX-License-Identifier: GPL-3.0-or-later
// A control holding other controls: stacked vertically, side by side, or placed freely.
#pragma once

#include "app/skin/SkinControl.h"

#include <QList>
#include <QWidget>

namespace varnix {

class SkinContainer : public QWidget, public SkinControl {
    Q_OBJECT
public:
    enum class Kind { Vertical, Horizontal, Free };
    explicit SkinContainer(Kind kind = Kind::Vertical, QWidget* parent = nullptr);
    ~SkinContainer() override;

    QString className() const override;
    Kind kind() const { return kind_; }

    // Takes ownership of the control's widget.
    void add(SkinControl* control);
    void addAt(SkinControl* control, int index);
    // Appends many controls and places the items once (long lists).
    void addItems(const QList<SkinControl*>& controls);
    // Removes and deletes the control.
    bool remove(SkinControl* control);
    void removeAll();
    // Takes the items from `from` on out of the layout without deleting them: they stay hidden
    // children of this container until added again (a pool of rows to refill).
    QList<SkinControl*> takeItems(int from);
    int count() const { return items_.size(); }
    SkinControl* itemAt(int index) const { return items_.value(index); }
    int indexOf(const SkinControl* control) const;
    // Searches the items and their items for a name.
    SkinControl* findSubControl(const QString& name) const;

    void attach(SkinManager* manager) override;
    // Also: inset "l,t,r,b", childpadding, mirror ("false": a drawing whose controls sit on
    // their picture keeps its left-to-right placing in a right-to-left language).
    bool setAttribute(const QString& name, const QString& value) override;
    QSize estimateSize() const override;

    // Places the items again (after a size, visibility or geometry change of one of them).
    void relayout();
    // Where a rectangle given left to right lies inside this container: the same, or mirrored
    // across its width while the container lays out right to left.
    QRect visualGeometry(const QRect& logical) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Where the laid-out items go; tab layouts override the placing.
    virtual void placeItems(const QRect& area);
    QRect contentArea() const;
    const QList<SkinControl*>& items() const { return items_; }

private:
    Kind kind_;
    QList<SkinControl*> items_;
    QMargins inset_;
    int childPadding_ = 0;
    bool inRelayout_ = false;
};

} // namespace varnix
