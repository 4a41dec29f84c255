// SPDX-License-Identifier: GPL-3.0-or-later
// Key names under xkb layouts and under a scripted layout; the active-layout seam.
#include "macro/KeyNames.h"

#include "macro/KeyboardLayout.h"
#include "macro/XkbKeyboardLayout.h"
#include "tests/support/TestSupport.h"
#include "tests/support/KeymapText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <xkbcommon/xkbcommon.h>

namespace varnix {
namespace {

using test::keymapText;
using test::ScopedEnvironment;

// A layout that gives exactly the characters it is told to.
class ScriptedLayout final : public KeyboardLayout {
public:
    // The map gives exact strings for scan codes; any code it lacks has no character.
    explicit ScriptedLayout(std::map<int, std::string> characters)
        : characters_(std::move(characters)) {}
    std::string upperCharacter(int scanCode) const override {
        auto it = characters_.find(scanCode);
        // An unmapped code returns an empty string, and the empty layout cases below show that
        // KeyNameForScanCode then falls back to a fixed name or "Unknown Key".
        return it == characters_.end() ? std::string() : it->second;
    }
    std::string name() const override { return "scripted"; }

private:
    std::map<int, std::string> characters_;
};

// On failure a failed expectation records the layout's detail and nullptr is returned, so callers
// must check the pointer before they use it.
std::unique_ptr<XkbKeyboardLayout> layoutNamed(const std::string& name,
                                               const std::string& variant = {}) {
    auto layout = XkbKeyboardLayout::fromNames(name, variant);
    EXPECT_TRUE(layout) << layout.outcome().detail;
    return layout ? std::move(*layout) : nullptr;
}

// The same scan code gives each layout's upper-case character; for example 0x15 is Y under us and
// Z under de.
TEST(KeyNamesTest, CharacterKeysFollowTheLayout) {
    auto us = layoutNamed("us");
    auto de = layoutNamed("de");
    auto fr = layoutNamed("fr");
    ASSERT_TRUE(us && de && fr);
    struct Row {
        int scanCode;
        const char* us;
        const char* de;
        const char* fr;
    };
    // Dead keys give their accent character, and a character with no single upper-case form, such
    // as ß, is returned as it is.
    const Row rows[] = {
        {0x15, "Y", "Z", "Y"},      {0x2C, "Z", "Y", "W"},
        {0x10, "Q", "Q", "A"},      {0x1E, "A", "A", "Q"},
        {0x02, "1", "1", "&"},      {0x03, "2", "2", "\u00C9"}, // é upper-cased
        {0x1A, "[", "\u00DC", "^"}, // ü upper-cased; French dead circumflex
        {0x0C, "-", "\u00DF", ")"}, // ß has no single upper-case letter
        {0x0D, "=", "\u00B4", "="}, // German dead acute
        {0x29, "`", "^", "\u00B2"}, // German dead circumflex
        {0x35, "/", "-", "!"},      {0xE035, "/", "/", "/"}, // keypad / gives its character
    };
    for (const Row& row : rows) {
        EXPECT_EQ(KeyNameForScanCode(row.scanCode, *us), row.us) << std::hex << row.scanCode;
        EXPECT_EQ(KeyNameForScanCode(row.scanCode, *de), row.de) << std::hex << row.scanCode;
        EXPECT_EQ(KeyNameForScanCode(row.scanCode, *fr), row.fr) << std::hex << row.scanCode;
    }
}

TEST(KeyNamesTest, KeysWithoutACharacterHaveFixedNamesUnderEveryLayout) {
    struct Row {
        int scanCode;
        const char* name;
    };
    // These names must not depend on the layout; codes not in the list, including -1 and 0xE0FF,
    // give "Unknown Key".
    const Row rows[] = {
        {0x01, "Escape"},
        {0x0E, "BackSpace"},
        {0x0F, "Tab"},
        {0x1C, "Enter"},
        {0x1D, "L-Ctrl"},
        {0x2A, "L-Shift"},
        {0x37, "Num *"},
        {0x38, "L-Alt"},
        {0x39, "Space"},
        {0x3A, "Caps Lock"},
        {0x3B, "F1"},
        {0x44, "F10"},
        {0x45, "Pause"},
        {0x46, "Scroll Lock"},
        {0x47, "Num 7"},
        {0x4A, "Num -"},
        {0x4C, "Num 5"},
        {0x4E, "Num +"},
        {0x52, "Num 0"},
        {0x53, "Num ."},
        {0x57, "F11"},
        {0x58, "F12"},
        {240, "Left Click"},
        {241, "Right Click"},
        {242, "Middle Click"},
        {0xE01C, "Num Enter"},
        {0xE01D, "R-Ctrl"},
        {0xE036, "R-Shift"},
        {0xE037, "Print Screen"},
        {0xE038, "R-Alt"},
        {0xE045, "Num Lock"},
        {0xE047, "Home"},
        {0xE049, "Page Up"},
        {0xE048, "\u2191"},
        {0xE050, "\u2193"},
        {0xE04B, "\u2190"},
        {0xE04D, "\u2192"},
        {0xE04F, "End"},
        {0xE051, "Page Down"},
        {0xE052, "Insert"},
        {0xE053, "Delete"},
        {0xE05B, "L-Win"},
        {0xE05C, "R-Win"},
        {0xE05D, "App"},
        // Nothing names these.
        {0x00, "Unknown Key"},
        {0x36, "Unknown Key"},
        {0xFF, "Unknown Key"},
        {0xB8, "Unknown Key"},
        {0xE020, "Unknown Key"},
        {0xE0FF, "Unknown Key"},
        {-1, "Unknown Key"},
    };
    for (const char* name : {"us", "de", "fr"}) {
        auto layout = layoutNamed(name);
        ASSERT_TRUE(layout);
        for (const Row& row : rows)
            EXPECT_EQ(KeyNameForScanCode(row.scanCode, *layout), row.name)
                << name << std::hex << " 0x" << row.scanCode;
    }
}

TEST(KeyNamesTest, FixedNamesWinOnlyForTheListedKeys) {
    // A layout that answers "#" for every listed code shows which fixed names take precedence over
    // the layout's character.
    std::map<int, std::string> everything;
    for (int scan : {0x01, 0x0E, 0x0F, 0x1C, 0x37, 0x39, 0x46, 0x4A, 0x4E, 0xE037, 0x35, 0x47,
                     0xE035, 0x53, 0x1D})
        everything[scan] = "#";
    const ScriptedLayout layout(everything);
    for (int scan : {0x01, 0x0E, 0x0F, 0x1C, 0x37, 0x39, 0x46, 0x4A, 0x4E, 0xE037})
        EXPECT_EQ(KeyNameForScanCode(scan, layout), *fixedKeyName(scan)) << std::hex << scan;
    // For these codes the layout's character wins over any fixed name.
    for (int scan : {0x35, 0x47, 0xE035, 0x53, 0x1D})
        EXPECT_EQ(KeyNameForScanCode(scan, layout), "#") << std::hex << scan;

    // With no characters from the layout, the codes fall back: 0x35 gives "/", 0xE035 gives "Num
    // /", 0x7E gives "Num .", and 0x15 has no name.
    const ScriptedLayout empty({});
    EXPECT_EQ(KeyNameForScanCode(0x35, empty), "/");
    EXPECT_EQ(KeyNameForScanCode(0xE035, empty), "Num /");
    EXPECT_EQ(KeyNameForScanCode(0x7E, empty), "Num .");
    EXPECT_EQ(KeyNameForScanCode(0x15, empty), "Unknown Key");
}

// The active layout is process-wide state, and the one-argument KeyNameForScanCode reads whichever
// layout was set last.
TEST(KeyNamesTest, ActiveLayoutCanBeReplaced) {
    setActiveKeyboardLayout(layoutNamed("de"));
    EXPECT_EQ(KeyNameForScanCode(0x15), "Z");
    setActiveKeyboardLayout(layoutNamed("us"));
    EXPECT_EQ(KeyNameForScanCode(0x15), "Y");
    setActiveKeyboardLayout(nullptr);
    // Setting nullptr does not leave the active layout null; another layout takes its place.
    EXPECT_NE(activeKeyboardLayout(), nullptr);
}

// An unknown name gives Status::Invalid with the name in the detail, and an empty name or an
// unknown variant also fails.
TEST(XkbKeyboardLayoutTest, UnknownLayoutIsAnErrorNotACrash) {
    const auto unknown = XkbKeyboardLayout::fromNames("no-such-layout");
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.outcome().status, Status::Invalid);
    EXPECT_NE(unknown.outcome().detail.find("no-such-layout"), std::string::npos);
    EXPECT_FALSE(XkbKeyboardLayout::fromNames(""));
    EXPECT_FALSE(XkbKeyboardLayout::fromNames("us", "no-such-variant"));
}

TEST(XkbKeyboardLayoutTest, VariantIsHonoured) {
    auto plain = layoutNamed("de");
    auto noDeadKeys = layoutNamed("de", "nodeadkeys");
    ASSERT_TRUE(plain && noDeadKeys);
    // The test expects the same accent from 0x0D with and without the nodeadkeys variant, and that
    // the variant is accepted at all.
    EXPECT_EQ(plain->upperCharacter(0x0D), "\u00B4"); // dead acute shows its accent
    EXPECT_EQ(noDeadKeys->upperCharacter(0x0D), "\u00B4");
    EXPECT_EQ(noDeadKeys->upperCharacter(0x15), "Z");
}

TEST(XkbKeyboardLayoutTest, EnvironmentNamesTheLayoutWithoutADisplay) {
    // With DISPLAY unset there is no X server to ask, so only the XKB_DEFAULT_ variables can name
    // the layout.
    ScopedEnvironment noDisplay("DISPLAY", nullptr);
    {
        ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "de");
        // Clearing XKB_DEFAULT_VARIANT keeps an inherited variant from changing the de result.
        ScopedEnvironment variant("XKB_DEFAULT_VARIANT", nullptr);
        EXPECT_EQ(XkbKeyboardLayout::fromSystem()->upperCharacter(0x15), "Z");
        EXPECT_FALSE(XkbKeyboardLayout::fromX11Server());
    }
    {
        ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "no-such-layout");
        // An unknown layout name in the environment still yields a layout, one that reads 0x15 as
        // Y.
        EXPECT_EQ(XkbKeyboardLayout::fromEnvironment()->upperCharacter(0x15), "Y");
    }
    {
        ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", nullptr);
        // With no layout named, fromEnvironment falls back to us.
        auto fallback = XkbKeyboardLayout::fromEnvironment();
        ASSERT_TRUE(fallback);
        EXPECT_EQ(fallback->name(), "us");
        EXPECT_EQ(fallback->upperCharacter(0x15), "Y");
    }
}

