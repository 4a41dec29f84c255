// SPDX-License-Identifier: GPL-3.0-or-later
// Every saved file of the workspace's documents that is there but does not read whole: the
// document shows the factory settings, nothing is saved over the file, and only a reset (or
// import) the user chose replaces it, after keeping it byte for byte as a dated backup.
#include "common/AtomicFile.h"
#include "device/FindDev.h"
#include "device/PadFeatureProfile.h"
#include "device/SimulatedBackend.h"
#include "keyboard/KeyboardFiles.h"
#include "lighting/PadLighting.h"
#include "lighting/SharedLighting.h"
#include "mouse/MouseConfigFile.h"
#include "tests/support/TestSupport.h"
#include "workspace/Workspace.h"

#include <functional>
#include <gtest/gtest.h>

namespace varnix::test {
namespace {

namespace fs = std::filesystem;

VirtualDeviceSetup device(std::uint16_t pid, const char* product) {
    VirtualDeviceSetup setup;
    setup.vid = FamilyVendorId;
    setup.pid = pid;
    setup.product = product;
    return setup;
}

// One document of the workspace: its file and what the user can do with it.
struct Document {
    const char* name;
    std::function<fs::path(Workspace&, const DeviceRecord*)> file;
    std::function<Outcome(Workspace&, const DeviceRecord*)> load; // the first read
    std::function<Outcome(Workspace&, const DeviceRecord*)> save; // an edit saved
    std::function<Outcome(Workspace&, const DeviceRecord*)> reset;
    std::int32_t devType; // the catalogue row it needs; 0: none
};

Outcome outcomeOf(Outcome loaded) {
    return loaded;
}

const Document Documents[] = {
    {"mouse",
     [](Workspace& w, const DeviceRecord* r) {
         return MouseConfigFile::configPath(w.modelFolder(*r));
     },
     [](Workspace& w, const DeviceRecord* r) {
         Outcome loaded = Outcome::done();
         w.mouseOf(*r, &loaded);
         return loaded;
     },
     [](Workspace& w, const DeviceRecord* r) {
         MousePageModel& mouse = *w.mouseOf(*r);
         mouse.setFire(9);
         return mouse.save();
     },
     [](Workspace& w, const DeviceRecord* r) { return w.mouseOf(*r)->reset(); }, DevTypeMouse},
    {"keyboard",
     [](Workspace& w, const DeviceRecord* r) { return w.modelFolder(*r) / kbfiles::UserJson; },
     [](Workspace& w, const DeviceRecord* r) {
         Outcome loaded = Outcome::done();
         w.keyboardOf(*r, &loaded);
         return loaded;
     },
     [](Workspace& w, const DeviceRecord* r) { return w.keyboardOf(*r)->save(); },
     [](Workspace& w, const DeviceRecord* r) { return w.keyboardOf(*r)->reset(); },
     DevTypeKeyboard},
    {"pad",
     [](Workspace& w, const DeviceRecord* r) { return PadLighting::configPath(w.modelFolder(*r)); },
     [](Workspace& w, const DeviceRecord* r) {
         Outcome loaded = Outcome::done();
         w.padOf(*r, &loaded, true);
         return loaded;
     },
     [](Workspace& w, const DeviceRecord* r) { return w.padOf(*r)->save(); },
     [](Workspace& w, const DeviceRecord* r) { return w.padOf(*r)->reset(); }, DevTypePad},
    {"shared lighting",
     [](Workspace& w, const DeviceRecord*) { return w.resourceRoot() / sharedfile::ConfigFile; },
     [](Workspace& w, const DeviceRecord*) {
         Outcome loaded = Outcome::done();
         w.sharedLighting(&loaded);
         return loaded;
     },
     [](Workspace& w, const DeviceRecord*) { return w.sharedLighting().save(); },
     [](Workspace& w, const DeviceRecord*) {
         HomePageModel& shared = w.sharedLighting();
         if (Outcome aside = shared.heldFile().setAside(); !aside)
             return aside;
         shared.cancel();
         return shared.save();
     },
     0},
    {"macro file",
     [](Workspace& w, const DeviceRecord*) {
         return w.resourceRoot() / MacroStore::MacroFolder / MacroStore::MacroFileName;
     },
     [](Workspace& w, const DeviceRecord*) { return outcomeOf(w.macroLoad()); },
     [](Workspace& w, const DeviceRecord*) { return w.macros().AddGroup(-1, "Mine"); },
     [](Workspace& w, const DeviceRecord*) { return w.macros().ResetMacros(); }, 0},
};

// What stands where the file should be.
struct BadFile {
    const char* name;
    const char* bytes; // null: a folder
};
const BadFile BadFiles[] = {
    {"truncated", "{\"mouseconfig\": {\"firevalue\": 8"},
    {"wrong type", "[1, 2, 3]"},
    {"not JSON", "\x89PNG\r\n\x1a\n binary"},
    {"a folder", nullptr},
};

class UnreadableFilesTest : public ::testing::Test {
protected:
    UnreadableFilesTest() { fs::copy(sourceResDir(), root(), fs::copy_options::recursive); }
    fs::path root() const { return dir.path() / "res"; }

