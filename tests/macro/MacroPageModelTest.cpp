// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page's rules without a window: fields, positions, names, refusals, popup fields.
#include "macro/MacroPageModel.h"

#include "tests/macro/MacroTestSupport.h"

#include <gtest/gtest.h>

namespace varnix {
namespace {

using test::isOk;

TEST(MacroPageRulesTest, RepeatCountFieldKeepsOneToMax) {
    struct Case {
        const char* typed;
        const char* shown;
        int count;
    };
    // Text that is not a number, or is empty or 0, shows as 1. Anything above 65535, including a
    // value too large for an int, shows as 65535. The shown text then reads back to the same
    // count.
    const Case cases[] = {{"70000", "65535", 65535},
                          {"", "1", 1},
                          {"0", "1", 1},
                          {"abc", "1", 1},
                          {"65535", "65535", 65535},
                          {"12", "12", 12},
                          {"99999999999999", "65535", 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(repeatCountFieldText(c.typed), c.shown);
        EXPECT_EQ(repeatCountOf(repeatCountFieldText(c.typed)), c.count);
    }
}

TEST(MacroPageRulesTest, InsertPositionAndRowAfterDelete) {
    // Arguments are the selected row, the side and the row count. A row of -1, or a row at or past
    // the count (7 of 5), puts the item at 0. Otherwise, before gives the row itself and after
    // gives row + 1.
    EXPECT_EQ(insertPosition(-1, macropage::InsertAfter, 5), 0) << "no row: always the top";
    EXPECT_EQ(insertPosition(-1, macropage::InsertBefore, 0), 0);
    EXPECT_EQ(insertPosition(2, macropage::InsertBefore, 5), 2);
    EXPECT_EQ(insertPosition(2, macropage::InsertAfter, 5), 3);
    EXPECT_EQ(insertPosition(4, macropage::InsertAfter, 5), 5);
    EXPECT_EQ(insertPosition(7, macropage::InsertAfter, 5), 0) << "a stale row counts as none";

    // The second argument is the number of rows left. Deleting row 4 of five leaves 4, so the
    // selection moves to the new last row, 3. Nothing left gives -1.
    EXPECT_EQ(rowAfterDelete(1, 4), 1) << "the next row takes its place";
    EXPECT_EQ(rowAfterDelete(4, 4), 3) << "the last went: the new last row";
    EXPECT_EQ(rowAfterDelete(0, 0), -1);
}

TEST(MacroPageRulesTest, ListRowsShowTypeStatusAndDelay) {
    // The delay items and the DPI item have their own text but take the type of the row above
    // them.
    const std::vector<MacroItemView> items = {
        {4, "A", 1, 30},           {0, "[Delay]", 0, 5},        {241, "Left Click", 2, 10},
        {248, "[DPI]:800 ", 9, 0}, {246, "[→]:12,[↑]:7", 6, 1}, {0, "[Delay]", 0, 2}};
    const std::vector<MacroListRow> rows = macroListRows(items);
    ASSERT_EQ(rows.size(), items.size());
    EXPECT_EQ(rows[0].typeImage, macropage::KeyboardIcon);
    EXPECT_EQ(rows[0].optionImage, macropage::PressIcon);
    EXPECT_EQ(rows[0].delay, "30 ms");
    EXPECT_EQ(rows[1].type, MacroItemType::Keyboard) << "a delay repeats the row before";
    EXPECT_EQ(rows[1].optionImage, "");
    EXPECT_EQ(rows[2].typeImage, macropage::MouseIcon);
    EXPECT_EQ(rows[2].optionImage, macropage::ReleaseIcon);
    EXPECT_EQ(rows[3].type, MacroItemType::Mouse) << "DPI repeats the row before";
    EXPECT_EQ(rows[4].typeImage, macropage::MoveIcon);
    // The option image of a pointer move comes from its status (6 here), not from a fixed move
    // icon.
    EXPECT_EQ(rows[4].optionImage, "MacroKorv/png/4.png");
    EXPECT_EQ(rows[5].type, MacroItemType::Move);
    EXPECT_EQ(rows[4].key, "[→]:12,[↑]:7");
}

TEST(MacroPageRulesTest, PopupFieldsRoundTripEveryType) {
    // A pointer move made with "[→]:%s,[↑]:%s": entry 3, X 12, Y 7, the same text back.
    const MacroItemView move{246, "[→]:12,[↑]:7", 6, 40};
    const macroitem::Fields fields = macroitem::fieldsOf(move);
    EXPECT_EQ(fields.type, macroitem::TypeMove);
    // The direction entry 3 sets both direction boxes, while entry 1 sets only the second; from
    // the fields the same text, status and delay are built back.
    EXPECT_EQ(fields.directionEntry, 3);
    EXPECT_EQ(fields.x, "12");
    EXPECT_EQ(fields.y, "7");
    EXPECT_EQ(macroitem::directionBoxes(3), std::make_pair(true, true));
    EXPECT_EQ(macroitem::directionBoxes(1), std::make_pair(false, true));
    const MacroItemView back = macroitem::itemOf(fields);
    EXPECT_EQ(back.text, move.text);
    EXPECT_EQ(back.status, 6);
    EXPECT_EQ(back.delay, 40);
    // Parsing the rebuilt text gives X 12 and Y 7, the same as the original item.
    EXPECT_EQ(parsePointerMoveText(back.text), (MacroExtValue{12, 7}));

    const MacroItemView right{243, "Right Click", 2, 10};
    const macroitem::Fields mouse = macroitem::fieldsOf(right);
    EXPECT_EQ(mouse.type, macroitem::TypeMouse);
    // "Right Click" with status 2 maps to mouse entry 2 with release set, and it comes back
    // unchanged.
    EXPECT_EQ(mouse.mouseEntry, 2);
    EXPECT_TRUE(mouse.release);
    EXPECT_EQ(macroitem::itemOf(mouse).text, "Right Click");
    EXPECT_EQ(macroitem::itemOf(mouse).status, 2);

    macroitem::Fields key = macroitem::fieldsOf({4, "A", 1, 10});
    EXPECT_EQ(key.type, macroitem::TypeKeyboard);
    EXPECT_FALSE(key.release);
    // Setting release on a key item turns its status from 1 into 2. A delay typed above 10000 is
    // cut down to 10000, and so is its shown text.
    key.release = true;
    key.delay = "20000";
    const MacroItemView keyBack = macroitem::itemOf(key);
    EXPECT_EQ(keyBack.value, 4u);
    EXPECT_EQ(keyBack.status, 2);
    EXPECT_EQ(keyBack.delay, 10000) << "the delay is cut at 10000";
    EXPECT_EQ(macroitem::delayFieldText("20000"), "10000");
    EXPECT_EQ(macroitem::delayFieldText("9999"), "9999");
}

TEST(MacroPageRulesTest, PointerMoveFieldsKeepWhatIsNotANumber) {
    // The two distances are taken as written text, not numbers. Text that does not have the
    // "[..]:a,[..]:b" form gives two empty fields.
    EXPECT_EQ(macroitem::pointerMoveFields("[←]:0,[↓]:1"),
              std::make_pair(std::string("0"), std::string("1")));
    EXPECT_EQ(macroitem::pointerMoveFields("[←]:x,[↓]:"),
              std::make_pair(std::string("x"), std::string()));
    EXPECT_EQ(macroitem::pointerMoveFields("bad"), std::make_pair(std::string(), std::string()));
    // Distances that are no number reach the store as text and become 0 there.
    EXPECT_EQ(parsePointerMoveText(macroitem::pointerMoveItemText(0, "ab", "5")),
              (MacroExtValue{0, 5}));
}

class MacroPageModelTest : public ::testing::Test {
protected:
    MacroStore& store() { return model.store(); }

    test::TempDir root;
    // The model works on `shared`, a store rooted in the temporary folder, so tests can check its
    // saved file by loading a fresh store.
    MacroStore shared{root.path()};
    MacroPageModel model{shared};
};

TEST_F(MacroPageModelTest, NewGroupsAndMacrosGetUniqueNamesAndRepeatOnce) {
    // The tree is empty, so addMacro first creates a group with the given name and then puts the
    // macro in it, repeating once.
    ASSERT_TRUE(isOk(model.addMacro("New Group", "New Macro"))) << "an empty tree adds a group";
    ASSERT_EQ(store().groups.size(), 1u);
    EXPECT_EQ(store().groups[0].name, "New Group");
    EXPECT_EQ(store().groups[0].macros[0].name, "New Macro");
    EXPECT_EQ(store().groups[0].macros[0].data.macRpt, 1);
    ASSERT_TRUE(isOk(model.addMacro("New Group", "New Macro")));
    // A name already used in the group gets the next free number, first 0. The new macro becomes
    // the selected one.
    EXPECT_EQ(store().groups[0].macros[1].name, "New Macro0");
    EXPECT_EQ(model.selectedMacro(), 1);
    ASSERT_TRUE(isOk(model.addGroup("New Group", "New Macro")));
    EXPECT_EQ(store().groups[1].name, "New Group0");
    EXPECT_EQ(store().groups[1].macros[0].name, "New Macro") << "names are unique per group";
    // Five entries: group 0 at 0, its two macros at 1 and 2, group 1 at 3, and its macro at 4,
    // which is what treeIndexOf(1, 0) gives.
    EXPECT_EQ(model.treeEntries().size(), 5u);
    EXPECT_EQ(model.treeIndexOf(1, 0), 4);

    // A macro added while the first macro is selected goes right after it.
    model.selectMacro(0, 0);
    // With macro 0 selected, the new macro goes in at index 1. Its name takes suffix 1 because New
    // Macro and New Macro0 are taken, and the selection moves to it.
    ASSERT_TRUE(isOk(model.addMacro("New Group", "New Macro")));
    EXPECT_EQ(store().groups[0].macros[1].name, "New Macro1");
    EXPECT_EQ(model.selectedMacro(), 1);
}

TEST_F(MacroPageModelTest, RenameRestoresEmptyAndNumbersASiblingsName) {
    model.addMacro("New Group", "New Macro");
    model.addMacro("New Group", "New Macro");
    // Each rename returns the name it stored. An empty name falls back to the default, and a
    // sibling's name gets a number added.
    EXPECT_EQ(model.renameMacro(0, 1, ""), "New Macro0") << "empty restores";
    EXPECT_EQ(model.renameMacro(0, 1, "Other"), "Other");
    EXPECT_EQ(model.renameMacro(0, 1, "New Macro"), "New Macro0")
        << "a sibling's name gets the next number";
    EXPECT_EQ(model.renameMacro(0, 1, "New Macro0"), "New Macro0") << "its own name is kept";
    EXPECT_EQ(model.renameMacro(0, 0, "Fire & Run"), "Fire & Run");
    EXPECT_EQ(model.renameGroup(0, ""), "New Group");
    EXPECT_EQ(model.renameGroup(0, "Games"), "Games");
    // Loading the file into a fresh store shows that every rename was saved.
    MacroStore reloaded(root.path());
    ASSERT_TRUE(isOk(reloaded.LoadMacroFile()));
    EXPECT_EQ(reloaded.groups[0].name, "Games");
    EXPECT_EQ(reloaded.groups[0].macros[0].name, "Fire & Run");
    EXPECT_EQ(reloaded.groups[0].macros[1].name, "New Macro0");
    // Renaming another macro leaves `current`, the shown macro, as it is.
    EXPECT_EQ(model.store().current.name, "New Macro0")
        << "renaming another macro leaves the shown one";
}

TEST_F(MacroPageModelTest, RefusalsCarryThePageMessages) {
    // With nothing selected, insert reports SelWarn, while record returns a refusal with no
    // message.
    EXPECT_EQ(model.checkInsert().messageKey, macropage::SelWarn);
    EXPECT_FALSE(model.checkRecord().hasMessage()) << "nothing selected: no message";
    model.addMacro("New Group", "New Macro");
    model.selectGroup(0);
    EXPECT_EQ(model.checkRecord().messageKey, macropage::SelMacro);
    EXPECT_EQ(model.deleteRow(-1).messageKey, macropage::SelOne);
    model.selectMacro(0, 0);
    EXPECT_TRUE(isOk(model.checkRecord()));
    // 110 items fill the macro, and checkInsert then answers Exceed with the Tip title. Deleting
    // one item makes room again.
    for (int i = 0; i < 110; ++i)
        ASSERT_TRUE(isOk(model.insertItem(-1, {4, "A", 1, 10})));
    const Outcome full = model.checkInsert();
    EXPECT_EQ(full.messageKey, macropage::Exceed);
    EXPECT_EQ(full.titleKey, macropage::Tip);
    model.deleteRow(0);
    EXPECT_TRUE(isOk(model.checkInsert())) << "109 items may take one more";
}

TEST_F(MacroPageModelTest, ItemsGoBeforeOrAfterTheRowAndEditsKeepCounters) {
    model.addMacro("New Group", "New Macro");
    int at = -1;
    // With no row given (-1), the item goes to the top, and `at` receives its index.
    model.insertItem(-1, {4, "A", 1, 10}, &at);
    EXPECT_EQ(at, 0);
    model.insertItem(-1, {5, "B", 1, 10}, &at);
    EXPECT_EQ(model.rows()[0].value, 5u) << "without a row: the top";
    model.setInsertSide(macropage::InsertAfter);
    model.insertItem(0, {6, "C", 2, 10}, &at);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(model.rows()[1].value, 6u);
    model.setInsertSide(macropage::InsertBefore);
    // Inserting a pointer move stores its X/Y in extVal at its index and raises numXY to 1.
    model.insertItem(2, {246, "[←]:3,[↓]:4", 3, 10}, &at);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(store().current.data.extVal[2], (MacroExtValue{3, 4}));
    EXPECT_EQ(store().current.data.numXY, 1);

    ASSERT_TRUE(isOk(model.editItem(2, {246, "[→]:12,[↑]:7", 6, 99})));
    EXPECT_EQ(store().current.data.extVal[2], (MacroExtValue{12, 7}));
    EXPECT_EQ(store().current.data.macSta[2], 6);
    EXPECT_EQ(store().current.data.macDly[2], 99);
    // An edit that turns the move into a key item leaves numXY at 1, because counters are only
    // adjusted on insert and delete.
    ASSERT_TRUE(isOk(model.editItem(2, {4, "A", 1, 5})));
    EXPECT_EQ(store().current.data.numXY, 1) << "an edit does not adjust counters";

    int next = -1;
    // Deleting row 3 of four leaves three, so `next` is the new last row, 2. The saved macro holds
    // 3 items.
    ASSERT_TRUE(isOk(model.deleteRow(3, &next)));
    EXPECT_EQ(next, 2) << "deleting the last row selects the new last one";
    EXPECT_EQ(model.rows().size(), 3u);
    MacroStore reloaded(root.path());
    reloaded.LoadMacroFile();
    EXPECT_EQ(reloaded.groups[0].macros[0].data.num, 3);
}

TEST_F(MacroPageModelTest, RepeatControlsFollowTheMode) {
    model.addMacro("New Group", "New Macro");
    // Looks up one control attribute among the view rows; "?" marks a control or attribute that is
    // missing.
    auto value = [&](const std::string& control, const std::string& attribute) {
        for (const ViewRow& row : model.repeatRows())
            if (row.control == control && row.attribute == attribute)
                return row.value;
        return std::string("?");
    };
    EXPECT_EQ(value("opt_Macro_CycleTimes", "selected"), "true");
    EXPECT_EQ(value("Edit_Macro_Time", "enabled"), "true");
    // Repeat until release puts 2 in the low two bits of rptType. It disables the time field,
    // whose text is set back to 1.
    model.chooseRepeatOption(MacroStore::OptionCycleUntilRelease, "5");
    EXPECT_EQ(store().current.data.rptType & 3, 2);
    EXPECT_EQ(value("opt_Macro_CycleUntilRelease", "selected"), "true");
    EXPECT_EQ(value("Edit_Macro_Time", "enabled"), "false");
    EXPECT_EQ(value("Edit_Macro_Time", "text"), "1");
    // Repeat by count with "70000" stores and shows the cap, 65535.
    model.chooseRepeatOption(MacroStore::OptionCycleTimes, "70000");
    EXPECT_EQ(store().current.data.macRpt, 65535);
    EXPECT_EQ(value("Edit_Macro_Time", "text"), "65535");
    // With a group selected rather than a macro, the repeat options are disabled.
    model.selectGroup(0);
    EXPECT_EQ(value("opt_Macro_CycleTimes", "enabled"), "false");
}

TEST_F(MacroPageModelTest, OpeningTakesTheStoreAsTheOtherPagesLeftIt) {
    MacroStore device(root.path());
    device.AddGroup(-1, "Group");
    device.AddMacro(0, -1, "Macro");
    // `device` writes the file with one group and macro, which `shared` then loads.
    ASSERT_TRUE(isOk(shared.LoadMacroFile()));
    // A device page counted a key in the store every page shares, not yet saved.
    shared.groups[0].macros[0].bindKeyCount = 1;
    ASSERT_TRUE(isOk(model.open()));
    EXPECT_EQ(store().groups.at(0).macros.at(0).bindKeyCount, 1);
    // A store whose file did not read opens as a refusal, with nothing to edit.
    test::writeTextFile(root / "MacroKorv/MacroData/macroConfig.json", "{ broken");
    MacroStore broken(root.path());
    EXPECT_FALSE(broken.LoadMacroFile().ok());
    MacroPageModel other(broken);
    EXPECT_FALSE(other.open().ok());
}

TEST_F(MacroPageModelTest, BindingsComeFromTheDevicesAndAskBeforeDeletion) {
    ASSERT_TRUE(model.open().ok());
    model.addMacro("New Group", "New Macro");
    model.addMacro("New Group", "New Macro");
    EXPECT_EQ(model.bindingRows()[0].value, "false") << "no bindings: labels hidden";

    // A device page records its keys in the store the macro page shows.
    store().groups[0].macros[1].bindKeyCount = 2;
    store().groups[0].macros[1].bindings["Tavro Sel1"] = {{"KBProfile1", "F1"},
                                                          {"KBProfile2", "F2"}};
    store().RebuildDocument();
    ASSERT_TRUE(isOk(store().SaveMacroFile()));
    model.storeChanged();

    EXPECT_FALSE(model.macroIsBoundAt(0, 0));
    EXPECT_TRUE(model.macroIsBoundAt(0, 1));
    EXPECT_TRUE(model.groupIsBound(0));
    ASSERT_NE(model.shownMacro(), nullptr);
    const std::vector<MacroBindingRow> rows = model.shownBindings();
    ASSERT_EQ(rows.size(), 2u);
    // The shown bindings list each device, profile and key row from the file.
    EXPECT_EQ(rows[1], (MacroBindingRow{"Tavro Sel1", "KBProfile2", "F2"}));
    EXPECT_EQ(model.bindingRows()[2].value, "2");

    // The devices' own account of their keys wins over the file's rows.
    const std::string group = store().groups[0].guid;
    // Once a bound-keys callback is set, the model uses only its answer. Macro 0 now counts as
    // bound and macro 1 does not, even though macro 1 has rows in the file. Setting an empty
    // callback goes back to the file's rows.
    model.setBoundKeys([&](const std::string& grpGuid, const MacroRecord& macro) {
        std::vector<MacroBindingRow> named;
        if (grpGuid == group && macro.guid == store().groups[0].macros[0].guid)
            named.push_back({"Tavro Rum1", "MouseProfile1", "Linke Taste"});
        return named;
    });
    EXPECT_TRUE(model.macroIsBoundAt(0, 0));
    EXPECT_FALSE(model.macroIsBoundAt(0, 1));
    EXPECT_EQ(model.bindingRows()[2].value, "0");
    model.setBoundKeys({});

    // An edit of the shown macro keeps the bindings in the file.
    model.insertItem(-1, {4, "A", 1, 10});
    MacroStore reloaded(root.path());
    reloaded.LoadMacroFile();
    EXPECT_EQ(reloaded.groups[0].macros[1].bindings.size(), 1u);

    // A macro deleted elsewhere: the selection moves to one that is there.
    store().DeleteMacro(0, 1);
    model.storeChanged();
    EXPECT_EQ(model.selectedMacro(), -1);
    EXPECT_EQ(model.selectedGroup(), 0);
    ASSERT_TRUE(model.selectMacro(0, 0));
    // Deleting the group of the selected macro clears the group selection as well.
    ASSERT_TRUE(isOk(model.deleteGroup(0)));
    EXPECT_EQ(model.selectedGroup(), -1);
}

TEST_F(MacroPageModelTest, RecordingReplacesTheItemsOfTheSelectedMacro) {
    model.addMacro("New Group", "New Macro");
    model.insertItem(-1, {246, "[←]:1,[↓]:1", 3, 10});
    RecordingResult recording;
    // The recorded items replace the existing pointer move outright, so numXY falls back to 0, and
    // the saved macro has the two recorded items.
    recording.items = {{1, 4, 120}, {2, 4, 20}};
    ASSERT_TRUE(isOk(model.finishRecording(recording)));
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].delay, 120);
    EXPECT_EQ(store().current.data.numXY, 0);
    MacroStore reloaded(root.path());
    reloaded.LoadMacroFile();
    EXPECT_EQ(reloaded.groups[0].macros[0].data.num, 2);
    EXPECT_EQ(reloaded.groups[0].macros[0].data.macSta[1], 2);
}

} // namespace
} // namespace varnix
