// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinTreeNode.h"

#include "app/skin/SkinTree.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace varnix {
namespace {
// Pixels of indent per tree level, and the size of the square that holds the fold arrow.
constexpr int IndentStep = 16;
constexpr int FolderSize = 16;
} // namespace

SkinTreeNode::SkinTreeNode(QWidget* parent) : SkinListElement(QStringLiteral("TreeNode"), parent) {}

// Unlinks both ways so no node keeps a pointer to this one; its children remain as rows but report
// no parent.
SkinTreeNode::~SkinTreeNode() {
    if (parent_)
        parent_->forgetChild(this);
    for (SkinTreeNode* child : std::as_const(children_))
        child->parent_ = nullptr;
}

bool SkinTreeNode::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    if (name == QLatin1String("folderbutton")) {
        setFolderButtonVisible(skinBool(value));
        return true;
    }
    if (name == QLatin1String("expanded")) {
        setExpanded(skinBool(value));
        return true;
    }
    const bool known = SkinListElement::setAttribute(attributeName, value);
    if (name == QLatin1String("text"))
        update();
    return known;
}

SkinTree* SkinTreeNode::ownerTree() const {
    return dynamic_cast<SkinTree*>(ownerList());
}

bool SkinTreeNode::addChildNode(SkinTreeNode* child) {
    SkinTree* tree = ownerTree();
    // Fails for a node not in a tree, a null child or the node itself.
    if (!tree || !child || child == this)
        return false;
    // The child goes right after this node's last descendant to keep rows in tree order: a node at
    // row 2 whose subtree ends at row 5 puts it at row 6.
    const QList<SkinTreeNode*> below = subtree();
    const int position = tree->indexOf(below.last()) + 1;
    child->parent_ = this;
    children_.append(child);
    tree->addAt(child, position);
    child->applyVisibility(expanded_ && isControlVisible());
    return true;
}

int SkinTreeNode::depth() const {
    int level = 0;
    for (SkinTreeNode* node = parent_; node; node = node->parent_)
        ++level;
    return level;
}

void SkinTreeNode::setFolderButtonVisible(bool visible) {
    folderButton_ = visible;
    update();
}

void SkinTreeNode::setExpanded(bool expanded) {
    expanded_ = expanded;
    // Each child passes the new state on through its own subtree.
    for (SkinTreeNode* child : std::as_const(children_))
        child->applyVisibility(expanded_ && isControlVisible());
    update();
}

void SkinTreeNode::applyVisibility(bool parentShown) {
    setControlVisible(parentShown);
    // A descendant shows only if every node above it is shown and unfolded, so a folded child
    // hides its subtree even while this node shows; each call also relayouts the list.
    for (SkinTreeNode* child : std::as_const(children_))
        child->applyVisibility(parentShown && expanded_);
    if (SkinList* list = ownerList())
        list->relayoutRows();
}

QList<SkinTreeNode*> SkinTreeNode::subtree() const {
    // Preorder, the node and then each child's subtree, which matches the row order the tree
    // keeps.
    QList<SkinTreeNode*> nodes{const_cast<SkinTreeNode*>(this)};
    for (SkinTreeNode* child : children_)
        nodes.append(child->subtree());
    return nodes;
}

QRect SkinTreeNode::folderRect() const {
    // At depth 2 the box starts at x = 2*16+4 = 36, is 16 pixels wide and is centred vertically.
    const QRect logical(depth() * IndentStep + 4, (height() - FolderSize) / 2, FolderSize,
                        FolderSize);
    // Right to left, the indent and the arrow come from the right edge.
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

int SkinTreeNode::textIndent() const {
    // The text starts 4 pixels past the arrow box: at depth 2, 36+16+4 = 56.
    return depth() * IndentStep + 4 + FolderSize + 4;
}

void SkinTreeNode::paintEvent(QPaintEvent* event) {
    SkinListElement::paintEvent(event);
    // No arrow for a leaf or when the folder button is hidden.
    if (!folderButton_ || children_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An 8-by-8 triangle inside the 16-pixel box, pointing down when unfolded.
    const QRectF box = folderRect().adjusted(4, 4, -4, -4);
    QPainterPath arrow;
    if (expanded_) {
        arrow.moveTo(box.left(), box.top() + 2);
        arrow.lineTo(box.right(), box.top() + 2);
        arrow.lineTo(box.center().x(), box.bottom() - 1);
    } else if (isRightToLeft()) {
        // A folded node points the way its text reads.
        arrow.moveTo(box.right() - 2, box.top());
        arrow.lineTo(box.left() + 1, box.center().y());
        arrow.lineTo(box.right() - 2, box.bottom());
    } else {
        arrow.moveTo(box.left() + 2, box.top());
        arrow.lineTo(box.right() - 1, box.center().y());
        arrow.lineTo(box.left() + 2, box.bottom());
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, textColor());
}

void SkinTreeNode::mousePressEvent(QMouseEvent* event) {
    // A left click on the arrow toggles folding without selecting the row or notifying; any other
    // press goes to the list as usual.
    if (event->button() == Qt::LeftButton && folderButton_ && !children_.isEmpty() &&
        folderRect().contains(event->position().toPoint())) {
        setExpanded(!expanded_);
        return;
    }
    SkinListElement::mousePressEvent(event);
}

} // namespace varnix