TEST(XkbKeyboardLayoutTest, KeymapTextGivesTheGroupAskedFor) {
    // keymapText builds keymap text with two groups, us first and de second.
    const std::string text = keymapText("us,de");
    ASSERT_FALSE(text.empty());
    struct Row {
        std::string text;
        unsigned group;
        const char* key15;
        const char* name;
    };
    const Row rows[] = {
        {text, 0, "Y", "English (US)"},
        {text, 1, "Z", "German"},
        {text, 2, "Y", "English (US)"},  // past the last group: wraps round
        {text + '\0', 1, "Z", "German"}, // a shared buffer's terminating NUL
    };
    for (const Row& row : rows) {
        auto layout = XkbKeyboardLayout::fromKeymapString(row.text, row.group);
        ASSERT_TRUE(layout) << layout.outcome().detail;
        EXPECT_EQ((*layout)->upperCharacter(0x15), row.key15) << row.group;
        EXPECT_EQ((*layout)->name(), row.name) << row.group;
    }
    // Empty text, nonsense text and a keymap cut in half must all give Status::Invalid.
    for (const std::string& broken : {std::string(), std::string("xkb_keymap { nonsense };"),
                                      text.substr(0, text.size() / 2)}) {
        const auto layout = XkbKeyboardLayout::fromKeymapString(broken, 0);
        EXPECT_FALSE(layout);
        EXPECT_EQ(layout.outcome().status, Status::Invalid);
    }
}

