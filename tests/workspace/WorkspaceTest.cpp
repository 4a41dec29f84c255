// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace on a copy of the shipped resources and the simulated demo devices: one macro
// store for every document, edits kept until applied or dropped, device reports saved on their
// own, the language and the bound keys, and the observers told of each change.
#include "workspace/Workspace.h"

#include "common/WindowMessage.h"
#include "device/FindDev.h"
#include "device/SimulatedBackend.h"
#include "keyboard/KeyboardFiles.h"
#include "macro/MacroFileFormat.h"
#include "mouse/MouseConfigFile.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

// Catalogue rows of the demo devices (res/Home/Icons/Ndevice.json).
constexpr int Mouse = 0;
constexpr int Keyboard = 5;

VirtualDeviceSetup device(std::uint16_t pid, const char* product) {
    VirtualDeviceSetup setup;
    setup.vid = FamilyVendorId;
    setup.pid = pid;
    setup.product = product;
    return setup;
}

class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest() {
        fs::copy(sourceResDir(), root(), fs::copy_options::recursive);
        catalogue.LoadCatalogue(root());
        catalogue.OpenCatalogueDevices();
        workspace.setCatalogue(&catalogue);
        subscription =
            workspace.observe([this](const WorkspaceChange& change) { told.push_back(change); });
    }

    fs::path root() const { return dir.path() / "res"; }
    const DeviceRecord& row(int index) const { return catalogue.DeviceList.at(std::size_t(index)); }
    MousePageModel& mouse() { return *workspace.mouseOf(row(Mouse)); }
    KeyboardPageModel& keyboard() { return *workspace.keyboardOf(row(Keyboard)); }
    bool toldOf(WorkspaceTopic topic) const {
        return std::any_of(told.begin(), told.end(),
                           [&](const WorkspaceChange& change) { return change.topic == topic; });
    }
    // The macro file as it is on disk.
    MacroStore onDisk() {
        MacroStore store(root());
        EXPECT_TRUE(store.LoadMacroFile().ok());
        return store;
    }
    // Binds key `key` of the mouse's profile 1 to macro `m` of group 0 and saves the mouse.
    void bindMouseKey(int key, int m) {
        mouse().selectProfile(0);
        const KeyAssignment assigned =
            mouse().assignKey(mouse().openKey(key), MouseKeyChoice::macro(0, m));
        ASSERT_TRUE(assigned.changed);
        ASSERT_TRUE(mouse().save().ok());
    }

    TempDir dir;
    SimulatedBackend backend{{device(0x1441, "Tavro_Quenra-Rum1"),
                              device(0x2351, "Tavro_Quenra-Sel1"),
                              device(0x3031, "Tavro_Quenra-Wel1")}};
    FindDev catalogue{backend};
    Workspace workspace{root()};
    std::vector<WorkspaceChange> told;
    Workspace::Subscription subscription;
};

TEST_F(WorkspaceTest, EveryDocumentWorksOnTheOneMacroStore) {
    ASSERT_TRUE(workspace.macroLoad().ok());
    EXPECT_EQ(&mouse().macroStore(), &workspace.macros());
    EXPECT_EQ(&keyboard().macros(), &workspace.macros());
    // The same folder is the same document, edits and all.
    mouse().setFire(7);
    EXPECT_EQ(&mouse(), &workspace.mouse(mouse().folder(), row(Mouse).DevName));
    EXPECT_EQ(mouse().model().firevalue, 7u);

    // A macro made after the documents were read can be bound at once.
    MacroStore& store = workspace.macros();
    ASSERT_TRUE(store.AddMacro(0, int(store.groups[0].macros.size()) - 1, "Fresh").ok());
    EXPECT_TRUE(toldOf(WorkspaceTopic::Macros));
    const int fresh = int(store.groups[0].macros.size()) - 1;
    bindMouseKey(3, fresh);
    EXPECT_EQ(mouse().model().binding(0, 3)->text, "M:Fresh");

    // A rename reaches the key's text; a delete gives the key its factory function back.
    ASSERT_TRUE(store.RenameMacro(0, fresh, "Renamed").ok());
    EXPECT_EQ(mouse().model().binding(0, 3)->text, "M:Renamed");
    ASSERT_TRUE(store.DeleteMacro(0, fresh).ok());
    const MouseKeyBinding& key = *mouse().model().binding(0, 3);
    EXPECT_EQ(key.code, key.defaultCode);
    EXPECT_TRUE(key.macGuid.empty());
}

TEST_F(WorkspaceTest, EachDeviceKeepsItsOwnKeysInTheMacroFile) {
    ASSERT_GE(workspace.macros().groups.at(0).macros.size(), 2u);
    bindMouseKey(3, 0);
    // The keyboard's save records its keys beside the mouse's, never over them.
    KeyChoice choice;
    choice.tab = KeySetTab::Macro;
    choice.group = 0;
    choice.macro = 1;
    const std::string keyName = keyboard().config().keys[0].begin()->first;
    ASSERT_TRUE(keyboard().assignKey(keyName, choice).assigned);
    ASSERT_TRUE(keyboard().save().ok());

    const MacroStore file = onDisk();
    const auto& first = file.groups[0].macros[0].bindings;
    const auto& second = file.groups[0].macros[1].bindings;
    ASSERT_EQ(first.count(row(Mouse).DevName), 1u);
    EXPECT_EQ(first.at(row(Mouse).DevName).at(0).first, "MouseProfile1");
    ASSERT_EQ(second.count(row(Keyboard).DevName), 1u);
    EXPECT_EQ(second.at(row(Keyboard).DevName).at(0).first, "KBProfile1");

    // Saving the mouse again with the same keys writes nothing new; moving the key moves the
    // record.
    mouse().assignKey(mouse().openKey(3), MouseKeyChoice::listItem(3, 36));
    ASSERT_TRUE(mouse().save().ok());
    EXPECT_EQ(onDisk().groups[0].macros[0].bindings.count(row(Mouse).DevName), 0u);
    EXPECT_EQ(onDisk().groups[0].macros[1].bindings.count(row(Keyboard).DevName), 1u);
}

