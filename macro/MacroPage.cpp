// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page: building the page, the tree, its menus, renames and the group files.
#include "macro/MacroPage.h"

#include "app/CMainWnd.h"
#include "app/FileDialogService.h"
#include "app/HeldFileQuestion.h"
#include "app/PopupService.h"
#include "app/ViewRowsApply.h"
#include "app/skin/SkinBuilder.h"
#include "app/skin/SkinEdit.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinTree.h"
#include "app/skin/SkinTreeNode.h"
#include "app/skin/SkinWindow.h"
#include "common/Diagnostics.h"
#include "macro/KeyNames.h"
#include "macro/MacroPageInput.h"
#include "workspace/Workspace.h"

#include <QFile>
#include <QTimer>

namespace varnix {
namespace {

// Object names in the page skin that the page looks up or matches against notification senders;
// the two edit names are the inline rename fields of group nodes and macro nodes.
const QString TreeName = QStringLiteral("tre_Macro_GroupDisplay");
const QString ItemListName = QStringLiteral("list_Macro_KeyDisplay");
const QString BindingListName = QStringLiteral("VLayout_BindKeys");
const QString GroupEditName = QStringLiteral("EditGrpNode");
const QString MacroEditName = QStringLiteral("EditMacNode");

// Reads a skin fragment under the resource root as UTF-8, and returns an empty string when the
// file cannot be opened, so callers get empty text rather than an error.
QString readSkinText(const std::filesystem::path& root, const char* file) {
    QFile in(QString::fromStdString((root / file).string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

// The inline edit field of a tree node, if it has been built.
SkinEdit* builtNodeEdit(const SkinTreeNode* node) {
    if (!node)
        return nullptr;
    // Tries the group node's field name first, then the macro node's, so one helper serves both
    // kinds of node; null when the node is null or neither field has been built yet.
    if (auto* edit = dynamic_cast<SkinEdit*>(node->findSubControl(GroupEditName)))
        return edit;
    return dynamic_cast<SkinEdit*>(node->findSubControl(MacroEditName));
}

} // namespace

// The model is not made here; model() makes it on first use.
MacroPage::MacroPage(CMainWnd& mainWindow)
    : ShellPage(QStringLiteral("macro"), QString(), QStringLiteral("_Macro")), main_(mainWindow) {}

// Made on first use, over the workspace's macro store. The bound-keys callback holds a reference
// to the workspace that main_ returns, so it is valid only as long as that workspace is.
MacroPageModel& MacroPage::model() {
    if (!model_) {
        Workspace& workspace = main_.workspace();
        model_ = std::make_unique<MacroPageModel>(workspace.macros());
        // The Bound keys panel names the keys as the devices' saved settings have them now.
        model_->setBoundKeys([&workspace](const std::string& group, const MacroRecord& macro) {
            return workspace.boundKeys(group, macro);
        });
    }
    return *model_;
}

MacroPage::~MacroPage() {
    // The program ends: what was recorded so far stays in the macro.
    stopRecording();
}

void MacroPage::init(SkinWindow& host) {
    ShellPage::init(host);
}

QWidget* MacroPage::pageWidget() const {
    return host();
}

QString MacroPage::text(const char* key) const {
    return main_.messageText(QString::fromUtf8(key));
}

// Failures are logged before anything is shown. A Held outcome gets its own question; every other
// outcome goes to PopupService, together with whether its status is Invalid.
bool MacroPage::showOutcome(const Outcome& outcome) {
    if (!outcome.ok())
        debugOutput("macro page: " + outcome.detail + "\n");
    const PopupService::TextLookup lookup = [this](const QString& key) {
        return main_.messageText(key);
    };
    // Returns true whether or not the file was replaced; resetMacros then shows the reset's own
    // outcome through this method again.
    if (outcome.status == Status::Held) {
        // Kept as a backup, the macro file gets the factory macros.
        if (askAboutHeldFile(pageWidget(), lookup, main_.workspace().macros().held) ==
            HeldFileAnswer::Replaced)
            resetMacros();
        return true;
    }
    return PopupService::showOutcome(pageWidget(), outcome, lookup,
                                     outcome.status == Status::Invalid);
}

// True only when the question returns 1 for the OK and Cancel buttons given here; any other value
// counts as no.
bool MacroPage::ask(const char* messageKey) {
    return PopupService::question(pageWidget(), text(macropage::Tip), text(messageKey),
                                  text("MessageOK"), text("MessageCancel")) == 1;
}

// Does nothing until the page has a host.
void MacroPage::applyRows(const ViewRows& rows) {
    if (host())
        applyViewRows(host()->manager(), rows);
}

// Runs once per page: built_ stays false when the skin or the tree or either list is missing, so a
// later call tries again.
bool MacroPage::ensureBuilt() {
    if (built_)
        return true;
    root_ = buildPageSkin(QString::fromLatin1(PageSkin), QStringLiteral("tab_macro"));
    if (!root_)
        return false;
    tree_ = host()->find<SkinTree>(TreeName);
    items_ = host()->find<SkinList>(ItemListName);
    bindings_ = host()->find<SkinList>(BindingListName);
    if (!tree_ || !items_ || !bindings_) {
        debugOutput("macro page: the skin lacks the tree or a list\n");
        return false;
    }
    // The row and node texts are read once here; every later rebuild builds rows and nodes from
    // these strings without reading the files again.
    const std::filesystem::path& res = main_.resourceRoot();
    itemRowXml_ = readSkinText(res, ItemRowFile);
    bindingRowXml_ = readSkinText(res, BindingRowFile);
    // Nodes are built without their edit field, which only a rename needs: a tree of hundreds
    // of macros then costs one widget per node.
    groupNode_ = SkinBuilder::splitRootFromChildren(readSkinText(res, GroupNodeFile));
    macroNode_ = SkinBuilder::splitRootFromChildren(readSkinText(res, MacroNodeFile));
    // Made only after tree_ and root_ are known, since it is given both.
    input_ = std::make_unique<MacroPageInput>(*this, tree_, root_);
    // From here on the page counts as built, so a layout file or macro file that fails below does
    // not cause the build to run again.
    built_ = true;
    // The model's layout file places the controls over the skin's places; without it they keep
    // the skin's, and the page says so. The macro file is read once, when first shown.
    if (!layOutByPositionSheets(res, {LayoutFile}))
        showOutcome(Outcome::failure(Status::Missing, macropage::Tip, macropage::JsonWarn,
                                     (res / LayoutFile).string() + " cannot be opened"));
    // The file is opened before the tree is built, because rebuildTree shows the model's entries
    // and showSelection shows its selection.
    showOutcome(model().open());
    rebuildTree();
    showSelection();
    return true;
}

void MacroPage::languageChanged() {
    ShellPage::languageChanged();
}

void MacroPage::deviceMessage(int message, qintptr wParam, qintptr lParam) {
    ShellPage::deviceMessage(message, wParam, lParam);
    // The keyboard (2) or a mouse (1) wrote which of its keys play which macro into the store
    // the page shows.
    if (message == WM_MacroTakeKeys && built_)
        rebuildBindings();
}

// Before the first build nothing is drawn; ensureBuilt reads the store when the page is first
// shown. Macro and keyboard layout changes refresh everything, while language and device changes
// redraw only the Bound keys panel.
void MacroPage::workspaceChanged(const WorkspaceChange& change) {
    if (!built_)
        return;
    switch (change.topic) {
    case WorkspaceTopic::Macros:
    case WorkspaceTopic::KeyboardLayout:
        refreshFromStore();
        break;
    case WorkspaceTopic::Language:
    case WorkspaceTopic::Devices:
        rebuildBindings();
        break;
    default:
        break;
    }
}

void MacroPage::refreshFromStore() {
    // A recording or a rename in progress keeps its rows and field; they end with their own
    // refresh.
    if (recorder_.isRecording())
        return;
    // storeChanged comes first, so that treeEntries and listRows below describe the store as it is
    // now.
    model().storeChanged();
    // A changed tree is rebuilt and reselected; selectTreeEntry then redraws the items and
    // bindings through treeSelected, which is why the method returns here.
    if (model().treeEntries() != shownTree_) {
        rebuildTree();
        selectTreeEntry(model().treeIndexOf(model().selectedGroup(), model().selectedMacro()));
        return;
    }
    // With the same tree, the item list is rebuilt only when its rows differ, and it keeps the
    // selected row; the bindings and repeat rows are always redrawn.
    if (model().listRows() != listedRows_)
        rebuildItemList(selectedRow());
    rebuildBindings();
    applyRows(model().repeatRows());
}

// --- notifications ---

void MacroPage::notify(const SkinNotify& message) {
    // The shell page handles the message first; page switches are then handled before the build
    // check, so that they can build the page.
    ShellPage::notify(message);
    const QString& type = message.type;
    const QString& sender = message.senderName;
    if (type == QLatin1String("ClickOption") || type == QLatin1String("ClickDevice")) {
        // The tab's option selects itself after its click: the page shown tells.
        auto* tabs = host() ? host()->find<SkinTabLayout>(QStringLiteral("tab_main")) : nullptr;
        // Any page other than PageMacro counts as leaving this one, and ends a recording in
        // progress.
        if (tabs && tabs->currentSel() == PageMacro)
            ensureBuilt();
        else
            stopRecording(); // the page was left
        return;
    }
    // Until the skin is built, none of the controls below exist.
    if (!built_)
        return;
    if (recorder_.isRecording()) {
        // While recording only clicks count (the record box stops it); Tab comes as 2029.
        if (type == QLatin1String(notify::Click))
            onClick(message);
        else if (type == QLatin1String("Recording_KeyUp"))
            recordEvent(0x0F, true);
        return;
    }
    if (type == QLatin1String(notify::Click)) {
        onClick(message);
    } else if (type == QLatin1String(notify::ItemSelect) && sender == TreeName) {
        treeSelected(int(message.wParam));
    } else if (type == QLatin1String(notify::ItemRClick) &&
               dynamic_cast<SkinTreeNode*>(message.sender)) {
        openContextMenu(int(message.wParam));
    } else if (type == QLatin1String(notify::TreeItemDbClick)) {
        if (dynamic_cast<SkinTreeNode*>(message.sender)) {
            startRename(entryOfRow(int(message.wParam)));
        } else if (items_ && message.sender && items_->indexOf(message.sender) >= 0 &&
                   std::size_t(message.wParam) < model().rows().size()) {
            items_->selectItem(int(message.wParam), false);
            openItemPopup(model().rows()[std::size_t(message.wParam)], macropage::EditItem);
        }
    } else if (type == QLatin1String(notify::TextChanged) && sender == "Edit_Macro_Time") {
        repeatFieldEdited();
    } else if ((type == QLatin1String(notify::KillFocus) ||
                type == QLatin1String(notify::Return)) &&
               sender == "Edit_Macro_Time") {
        // Return also moves the focus to btn_Macro_Temp, so that the field loses it.
        repeatFieldCommitted();
        if (type == QLatin1String(notify::Return))
            if (SkinControl* sink = host()->findControl(QStringLiteral("btn_Macro_Temp")))
                sink->widget()->setFocus();
    } else if ((type == QLatin1String(notify::KillFocus) ||
                type == QLatin1String(notify::Return)) &&
               (sender == GroupEditName || sender == MacroEditName)) {
        // Both KillFocus and Return end a rename; after the first one the field is hidden, and
        // finishRename ignores the second.
        finishRename(message.sender);
    } else if (type == QLatin1String("MyMenuClick")) {
        // The menu passes a pointer to the chosen item's name in wParam; the item popup passes its
        // mode in wParam and the item in lParam.
        if (const auto* item = reinterpret_cast<const QString*>(message.wParam))
            menuCommand(*item);
    } else if (type == QLatin1String("macsetclose")) {
        if (const auto* item = reinterpret_cast<const MacroItemView*>(message.lParam))
            popupClosed(int(message.wParam), *item);
    } else if (type == QLatin1String("EditFoucs")) {
        // menuCommand sends this notification for both rename commands; it renames the node the
        // menu was opened on.
        startRename(menuNode_);
    }
}

// The record button works during a recording; every other click is ignored until the recording
// ends.
void MacroPage::onClick(const SkinNotify& message) {
    const QString& name = message.senderName;
    if (name == QLatin1String("btn_Macro_Record")) {
        toggleRecording();
        return;
    }
    if (recorder_.isRecording())
        return;
    if (name == QLatin1String("opt_Macro_AddMacGroup"))
        addGroup();
    else if (name == QLatin1String("opt_Macro_AddNewMac"))
        addMacro();
    else if (name == QLatin1String("btn_Macro_InsertKey"))
        openInsertMenu(message.sender);
    else if (name == QLatin1String("btn_Macro_Delete"))
        deleteItem();
    else if (name == QLatin1String("modify") && message.sender) {
        // The row of the button: select it and edit its item.
        SkinControl* row = message.sender->parentContainer();
        // The row is the container of the clicked button; its index in the item list must be
        // within the model's rows, which both lists index alike.
        const int index = row && items_ ? items_->indexOf(row) : -1;
        if (index >= 0 && std::size_t(index) < model().rows().size()) {
            items_->selectItem(index, false);
            openItemPopup(model().rows()[std::size_t(index)], macropage::EditItem);
        }
    } else if (name == QLatin1String(MacroStore::OptionCycleTimes) ||
               name == QLatin1String(MacroStore::OptionCycleUntilClick) ||
               name == QLatin1String(MacroStore::OptionCycleUntilRelease)) {
        repeatOptionClicked(name);
    } else if (name == QLatin1String("btn_Macro_Temp")) {
        // Only when the list holds at least two rows does the last row's delay cell show
        // NewItemDelay.
        if (items_ && items_->count() >= 2)
            if (auto* last = dynamic_cast<SkinContainer*>(items_->itemAt(items_->count() - 1)))
                if (SkinControl* delay = last->findSubControl(QStringLiteral("delay")))
                    delay->setText(QString::fromStdString(delayText(macropage::NewItemDelay)));
    } else if (name == QLatin1String("btn_Macro_Temp1")) {
        // Renames the last right-clicked node, as the rename menu command does.
        startRename(menuNode_);
    }
}

// --- the tree ---

void MacroPage::rebuildTree() {
    // Everything is rebuilt from the model's entries, and shownTree_ records them for
    // refreshFromStore to compare.
    if (!tree_)
        return;
    tree_->removeAll();
    nodes_.clear();
    shownTree_ = model().treeEntries();
    SkinBuilder builder(host()->manager());
    SkinTreeNode* group = nullptr;
    QList<std::pair<SkinTreeNode*, SkinTreeNode*>> rows;
    for (const MacroTreeEntry& entry : model().treeEntries()) {
        // Entries with macro < 0 are groups, and each macro is attached to the last group before
        // it. For example, G0, M0, M1, G1 gives (G0, none), (M0, G0), (M1, G0), (G1, none).
        const bool isGroup = entry.macro < 0;
        auto* node = dynamic_cast<SkinTreeNode*>(
            builder.buildText((isGroup ? groupNode_ : macroNode_).root));
        if (!node) {
            debugOutput(
                "macro page: a tree node cannot be built: " + builder.error().toStdString() + "\n");
            // A bare node attached to the manager is used instead, so nodes_ still holds one node
            // per entry and entry indexes stay aligned with the model.
            node = new SkinTreeNode;
            node->attach(&host()->manager());
        }
        const QString name = QString::fromStdString(entry.text);
        node->setItemText(name);
        node->widget()->setToolTip(name);
        rows.append(std::pair{node, isGroup ? nullptr : group});
        if (isGroup)
            group = node;
        nodes_.push_back(node);
    }
    // One layout pass for the whole tree.
    tree_->addNodes(rows);
    // The focus order is updated once, after all nodes are in the tree.
    host()->scheduleFocusOrder();
}

// Maps an entry index to its tree row; an index outside nodes_ gives row -1. treeSelected is
// called directly to update the model and the panels, and it clears the selection for -1.
void MacroPage::selectTreeEntry(int index) {
    if (tree_)
        tree_->selectItem(index >= 0 && std::size_t(index) < nodes_.size()
                              ? tree_->indexOf(nodes_[std::size_t(index)])
                              : -1,
                          false);
    treeSelected(index >= 0 && std::size_t(index) < nodes_.size()
                     ? tree_->indexOf(nodes_[std::size_t(index)])
                     : -1);
}

// Finds the entry whose node sits at this tree row with a linear search over nodes_, one indexOf
// per node; -1 when no node is at that row.
int MacroPage::entryOfRow(int row) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (tree_ && tree_->indexOf(nodes_[i]) == row)
            return int(i);
    return -1;
}

void MacroPage::treeSelected(int row) {
    // Out-of-range rows clear the model's selection; a macro entry selects that macro, and a group
    // entry selects the group.
    const std::vector<MacroTreeEntry> entries = model().treeEntries();
    const int index = entryOfRow(row);
    if (index < 0 || std::size_t(index) >= entries.size()) {
        model().clearSelection();
    } else if (entries[std::size_t(index)].macro >= 0) {
        model().selectMacro(entries[std::size_t(index)].group, entries[std::size_t(index)].macro);
    } else {
        model().selectGroup(entries[std::size_t(index)].group);
    }
    showSelection();
}

// The repeat rows, then the items, then the Bound keys panel, all for the model's current
// selection.
void MacroPage::showSelection() {
    applyRows(model().repeatRows());
    rebuildItemList();
    rebuildBindings();
}

void MacroPage::rebuildBindings() {
    // The binding view rows are applied even when the list is missing; with no shown macro (a
    // group or nothing is selected), the list is left empty.
    applyRows(model().bindingRows());
    if (!bindings_)
        return;
    bindings_->removeAll();
    const MacroRecord* macro = model().shownMacro();
    if (!macro)
        return;
    SkinBuilder builder(host()->manager());
    for (const MacroBindingRow& binding : model().shownBindings()) {
        auto* row = dynamic_cast<SkinContainer*>(builder.buildText(bindingRowXml_));
        // A row whose text fails to build is skipped, and the others are still shown.
        if (!row)
            continue;
        auto set = [row](const char* name, const std::string& value) {
            if (SkinControl* cell = row->findSubControl(QString::fromLatin1(name))) {
                cell->setText(QString::fromStdString(value));
                cell->widget()->setToolTip(QString::fromStdString(value));
            }
        };
        set("DeviceName", binding.device);
        set("DeviceConfig", binding.config);
        set("DeviceKey", binding.key);
        bindings_->add(row);
    }
}

// The row is selected first, so the model's selection matches the node the menu acts on. menuNode_
// keeps the entry for the rename, delete and export commands that follow.
void MacroPage::openContextMenu(int row, QWidget* anchor) {
    if (!tree_)
        return;
    tree_->selectItem(row, false);
    treeSelected(row);
    menuNode_ = entryOfRow(row);
    if (menuNode_ < 0)
        return;
    const bool group = model().treeEntries()[std::size_t(menuNode_)].macro < 0;
    main_.openMenu(QString::fromLatin1(group ? GroupMenu : MacroMenu), anchor);
}

void MacroPage::openEmptyTreeMenu() {
    // Only with an empty tree and no recording. menuNode_ is set to -1, so the group commands fall
    // back to the selected group.
    if (!built_ || recorder_.isRecording() || !nodes_.empty())
        return;
    menuNode_ = -1;
    main_.openMenu(QString::fromLatin1(GroupMenu), nullptr, {},
                   {QStringLiteral("group_rename"), QStringLiteral("GroupDelete"),
                    QStringLiteral("group_export")});
}

void MacroPage::menuCommand(const QString& item) {
    // Renames go through a built EditFoucs notification, which notify turns into
    // startRename(menuNode_).
    if (item == QLatin1String("group_rename") || item == QLatin1String("marco_rename")) {
        SkinNotify focus;
        focus.type = QStringLiteral("EditFoucs");
        notify(focus);
    } else if (item == QLatin1String("GroupDelete")) {
        deleteGroup();
    } else if (item == QLatin1String("marco_delete")) {
        deleteMacro();
    } else if (item == QLatin1String("group_import")) {
        importGroup();
    } else if (item == QLatin1String("group_export")) {
        exportGroup();
    } else if (item == QLatin1String("group_reset")) {
        resetMacros();
    } else if (item == QLatin1String("menu_Macro_InsertMouse")) {
        // Each insert command opens the popup with a starting item of its kind, to be placed on
        // the model's current insert side.
        openItemPopup(
            {MacroKindLeftButton, "Left Click", MacroStatusPress, macropage::NewItemDelay},
            model().insertSide());
    } else if (item == QLatin1String("menu_Macro_InsertKB")) {
        openItemPopup({4, KeyNameForUsage(4), MacroStatusPress, macropage::NewItemDelay},
                      model().insertSide());
    } else if (item == QLatin1String("menu_Macro_InsertXY")) {
        openItemPopup(
            {MacroKindPointerMove, "[←]:0,[↓]:1", MacroStatusLeftUp, macropage::NewItemDelay},
            model().insertSide());
    } else if (item == QLatin1String("opt_InsertBefor")) {
        model().setInsertSide(macropage::InsertBefore);
    } else if (item == QLatin1String("opt_InsertAfter")) {
        model().setInsertSide(macropage::InsertAfter);
    }
}

// Expects an index within nodes_ (startRename checks it). The first time it is called, it builds
// the node's remaining children from the split node text, then looks again. A child that fails to
// build is logged and skipped, so the result may still be null.
SkinEdit* MacroPage::nodeEdit(int index) {
    SkinTreeNode* node = nodes_[std::size_t(index)];
    if (SkinEdit* edit = builtNodeEdit(node))
        return edit;
    const bool isGroup = model().treeEntries()[std::size_t(index)].macro < 0;
    SkinBuilder builder(host()->manager());
    for (const QString& child : (isGroup ? groupNode_ : macroNode_).children) {
        SkinControl* control = builder.buildText(child);
        if (!control) {
            debugOutput("macro page: a node's edit field cannot be built: " +
                        builder.error().toStdString() + "\n");
            continue;
        }
        node->add(control);
    }
    return builtNodeEdit(node);
}

// Out-of-range indexes are ignored. The field gets the node's current text, and is shown, focused
// and fully selected.
void MacroPage::startRename(int index) {
    if (index < 0 || std::size_t(index) >= nodes_.size())
        return;
    menuNode_ = index;
    if (SkinEdit* edit = nodeEdit(index)) {
        edit->setText(nodes_[std::size_t(index)]->itemText());
        edit->setControlVisible(true);
        edit->setFocus();
        edit->setSelAll();
    }
}

void MacroPage::finishRename(SkinControl* sender) {
    auto* edit = dynamic_cast<SkinEdit*>(sender);
    if (!edit || !edit->isControlVisible())
        return;
    // The node is found by matching its built field against the sender; a field that belongs to no
    // node is hidden and nothing is renamed.
    int index = -1;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (builtNodeEdit(nodes_[i]) == edit)
            index = int(i);
    // Hidden first: hiding takes the focus away, and the killfocus that follows finds it hidden.
    edit->setControlVisible(false);
    if (index < 0)
        return;
    const MacroTreeEntry entry = model().treeEntries()[std::size_t(index)];
    const std::string typed = edit->text().trimmed().toStdString();
    Outcome outcome;
    const std::string name = entry.macro < 0
                                 ? model().renameGroup(entry.group, typed, &outcome)
                                 : model().renameMacro(entry.group, entry.macro, typed, &outcome);
    showOutcome(outcome);
    nodes_[std::size_t(index)]->setItemText(QString::fromStdString(name));
    nodes_[std::size_t(index)]->widget()->setToolTip(QString::fromStdString(name));
    // Updated so that the next refreshFromStore does not take this rename for a changed tree and
    // rebuild it.
    shownTree_ = model().treeEntries();
}

// --- groups and macros ---

void MacroPage::addGroup() {
    // The localised default names are given for a new group and for a new macro; afterwards,
    // whatever the model selected is selected in the rebuilt tree.
    showOutcome(model().addGroup(text(macropage::NewGroup).toStdString(),
                                 text(macropage::NewMacro).toStdString()));
    rebuildTree();
    selectTreeEntry(model().treeIndexOf(model().selectedGroup(), model().selectedMacro()));
}

void MacroPage::addMacro() {
    showOutcome(model().addMacro(text(macropage::NewGroup).toStdString(),
                                 text(macropage::NewMacro).toStdString()));
    rebuildTree();
    selectTreeEntry(model().treeIndexOf(model().selectedGroup(), model().selectedMacro()));
}

void MacroPage::deleteGroup() {
    // The group of the right-clicked node, or else the selected group; with neither, nothing
    // happens.
    const int g = menuNode_ >= 0 ? model().treeEntries()[std::size_t(menuNode_)].group
                                 : model().selectedGroup();
    if (g < 0)
        return;
    // Only a group bound to a key asks first; answering no leaves everything as it was.
    if (model().groupIsBound(g) && !ask(macropage::DelMacro))
        return;
    showOutcome(model().deleteGroup(g));
    // Reset, because entry indexes change with the rebuilt tree.
    menuNode_ = -1;
    rebuildTree();
    selectTreeEntry(model().treeIndexOf(model().selectedGroup(), -1));
}

void MacroPage::deleteEntry(int index) {
    if (index < 0 || std::size_t(index) >= model().treeEntries().size())
        return;
    // Setting menuNode_ routes deleteGroup and deleteMacro to this entry.
    menuNode_ = index;
    if (model().treeEntries()[std::size_t(index)].macro < 0)
        deleteGroup();
    else
        deleteMacro();
}

void MacroPage::deleteMacro() {
    // Acts only on a right-clicked macro entry; a group entry or none does nothing.
    if (menuNode_ < 0)
        return;
    const MacroTreeEntry entry = model().treeEntries()[std::size_t(menuNode_)];
    if (entry.macro < 0)
        return;
    if (model().macroIsBoundAt(entry.group, entry.macro) && !ask(macropage::DelMacro))
        return;
    showOutcome(model().deleteMacro(entry.group, entry.macro));
    menuNode_ = -1;
    rebuildTree();
    selectTreeEntry(model().treeIndexOf(model().selectedGroup(), model().selectedMacro()));
}

void MacroPage::importGroup() {
    FileDialogRequest request;
    request.title = text("ImportMacroTitle");
    request.filter =
        QString::fromLatin1(GroupFilter) + QStringLiteral(";;") + QString::fromLatin1(DatFilter);
    request.defaultSuffix = QString::fromLatin1(ExchangeSuffix);
    const QString file = FileDialogService::open(pageWidget(), request);
    if (file.isEmpty())
        return;
    // The format follows the extension, ignoring case: "a.DAT" is read as Dat, while
    // "a.Macro.Config" or any other name is read as a group file.
    const MacroImportFormat format = file.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)
                                         ? MacroImportFormat::Dat
                                         : MacroImportFormat::GroupFile;
    const Outcome imported = model().importGroup(file.toStdString(), format);
    showOutcome(imported);
    // On failure the tree and selection stay as they were.
    if (!imported)
        return;
    rebuildTree();
    selectTreeEntry(model().treeIndexOf(model().selectedGroup(), -1));
}

void MacroPage::exportGroup() {
    const int g = menuNode_ >= 0 ? model().treeEntries()[std::size_t(menuNode_)].group
                                 : model().selectedGroup();
    if (g < 0)
        return;
    FileDialogRequest request;
    request.title = text("ExportMacroTitle");
    request.filter = QString::fromLatin1(GroupFilter);
    request.defaultSuffix = QString::fromLatin1(ExchangeSuffix);
    const QString file = FileDialogService::save(pageWidget(), request);
    if (file.isEmpty())
        return;
    const Outcome exported = model().exportGroup(g, file.toStdString());
    // A failure that carries no message of its own is shown with the ExportErr text.
    showOutcome(exported.ok() || exported.hasMessage()
                    ? exported
                    : exported.shown(macropage::Tip, macropage::ExportErr));
}

void MacroPage::resetMacros() {
    showOutcome(model().reset());
    // The reset replaces the entries, so the right-clicked node is forgotten and the whole page is
    // redrawn.
    menuNode_ = -1;
    rebuildTree();
    showSelection();
}

} // namespace varnix