TEST(KeyNamesTest, AReportedSystemLayoutIsWhatReloadsRead) {
    ScopedEnvironment noDisplay("DISPLAY", nullptr);
    ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "us");
    // A layout reported as the system layout takes precedence over XKB_DEFAULT_LAYOUT on reload,
    // and setting the active layout to nullptr also falls back to it.
    setSystemKeyboardLayout(layoutNamed("de"));
    reloadActiveKeyboardLayout();
    EXPECT_EQ(KeyNameForScanCode(0x15), "Z");
    setActiveKeyboardLayout(nullptr);
    EXPECT_EQ(KeyNameForScanCode(0x15), "Z");
    // Clearing the system layout makes a reload read the environment again, so 0x15 goes back to Y
    // under us.
    setSystemKeyboardLayout(nullptr);
    reloadActiveKeyboardLayout();
    EXPECT_EQ(KeyNameForScanCode(0x15), "Y");
}

TEST(XkbKeyboardLayoutTest, UnreachableDisplayFallsBack) {
    // The display named here is expected not to answer, so fromX11Server fails with a detail and
    // fromSystem falls back to the fr layout, where 0x10 is A.
    ScopedEnvironment display("DISPLAY", ":4711");
    ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "fr");
    const auto server = XkbKeyboardLayout::fromX11Server();
    EXPECT_FALSE(server);
    EXPECT_FALSE(server.outcome().detail.empty());
    EXPECT_EQ(XkbKeyboardLayout::fromSystem()->upperCharacter(0x10), "A");
}

// Runs only with an X server (e.g. under xvfb-run): the server's keymap names keys too.
TEST(XkbKeyboardLayoutTest, ReadsTheRunningXServer) {
    // Without DISPLAY the test is skipped instead of failing.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const auto server = XkbKeyboardLayout::fromX11Server();
    ASSERT_TRUE(server) << server.outcome().detail;
    const XkbKeyboardLayout& layout = **server;
    EXPECT_EQ(KeyNameForScanCode(0x0F, layout), "Tab");
    const std::string y = KeyNameForScanCode(0x15, layout);
    EXPECT_FALSE(y.empty());
    EXPECT_NE(y, "Unknown Key");
    // VARNIX_EXPECT_X11_KEY_15 is optional; when it is set it pins the expected name of 0x15 for
    // the server's layout.
    if (const char* expected = std::getenv("VARNIX_EXPECT_X11_KEY_15")) {
        EXPECT_EQ(y, expected);
    }
}

} // namespace
} // namespace varnix
