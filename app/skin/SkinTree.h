// SPDX-License-Identifier: GPL-3.0-or-later
// A list whose rows are tree nodes that fold.
#pragma once

#include "app/skin/SkinList.h"

namespace varnix {

class SkinTreeNode;

class SkinTree : public SkinList {
    Q_OBJECT
public:
    explicit SkinTree(QWidget* parent = nullptr) : SkinList(parent) {}
    QString className() const override { return QStringLiteral("TreeView"); }

    // Adds a top-level node at the end.
    void addNode(SkinTreeNode* node);
    // Appends many nodes in row order and lays the tree out once. Each node's parent is null (a
    // top-level node) or a node already in the tree or earlier in the list; a child goes below
    // its parent's last descendant, so rows must come in tree order (a parent, then its subtree).
    void addNodes(const QList<std::pair<SkinTreeNode*, SkinTreeNode*>>& nodesWithParents);
    // Removes a node with everything below it.
    bool removeNode(SkinTreeNode* node);
    QList<SkinTreeNode*> topNodes() const;
};

} // namespace varnix
