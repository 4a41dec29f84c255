// SPDX-License-Identifier: GPL-3.0-or-later
// Input of the macro page that no control notifies: a right click in an empty tree; the tree's
// keys (the menu key and Shift+F10 open a node's menu, F2 renames it, Delete deletes it); and
// while recording, a mouse press on the page, which ends the recording (mouse buttons are not
// recorded) before the click acts as usual.
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace varnix {

class MacroPage;
class SkinControl;
class SkinTree;

class MacroPageInput final : public QObject {
public:
    MacroPageInput(MacroPage& page, SkinTree* tree, SkinControl* pageRoot);
    ~MacroPageInput() override;
    // While on, a mouse press on the page outside the record box ends the recording first.
    void setRecording(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool treeKey(const QKeyEvent& key);

    MacroPage& page_;
    QPointer<SkinTree> tree_;
    QPointer<QWidget> treeArea_;
    QPointer<QWidget> pageArea_;
    bool recording_ = false;
};

} // namespace varnix
