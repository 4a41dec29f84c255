// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut functions (codes 40..47) as the simulated mouse holds them after an apply: the
// shipped shortcut list decoded back from the device memory, and the image refused when a key
// plays a shortcut of a list that does not read.
#include "device/MouseFeatureProfile.h"
#include "device/MouseWriter.h"
#include "device/SimulatedBackend.h"
#include "macro/MacroStore.h"
#include "mouse/MouseMacroArea.h"
#include "mouse/MouseModelImage.h"
#include "tests/mouse/MouseTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnix {
namespace {

namespace fs = std::filesystem;
namespace mm = mousemacro;
using ::testing::HasSubstr;

// (status, HID keyboard usage): 1 press, 2 release.
using Stroke = std::pair<int, int>;
using Strokes = std::vector<Stroke>;

constexpr int Ctrl = 0xE0;
constexpr int Alt = 0xE2;

Strokes chord(int modifier, int key) {
    return {{1, modifier}, {1, key}, {2, key}, {2, modifier}};
}

// What each shortcut function types, by code.
const std::vector<std::pair<int, Strokes>> ExpectedShortcuts = {
    {40, chord(Ctrl, 0x06)}, // Copy: Ctrl+C
    {41, chord(Ctrl, 0x19)}, // Paste: Ctrl+V
    {42, chord(Ctrl, 0x1B)}, // Cut: Ctrl+X
    {43, chord(Ctrl, 0x1D)}, // Undo: Ctrl+Z
    {44, chord(Ctrl, 0x04)}, // Select All: Ctrl+A
    {45, chord(Ctrl, 0x16)}, // Save: Ctrl+S
    {46, chord(Alt, 0x3D)},  // Close Window: Alt+F4
    {47, chord(Alt, 0x2B)},  // Switch Window: Alt+Tab
};

const fs::path ModelFolder = test::sourceResDir() / "MouseKorv/MouseA";

// The shipped model with the eight shortcut functions on its six keys: profile 0 keys 0..5 play
// codes 40..45, profile 1 keys 0..1 codes 46 and 47.
MouseConfigModel shortcutModel() {
    MouseConfigModel model;
    EXPECT_TRUE(test::isOk(MouseConfigFile::load(MouseConfigFile::resetPath(ModelFolder), model)));
    model.applyFeatureProfile(MouseFeatureProfile::read(ModelFolder));
    for (int i = 0; i < 8; ++i) {
        MouseKeyBinding* binding = model.binding(i / 6, i % 6);
        EXPECT_NE(binding, nullptr);
        binding->code = 40 + i;
        binding->grpGuid.clear();
        binding->macGuid.clear();
    }
    return model;
}

class MouseShortcutTest : public ::testing::Test, protected test::SimulatedMouse {
protected:
    int byte(int address) const { return memory_[std::size_t(address)]; }
    int word(int address) const { return byte(address) | byte(address + 1) << 8; }

    // The keystrokes the mouse holds for a key of a profile: key parameter table, directory
    // entry, body. A body entry's first byte carries the press bit and the delay run; entries
    // with value 0 only continue a delay.
    Strokes playedBy(const MouseConfigModel& model, int profile, int key) const {
        const int slot = model.keyMap[std::size_t(key)] - 1;
        const int entry = byte(mm::KeyTableAddress + (profile * 14 + slot) * mm::KeyTableEntrySize);
        const int at = mm::DirectoryAddress + entry * mm::EntrySize;
        EXPECT_EQ(byte(at + mm::EntryFlags), mm::FlagPresent) << "entry " << entry;
        EXPECT_EQ(word(at + mm::EntryRepeatCount), 1) << "entry " << entry;
        const int body = word(at + mm::EntryBodyAddress);
        const int length = word(at + mm::EntryBodyLength);
        EXPECT_EQ(word(at + mm::EntryBodyEntries), length / 2);
        Strokes strokes;
        for (int i = body; i < body + length; i += 2) {
            EXPECT_NE(byte(i) & 0x7F, 0) << "every entry waits at least one unit";
            if (byte(i + 1) != 0)
                strokes.emplace_back((byte(i) & mm::PressBit) ? 1 : 2, byte(i + 1));
        }
        return strokes;
    }