TEST_F(WorkspaceTest, EditsStayUntilSavedOrReadAgain) {
    EXPECT_TRUE(workspace.unappliedEdits().empty());
    mouse().setFire(mouse().model().firevalue == 9 ? 10 : 9);
    keyboard().selectProfile(keyboard().profile() == 1 ? 2 : 1);
    HomePageModel& shared = workspace.sharedLighting();
    shared.panel().setSpeed(shared.panel().effect().speed == 1 ? 2 : 1);
    const std::vector<UnappliedEdits> edits = workspace.unappliedEdits();
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0], (UnappliedEdits{DevTypeMouse, mouse().folder(), row(Mouse).DevName}));
    EXPECT_EQ(edits[1].devType, DevTypeKeyboard);
    EXPECT_EQ(edits[2].devType, 0);

    ASSERT_TRUE(mouse().save().ok());
    ASSERT_TRUE(workspace.reload(edits[1]).ok());
    ASSERT_TRUE(workspace.reload(edits[2]).ok());
    EXPECT_TRUE(workspace.unappliedEdits().empty());
}

TEST_F(WorkspaceTest, AMouseReportIsSavedOnItsOwnAndTold) {
    // Key 5 switches DPI levels in profile 1; an edit waits unapplied.
    MouseConfigModel& model = mouse().model();
    model.binding(0, 5)->code = 6;
    mouse().selectProfile(0);
    ASSERT_TRUE(mouse().save().ok());
    mouse().setFire(model.firevalue == 9 ? 10 : 9);
    const std::uint32_t savedFire = mouse().savedModel().firevalue;
    told.clear();

    const std::optional<DpiPushInfo> push = workspace.mouseDpiReport(Mouse, dpiStageParam(5, 4));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->level, 5);
    EXPECT_EQ(mouse().model().cruseldpi, 4u);
    EXPECT_TRUE(workspace.writeReports());
    MouseConfigModel file;
    ASSERT_TRUE(MouseConfigFile::load(MouseConfigFile::configPath(mouse().folder()), file).ok());
    EXPECT_EQ(file.cruseldpi, 4u);
    EXPECT_EQ(file.firevalue, savedFire);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (WorkspaceChange{WorkspaceTopic::Document, mouse().folder(), Mouse}));

    // Not from a mouse, not connected, not a DPI key: nothing stored, nothing told.
    told.clear();
    EXPECT_FALSE(workspace.mouseDpiReport(Keyboard, dpiStageParam(5, 1)));
    EXPECT_FALSE(workspace.mouseDpiReport(1, dpiStageParam(5, 1))) << "a mouse not plugged in";
    EXPECT_FALSE(workspace.mouseDpiReport(Mouse, dpiStageParam(0, 1)));
    EXPECT_FALSE(workspace.mouseProfileReport(Mouse, profileParam(5, 2)));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(mouse().model().cruseldpi, 4u);
}

TEST_F(WorkspaceTest, TheLanguageNamesTheKeysOfEveryDocumentAndTheBoundKeys) {
    bindMouseKey(3, 0);
    const MacroRecord& macro = workspace.macros().groups[0].macros[0];
    const std::string group = workspace.macros().groups[0].guid;
    const int factory = mouse().model().binding(0, 3)->defaultCode;
    const std::string english = mouse().functionTable().secondText(factory);
    std::vector<MacroBindingRow> rows = workspace.boundKeys(group, macro);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (MacroBindingRow{row(Mouse).DevName, "MouseProfile1", english}));

    WorkspaceLanguage german;
    german.index = 2;
    german.mouseKeyTexts = {{factory, "Taste mit Namen"}};
    german.lockText = "An";
    workspace.setLanguage(german);
    EXPECT_TRUE(toldOf(WorkspaceTopic::Language));
    EXPECT_EQ(workspace.boundKeys(group, macro).at(0).key, "Taste mit Namen");
    // Documents read later take the language as well.
    EXPECT_EQ(keyboard().binding(kbfiles::WinAppLock)->displayText, "An");

    // A device the catalogue lacks keeps the macro file's own rows.
    MacroRecord stranger = macro;
    stranger.bindings["Someone Else"] = {{"KBProfile2", "Q"}};
    rows = workspace.boundKeys(group, stranger);
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), MacroBindingRow{"Someone Else", "KBProfile2", "Q"}),
        rows.end());
}

TEST_F(WorkspaceTest, ObserversLeaveWhenTheirSubscriptionEnds) {
    int seen = 0;
    {
        Workspace::Subscription own = workspace.observe([&](const WorkspaceChange&) { ++seen; });
        workspace.devicesChanged();
        EXPECT_EQ(seen, 1);
    }
    workspace.devicesChanged();
    EXPECT_EQ(seen, 1);
    // An observer that ends another's subscription while being told does no harm.
    Workspace::Subscription second = workspace.observe([&](const WorkspaceChange&) { ++seen; });
    Workspace::Subscription first =
        workspace.observe([&](const WorkspaceChange&) { second = Workspace::Subscription(); });
    workspace.sharedLightingChanged();
    workspace.sharedLightingChanged();
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace varnix::test