    TempDir dir;
    SimulatedBackend backend{{device(0x1441, "Tavro_Quenra-Rum1"),
                              device(0x2351, "Tavro_Quenra-Sel1"),
                              device(0x3031, "Tavro_Quenra-Wel1")}};
};

const DeviceRecord* rowOf(const FindDev& catalogue, std::int32_t devType) {
    for (const DeviceRecord& record : catalogue.DeviceList)
        if (record.DevType == devType && record.Connected)
            return &record;
    return nullptr;
}

TEST_F(UnreadableFilesTest, AFileThatDoesNotReadIsHeldUntilAResetKeepsItAsABackup) {
    for (const Document& document : Documents) {
        for (const BadFile& bad : BadFiles) {
            SCOPED_TRACE(std::string(document.name) + ", " + bad.name);
            FindDev catalogue(backend);
            catalogue.LoadCatalogue(root());
            catalogue.OpenCatalogueDevices();
            const DeviceRecord* row =
                document.devType ? rowOf(catalogue, document.devType) : nullptr;
            ASSERT_TRUE(!document.devType || row);
            Workspace workspace(root());
            workspace.setCatalogue(&catalogue);
            const fs::path file = document.file(workspace, row);
            fs::remove_all(file);
            for (const fs::path& old : backupsOf(file))
                fs::remove_all(old);
            fs::create_directories(file.parent_path());
            if (bad.bytes)
                writeTextFile(file, bad.bytes);
            else
                fs::create_directory(file);

            const Outcome loaded = document.load(workspace, row);
            EXPECT_FALSE(loaded.ok());
            if (document.devType) {
                EXPECT_EQ(loaded.status, Status::Held);
            }
            // An edit cannot be saved over it.
            const Outcome saved = document.save(workspace, row);
            EXPECT_EQ(saved.status, Status::Held);
            EXPECT_EQ(saved.messageKey, "File_Unreadable");
            if (bad.bytes)
                EXPECT_EQ(readWholeFile(file), bad.bytes) << "the file changed";
            else
                EXPECT_TRUE(fs::is_directory(file));
            EXPECT_TRUE(backupsOf(file).empty());

            // The reset the user chose keeps it first, byte for byte.
            ASSERT_TRUE(isOk(document.reset(workspace, row)));
            const std::vector<fs::path> backups = backupsOf(file);
            ASSERT_EQ(backups.size(), 1u);
            if (bad.bytes)
                EXPECT_EQ(readWholeFile(backups[0]), bad.bytes);
            else
                EXPECT_TRUE(fs::is_directory(backups[0]));
            // The factory settings stand in its place and saves work again.
            EXPECT_TRUE(fs::is_regular_file(file));
            EXPECT_TRUE(isOk(document.save(workspace, row)));
        }
    }
}

TEST_F(UnreadableFilesTest, DevicesSaveWhileTheMacroFileIsHeldAndLeaveItAsItIs) {
    FindDev catalogue(backend);
    catalogue.LoadCatalogue(root());
    catalogue.OpenCatalogueDevices();
    Workspace workspace(root());
    workspace.setCatalogue(&catalogue);
    // Read well first, then broken under the program's feet and read again.
    ASSERT_TRUE(workspace.macroLoad().ok());
    const fs::path macros = workspace.macros().filePath;
    writeTextFile(macros, "{\"MacroGrpInfo\": 1}");
    EXPECT_FALSE(workspace.macros().LoadMacroFile().ok());
    ASSERT_TRUE(workspace.macros().held.held());
    ASSERT_FALSE(workspace.macros().groups.empty());

    // A key bound to a macro would record its use in the macro file.
    MousePageModel& mouse = *workspace.mouseOf(*rowOf(catalogue, DevTypeMouse));
    mouse.selectProfile(0);
    ASSERT_TRUE(mouse.assignKey(mouse.openKey(3), MouseKeyChoice::macro(0, 0)).changed);
    EXPECT_TRUE(isOk(mouse.save()));
    EXPECT_TRUE(isOk(workspace.keyboardOf(*rowOf(catalogue, DevTypeKeyboard))->save()));
    EXPECT_EQ(readWholeFile(macros), "{\"MacroGrpInfo\": 1}");
}

TEST_F(UnreadableFilesTest, APadFileThatDoesNotReadKeepsTheModelsBrightnessCap) {
    FindDev catalogue(backend);
    catalogue.LoadCatalogue(root());
    catalogue.OpenCatalogueDevices();
    const DeviceRecord* pad = rowOf(catalogue, DevTypePad);
    ASSERT_NE(pad, nullptr);
    Workspace workspace(root());
    workspace.setCatalogue(&catalogue);
    writeTextFile(PadLighting::configPath(workspace.modelFolder(*pad)), "{\"broken\": ");
    PadPageModel& document = *workspace.padOf(*pad);
    ASSERT_TRUE(document.heldFile().held());
    const int cap = PadFeatureProfile::read(workspace.modelFolder(*pad)).brightMax;
    EXPECT_EQ(document.brightMax(), cap);
    EXPECT_EQ(document.panel().brightnessLimit(), cap);
    document.panel().setBrightness(cap + 5);
    EXPECT_EQ(document.panel().effect().brightness, cap);
}

} // namespace
} // namespace varnix::test