    std::vector<std::uint8_t> memory_;
};

TEST_F(MouseShortcutTest, TheMouseHoldsEveryShortcutAsItsKeystrokes) {
    const MouseConfigModel model = shortcutModel();
    std::vector<std::string> warnings;
    const Expected<ParameterImage> image =
        MouseModelImage::applyImage(test::sourceResDir(), ModelFolder, model, {}, &warnings);
    ASSERT_TRUE(image) << image.outcome().detail;
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    MouseWriter writer(dev, *image);
    ASSERT_TRUE(writer.write({}).completed());
    memory_ = backend.memory(0);

    for (std::size_t i = 0; i < ExpectedShortcuts.size(); ++i) {
        const auto& [code, strokes] = ExpectedShortcuts[i];
        EXPECT_EQ(playedBy(model, int(i) / 6, int(i) % 6), strokes) << "code " << code;
    }
}

TEST_F(MouseShortcutTest, TheShippedListHoldsOneShortMacroPerCodeInCodeOrder) {
    const std::vector<MacroRecord> list =
        MacroStore::ReadMacroList(test::sourceResDir() / MouseShortcutFile);
    ASSERT_EQ(list.size(), ExpectedShortcuts.size());
    const std::vector<std::string> names = {"Copy",       "Paste", "Cut",          "Undo",
                                            "Select All", "Save",  "Close Window", "Switch Window"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MacroData& data = list[i].data;
        EXPECT_EQ(list[i].name, names[i]);
        EXPECT_EQ(data.rptType & MacroRepeatModeMask, MacroRepeatCount) << names[i];
        EXPECT_EQ(data.macRpt, 1) << names[i];
        Strokes strokes;
        for (std::size_t k = 0; k < data.num; ++k) {
            strokes.emplace_back(data.macSta[k], data.macVal[k]);
            if (k + 1 < data.num) {
                EXPECT_GE(data.macDly[k], 10) << names[i] << " item " << k;
                EXPECT_LE(data.macDly[k], 100) << names[i] << " item " << k;
            }
        }
        EXPECT_EQ(strokes, ExpectedShortcuts[i].second) << names[i];
    }
}

// A resource root whose shortcut list is missing, not JSON, or short of the last code.
TEST(MouseShortcutListTest, KeysThatPlayShortcutsAreNotWrittenWithoutTheList) {
    const MouseConfigModel withShortcuts = shortcutModel();
    MouseConfigModel without = withShortcuts;
    for (int i = 0; i < 8; ++i)
        without.binding(i / 6, i % 6)->code = 1;
    const std::string shipped = test::readTextFile(test::sourceResDir() / MouseShortcutFile);
    const std::string shortList = shipped.substr(0, shipped.rfind(",\n        {")) + "\n    ]\n}\n";

    struct Case {
        const char* what;
        std::optional<std::string> list; // none: no file
        Status status;                   // Done: built
        const char* said;                // the failure's detail or a warning
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt, Status::Missing,
         "is missing; keys with the shortcut functions "
         "40, 41, 42, 43, 44, 45, 46, 47 would do"},
        {"not JSON", std::string("{\"MacroInfo\": ["), Status::Invalid, "does not read"},
        {"no macros", std::string("{\"MacroInfo\": []}"), Status::Invalid, "does not read"},
        {"short of code 47", shortList, Status::Done, "has no macro for the codes 47;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        fs::create_directories(root / "MouseKorv");
        if (c.list)
            test::writeTextFile(root.path() / MouseShortcutFile, *c.list);
        std::vector<std::string> warnings;
        const Expected<ParameterImage> image =
            MouseModelImage::applyImage(root.path(), ModelFolder, withShortcuts, {}, &warnings);
        if (c.status == Status::Done) {
            ASSERT_TRUE(image) << image.outcome().detail;
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_THAT(warnings[0], HasSubstr(c.said));
        } else {
            ASSERT_FALSE(image);
            EXPECT_EQ(image.outcome().status, c.status);
            EXPECT_THAT(image.outcome().detail,
                        HasSubstr((root.path() / MouseShortcutFile).string()));
            EXPECT_THAT(image.outcome().detail, HasSubstr(c.said));
        }
        // Keys without shortcut functions do not need the list.
        EXPECT_TRUE(MouseModelImage::applyImage(root.path(), ModelFolder, without, {}, nullptr));
    }
}

} // namespace
} // namespace varnix
