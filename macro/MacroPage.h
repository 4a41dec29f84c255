// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page: the tree of groups and macros, the items of the selected macro, recording from
// the keyboard, the item popup, and group export and import.
#pragma once

#include "app/KeyCapture.h"
#include "app/ShellPage.h"
#include "app/skin/SkinBuilder.h"
#include "macro/MacroPageModel.h"
#include "macro/MacroRecorder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace varnix {

class CMainWnd;
class SkinControl;
class SkinEdit;
class SkinList;
class SkinTree;
class SkinTreeNode;

class MacroPage final : public ShellPage {
public:
    static constexpr const char* PageSkin = "MacroPage.xml";
    static constexpr const char* LayoutFile = "MacroKorv/Macro.json";
    static constexpr const char* GroupNodeFile = "node.xml";
    static constexpr const char* MacroNodeFile = "node2.xml";
    static constexpr const char* ItemRowFile = "listitem.xml";
    static constexpr const char* BindingRowFile = "listBindkeys.xml";
    static constexpr const char* GroupMenu = "marco_group_menu.xml";
    static constexpr const char* MacroMenu = "marco_menu.xml";
    static constexpr const char* InsertMenu = "PopMacroInsert.xml";
    static constexpr const char* GroupFilter = "Config Flie(*.Macro.Config)";
    static constexpr const char* DatFilter = "Dat File(*.dat)";
    static constexpr const char* ExchangeSuffix = "Config";

    explicit MacroPage(CMainWnd& mainWindow);
    ~MacroPage() override;

    void init(SkinWindow& host) override;
    void notify(const SkinNotify& message) override;
    void languageChanged() override;
    // 2047: a device page changed which of its keys play which macro.
    void deviceMessage(int message, qintptr wParam, qintptr lParam) override;
    // The macro store changed elsewhere, or the language or keyboard layout: the tree, the items
    // and the Bound keys panel show what the store holds now, named as the language names keys.
    void workspaceChanged(const WorkspaceChange& change) override;

    // The page's model over the workspace's macro store (made when first asked for).
    MacroPageModel& model();
    bool isRecording() const { return recorder_.isRecording(); }
    // Whether the page's skin is built (the first time the macro tab is shown).
    bool isBuilt() const { return built_; }
    // Ends a recording and keeps what was recorded (leaving the page, hiding, closing).
    void stopRecording();

private:
    friend class MacroPageInput;

    bool ensureBuilt();
    void rebuildTree();
    void selectTreeEntry(int index);
    void treeSelected(int row);
    // The tree entry of a row of the tree; -1 for none.
    int entryOfRow(int row) const;
    void showSelection();
    void rebuildItemList(int selectRow = -1);
    // Adds rows of pendingCells_ until the list holds `upTo`.
    void appendItemRows(int upTo);
    // Adds the remaining rows of pendingCells_, RowsAtOnce per turn of the event loop.
    void scheduleItemRows();
    void rebuildBindings();
    void applyRows(const ViewRows& rows);
    // A row showing `cells`: a spare row refilled, else a new one.
    SkinControl* makeItemRow(const MacroListRow& cells);
    void fillItemRow(SkinControl* row, const MacroListRow& cells);
    int selectedRow() const;

    void onClick(const SkinNotify& message);
    void menuCommand(const QString& item);
    // A node's menu, at the cursor or, opened from the keyboard, below `anchor`.
    void openContextMenu(int treeIndex, QWidget* anchor = nullptr);
    void openEmptyTreeMenu();
    // The edit field of a tree node, built when first asked for.
    SkinEdit* nodeEdit(int treeIndex);
    void startRename(int treeIndex);
    void finishRename(SkinControl* edit);
    void deleteGroup();
    // The group or macro of a tree entry, as its menu's delete command does.
    void deleteEntry(int treeIndex);
    void deleteMacro();
    void importGroup();
    void exportGroup();
    void resetMacros();
    void addGroup();
    void addMacro();

    void openInsertMenu(SkinControl* anchor);
    void openItemPopup(const MacroItemView& item, int mode);
    void popupClosed(int mode, const MacroItemView& item);
    void deleteItem();
    void repeatOptionClicked(const QString& option);
    void repeatFieldEdited();
    void repeatFieldCommitted();

    // Recording (MacroPageRecording.cpp).
    void toggleRecording();
    void beginRecording();
    void endRecording(bool byLimit);
    void recordEvent(int scanCode, bool pressed, int lateMs = 0);
    void syncRecordBox();
    SkinControl* recordBox() const;

    bool showOutcome(const Outcome& outcome);
    bool ask(const char* messageKey);
    QString text(const char* key) const;
    QWidget* pageWidget() const;

    // Brings the tree, the item list and the bindings up to what the store holds.
    void refreshFromStore();

    CMainWnd& main_;
    std::unique_ptr<MacroPageModel> model_;
    MacroRecorder recorder_;
    KeyCapture capture_;
    std::unique_ptr<QObject> input_; // mouse clicks while recording, right clicks in the tree
    bool built_ = false;
    SkinControl* root_ = nullptr;
    SkinTree* tree_ = nullptr;
    SkinList* items_ = nullptr;
    SkinList* bindings_ = nullptr;
    // Item rows taken out of the list, refilled before new ones are built: switching between long
    // macros then costs no widgets.
    QList<SkinControl*> spareRows_;
    // Rows made at once, and per turn of the event loop after that (about two screenfuls).
    static constexpr int RowsAtOnce = 32;
    std::vector<MacroListRow> pendingCells_; // the rows of the shown macro while they are added
    bool itemFillQueued_ = false;            // a turn of scheduleItemRows is queued
    std::vector<SkinTreeNode*> nodes_;       // in the order of model_.treeEntries()
    std::vector<MacroTreeEntry> shownTree_;  // what the tree shows
    std::vector<MacroListRow> listedRows_;   // what the item list shows (once filled)
    int menuNode_ = -1;                      // the node right-clicked last
    QString itemRowXml_;
    QString bindingRowXml_;
    SkinBuilder::SplitText groupNode_; // node.xml: the node, and its edit field built on rename
    SkinBuilder::SplitText macroNode_; // node2.xml
    bool recordClick_ = false;         // inside the record box's click, before it toggles itself
};

} // namespace varnix
