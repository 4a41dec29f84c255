// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinTree.h"

#include "app/skin/SkinTreeNode.h"

namespace varnix {

void SkinTree::addNode(SkinTreeNode* node) {
    add(node);
}

void SkinTree::addNodes(const QList<std::pair<SkinTreeNode*, SkinTreeNode*>>& nodesWithParents) {
    QList<SkinControl*> rows;
    rows.reserve(nodesWithParents.size());
    for (const auto& [node, parent] : nodesWithParents) {
        if (!node)
            continue;
        if (parent) {
            // Links are made directly rather than through addChildNode, which would insert each
            // row after its parent's subtree one at a time.
            node->parent_ = parent;
            parent->children_.append(node);
            // A child shows only if its parent is shown and unfolded; its own children, later in
            // the list, take their state from it.
            node->setControlVisible(parent->isControlVisible() && parent->isExpanded());
        }
        rows.append(node);
    }
    addRows(rows);
}

bool SkinTree::removeNode(SkinTreeNode* node) {
    if (indexOf(node) < 0)
        return false;
    // The subtree is gathered before the parent link is cut, then removed from its last row back
    // to the node.
    const QList<SkinTreeNode*> rows = node->subtree();
    if (SkinTreeNode* parent = node->parentNode())
        parent->forgetChild(node);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        remove(*it);
    return true;
}

QList<SkinTreeNode*> SkinTree::topNodes() const {
    QList<SkinTreeNode*> nodes;
    for (int i = 0; i < count(); ++i)
        if (auto* node = dynamic_cast<SkinTreeNode*>(itemAt(i)); node && !node->parentNode())
            nodes.append(node);
    return nodes;
}

} // namespace varnix
