// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl show mouse and set mouse on the simulated demo mouse: every setting saved and shown
// back, the page's rules, bad values, the round trip, the JSON form and --apply.
#include "macro/MacroStore.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePageModel.h"
#include "tests/support/DemoCliFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace varnix {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Result = test::CommandResult;

// The demo mouse's factory keys 1..6: Left, Right, Middle, Back, Forward, DPI Loop; its DPI
// levels 400, 800, 1600, 2400, 3200, 4800 with the third current.
class MouseSettingsCliTest : public test::DemoCliFixture {
protected:
    // The member initialisers run in declaration order, so configFile and macroFile must stay
    // declared before factoryConfig and factoryMacros; otherwise the reads would use paths not yet
    // built. Both files are captured here once, as the baseline every restoreFactoryFiles call
    // writes back.
    MouseSettingsCliTest()
        : configFile(res / "MouseKorv/MouseA/Config/MouseConfig.json"),
          macroFile(res / (std::string(MacroStore::MacroFolder) + MacroStore::MacroFileName)),
          factoryConfig(test::readTextFile(configFile)),
          factoryMacros(test::readTextFile(macroFile)) {}

    // Wraps each argument in single quotes behind a space, so a value with a space stays one
    // argument: {"key6=Volume Up", "fire=9"} becomes " 'key6=Volume Up' 'fire=9'".
    static std::string quoted(const std::vector<std::string>& arguments) {
        std::string line;
        for (const std::string& argument : arguments)
            line += " '" + argument + "'";
        return line;
    }
    Result set(const std::vector<std::string>& changes, const std::string& options = "") {
        // The options go before the quoted changes, so callers pass flags such as "--profile 2" or
        // "--apply" here, not in the change list.
        return run("set mouse --device 0 " + options + quoted(changes));
    }
    // The lines of show, in their order.
    std::vector<std::string> showLines(const std::string& options = "") {
        const Result shown = run("show mouse --device 0 " + options);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value; on failure the output is still split and returned.
        EXPECT_EQ(shown.status, 0) << shown.err;
        std::vector<std::string> lines;
        std::istringstream in(shown.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Matching on the setting name plus "=" keeps "dpi2.value" from matching "dpi2.value2"-like
    // longer names; the text after the first "=" is the value, and "(not shown)" makes a missing
    // line read plainly in a failed comparison.
    std::string shown(const std::string& setting, const std::string& options = "") {
        for (const std::string& line : showLines(options))
            if (line.starts_with(setting + "="))
                return line.substr(setting.size() + 1);
        return "(not shown)";
    }
    // Reads the model back from disk rather than from the command, so a check sees only what set
    // really saved; a failed load is reported and leaves a default-built model.
    MouseConfigModel saved() {
        MouseConfigModel model;
        EXPECT_TRUE(test::isOk(MouseConfigFile::load(configFile, model)));
        return model;
    }
    // Returns the first macro with that exact name in any group; the pointer aims into the
    // caller's vector and is only good while that vector is neither destroyed nor reassigned.
    const MacroRecord* macroNamed(const std::vector<MacroGroup>& groups, const std::string& name) {
        for (const MacroGroup& group : groups)
            for (const MacroRecord& macro : group.macros)
                if (macro.name == name)
                    return &macro;
        return nullptr;
    }
    void restoreFactoryFiles() {
        // Both files are written back, because key changes to macros also rewrite the macro file.
        test::writeTextFile(configFile, factoryConfig);
        test::writeTextFile(macroFile, factoryMacros);
    }

    const std::filesystem::path configFile;
    const std::filesystem::path macroFile;
    const std::string factoryConfig;
    const std::string factoryMacros;
};

// Profile and key are zero-based here while the command's settings count from 1: key4 of profile 1
// is keyCode(m, 0, 3). at() throws when the binding name is missing, so a wrong index fails
// loudly.
int keyCode(const MouseConfigModel& model, int profile, int key) {
    return model.profiles[std::size_t(profile)].at(MouseConfigModel::bindingName(key)).code;
}

TEST_F(MouseSettingsCliTest, EachSettingIsSavedAndShownBack) {
    using M = const MouseConfigModel&;
    // The last change's setting is shown as `shownValue` (empty: as given) and saved as the
    // field's value `saved`.
    struct Case {
        std::vector<std::string> changes;
        std::string shownValue;
        // The getter returns long long so that bools, indices and 32-bit colours can all be
        // compared to one field type.
        std::function<long long(M)> field;
        long long saved;
    };
    // The saved numbers are indices or packed values, not the text given: polling 500 and 1000 are
    // positions 2 and 3 of 125, 250, 500, 1000; dpi.current=6 and profile=4 are stored zero-based
    // as 5 and 3; a colour gains a leading FF byte and is shown in upper case. With level 4
    // already off, switching off the current level 3 moves the selection to level 5, index 4.
    const Case cases[] = {
        {{"polling=500"}, "", [](M m) { return m.rateusbvalue; }, 2},
        {{"polling=1000"}, "", [](M m) { return m.rateusbvalue; }, 3},
        {{"fire=200"}, "", [](M m) { return m.firevalue; }, 200},
        {{"dpi2.value=1800"}, "", [](M m) { return m.dpiLevels[1].dpiIndex; }, 9},
        {{"dpi6.value=12800"}, "", [](M m) { return m.dpiLevels[5].dpiIndex; }, 23},
        {{"dpi5.colour=12ab9F"}, "12AB9F", [](M m) { return m.dpiLevels[4].colour; }, 0xFF12AB9F},
        {{"dpi4.enabled=off"}, "false", [](M m) { return m.dpiLevels[3].enabled; }, 0},
        {{"dpi.current=6"}, "", [](M m) { return m.cruseldpi; }, 5},
        // Switching the current level off hands the selection to the next enabled one.
        {{"dpi4.enabled=off", "dpi3.enabled=off"}, "false", [](M m) { return m.cruseldpi; }, 4},
        {{"profile=4"}, "", [](M m) { return m.curporfile; }, 3},
        {{"key4=forward"}, "Forward", [](M m) { return keyCode(m, 0, 3); }, 5},
        {{"key6=Volume Up"}, "", [](M m) { return keyCode(m, 0, 5); }, 32},
        // With a second left click the first one can change.
        {{"key2=Left Click", "key1=Copy (Ctrl+C)"}, "", [](M m) { return keyCode(m, 0, 0); }, 40},
        {{"key5=macro:Default/Paste"}, "", [](M m) { return keyCode(m, 0, 4); }, 50},
        // The mouse's own modes: 12 is Constant, 8 and 13 are not among the shared panel's.
        {{"light.mode=Constant"}, "", [](M m) { return m.curselmode; }, 12},
        {{"light.mode=rainbow"}, "Rainbow", [](M m) { return m.curselmode; }, 8},
        {{"light.mode=Mute"}, "", [](M m) { return m.curselmode; }, 13},
        {{"light.colour2=102030"}, "", [](M m) { return m.ledColours[1].colour; }, 0xFF102030},
        {{"light.brightness=6"}, "", [](M m) { return m.brightnessvalue; }, 6},
        {{"light.colour7.enabled=off"}, "false", [](M m) { return m.ledColours[6].enabled; }, 0},
    };
    // Each case starts from the factory files, so no case depends on what an earlier one saved.
    for (const Case& c : cases) {
        restoreFactoryFiles();
        // Only the last change of a case is checked; the earlier ones exist to make it allowed.
        const std::string& last = c.changes.back();
        const Result result = set(c.changes);
        // ASSERT stops the whole test at the first failing case, since its later checks would read
        // a file the command did not write.
        ASSERT_EQ(result.status, 0) << last << ": " << result.err;
        EXPECT_THAT(result.out, IsEmpty());
        // The setting name is the text before the first "=", which is also the prefix of its show
        // line.
        const std::size_t equals = last.find('=');
        EXPECT_EQ(shown(last.substr(0, equals)),
                  c.shownValue.empty() ? last.substr(equals + 1) : c.shownValue);
        EXPECT_EQ(c.field(saved()), c.saved) << last;
    }
}

TEST_F(MouseSettingsCliTest, RuleRefusalsSayWhyAndSaveNothing) {
    struct Case {
        std::vector<std::string> before; // made and saved first, in the current profile
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string onlyLeft = "the only key with the primary function keeps it";
    // Switches off colours 2 to 7, so colour 1 is the last enabled colour when its own case turns
    // it off.
    const std::vector<std::string> offButColour1 = {
        "light.colour2.enabled=off", "light.colour3.enabled=off", "light.colour4.enabled=off",
        "light.colour5.enabled=off", "light.colour6.enabled=off", "light.colour7.enabled=off"};
    // The second case mixes valid changes with the refused key1 change, so the message must still
    // name profile 2, the profile given with --profile.
    const Case cases[] = {
        {{}, {"key1=Back"}, "key1 of profile 1: " + onlyLeft},
        {{}, {"--profile", "2", "fire=10", "key1=Back", "dpi2.value=3200"}, "key1 of profile 2"},
        // Another left click in another profile does not free this one.
        {{"key2=Left Click"}, {"--profile", "3", "key1=Back"}, "key1 of profile 3: " + onlyLeft},
        {{"dpi4.enabled=off"}, {"dpi.current=4"}, "DPI level 4 is off; only an enabled level"},
        {{"dpi1.enabled=off", "dpi2.enabled=off", "dpi3.enabled=off", "dpi4.enabled=off",
          "dpi5.enabled=off"},
         {"dpi6.enabled=off"},
         "DPI level 6 is the last enabled level and stays on"},
        // A refused change waits for the rest of the set; still refused at the end, it refuses
        // the whole set.
        {{}, {"dpi2.enabled=off", "dpi.current=2", "polling=250"}, "DPI level 2 is off"},
        {offButColour1, {"light.colour1.enabled=off"}, "colour 1 is the last enabled colour"},
    };
    // The factory state is restored for each case, then the case's "before" changes are saved
    // through the command itself, so the refusal is tested against a state the page can reach.
    for (const Case& c : cases) {
        restoreFactoryFiles();
        if (!c.before.empty()) {
            ASSERT_EQ(set(c.before).status, 0) << c.message;
        }
        // The snapshot is taken after the "before" step, so the check is that the refused set
        // wrote nothing beyond it, not that the file is still the factory one.
        const std::string config = test::readTextFile(configFile);
        const std::string macros = test::readTextFile(macroFile);
        const Result result = set(c.arguments);
        // Status 1 marks a rule refusal; malformed values and unknown names exit with 2 instead,
        // as the next test checks.
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_THAT(result.err, StartsWith("varnixctl: set mouse: ")) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // The error must be one line: one message for the first refusal, with no list of others.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(test::readTextFile(configFile), config) << c.message;
        EXPECT_EQ(test::readTextFile(macroFile), macros) << c.message;
    }
}

TEST_F(MouseSettingsCliTest, BadValuesAndUnknownSettingsExitWithTwo) {
    const std::pair<std::string, std::string> cases[] = {
        {"dpi2.value=1700", "dpi2.value takes a DPI of the mouse's table (200 to 12800), not "
                            "1700; the nearest are 1600 and 1800"},
        {"dpi2.value=12000", "the nearest are 11200 and 12800"},
        {"dpi2.value=100", "the lowest is 200"},
        {"dpi2.value=25600", "the highest is 12800"},
        {"dpi2.value=fast", "dpi2.value takes a whole number"},
        {"polling=300", "polling takes 125, 250, 500 or 1000 (Hz), not \"300\""},
        {"fire=0", "fire takes 1 to 255, not 0"},
        {"fire=256", "fire takes 1 to 255, not 256"},
        {"dpi.current=7", "dpi.current takes 1 to 6"},
        {"profile=0", "profile takes 1 to 4"},
        {"dpi1.colour=red", "dpi1.colour takes a colour as RRGGBB"},
        {"dpi1.enabled=maybe", "dpi1.enabled takes on or off"},
        {"key1=Teleport", "key1 takes a function of the key popup (Disabled, Left Click"},
        {"key4=macro:Default/Nothing", "the macro file has no macro \"Default/Nothing\""},
        {"key4=macro:Copy", "no macro \"Copy\""},
        // The demo mouse has six keys and six DPI levels.
        {"key7=Back", "unknown setting key7"},
        {"key0=Back", "unknown setting key0"},
        {"dpi7.enabled=on", "unknown setting dpi7.enabled"},
        // The mouse's lighting has no colour type and no single-colour slot.
        {"light.colourtype=single", "unknown setting light.colourtype"},
        {"light.slot=1", "unknown setting light.slot"},
        {"light.mode=Sparkle", "light.mode"},
        {"wheel=fast", "unknown setting wheel"},
    };
    // The loop does not restore the files between cases; each case is expected to save nothing,
    // which is why every one can compare against factoryConfig.
    for (const auto& [change, message] : cases) {
        // A good change before the bad one is not saved either.
        const Result result = set({"fire=33", change});
        // The valid fire=33 ahead of the bad change must not be saved either: parsing the whole
        // set precedes any write.
        EXPECT_EQ(result.status, 2) << change;
        EXPECT_THAT(result.err, StartsWith("varnixctl: set mouse: ")) << change;
        EXPECT_THAT(result.err, HasSubstr(message)) << change;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(test::readTextFile(configFile), factoryConfig) << change;
    }
}

TEST_F(MouseSettingsCliTest, FilesThatDoNotReadStopShowAndSet) {
    // Without the macro file the keys that play a macro would lose their macros on the save.
    ASSERT_EQ(set({"key4=macro:Default/Copy"}).status, 0);
    const std::string config = test::readTextFile(configFile);
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {configFile, "MouseConfig.json cannot be read ([json.exception.parse_error"},
        {macroFile, "macroConfig.json cannot be read"},
    };
    for (const auto& [file, message] : cases) {
        const std::string good = test::readTextFile(file);
        // A truncated JSON object, which fails to parse.
        test::writeTextFile(file, "{\"broken\": ");
        // Both show and set must refuse with status 1, a single error line and nothing on standard
        // output.
        for (const std::string command : {"show mouse --device 0", "set mouse --device 0 fire=7"}) {
            const Result result = run(command);
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_THAT(result.err, HasSubstr(message)) << command;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_THAT(result.out, IsEmpty());
        }
        // The good text goes back before the next case, so only one file is broken at a time.
        test::writeTextFile(file, good);
    }
    // Neither refused set reached the disk: the config is as it was right after the macro binding.
    EXPECT_EQ(test::readTextFile(configFile), config);
    EXPECT_EQ(shown("key4"), "macro:Default/Copy");
}

TEST_F(MouseSettingsCliTest, WhatShowPrintsTakesAnyStateBack) {
    // A state the page can reach: the left click moved to key 2, only the sixth DPI level on,
    // another profile, other lighting and rates.
    ASSERT_EQ(
        set({"key2=Left Click", "key1=Back", "key5=macro:Default/Undo", "dpi1.enabled=off",
             "dpi2.enabled=off", "dpi3.enabled=off", "dpi4.enabled=off", "dpi5.enabled=off",
             "dpi6.value=6400", "dpi6.colour=A0B0C0", "polling=250", "fire=9", "light.mode=Wave",
             "light.speed=5", "light.direction=twoway", "light.colour3.enabled=off"})
            .status,
        0);
    // Profile 2 still has its only left click on key1, so this set is refused whole; key3 is not
    // changed either.
    ASSERT_EQ(set({"key3=Mute", "key1=Back"}, "--profile 2").status, 1); // only left click
    // With key 2 made a left click first, key1 of profile 2 may give it up.
    ASSERT_EQ(set({"key2=Left Click", "key1=Mail"}, "--profile 2").status, 0);
    // These show lines are later fed back to set unchanged, as "name=value" arguments.
    const std::vector<std::string> first = showLines();
    const std::vector<std::string> second = showLines("--profile 2");
    ASSERT_THAT(first, ::testing::Contains("key1=Back"));
    ASSERT_THAT(second, ::testing::Contains("key1=Mail"));

    // Back to the factory files, with only the first DPI level on: the lines must still go
    // through, though the first of them would each be refused on their own.
    restoreFactoryFiles();
    // Only level 1 stays on; replaying the first lines switches it off before level 6 is switched
    // on, which passes only because a refusal waits for the rest of the set.
    ASSERT_EQ(set({"dpi2.enabled=off", "dpi3.enabled=off", "dpi4.enabled=off", "dpi5.enabled=off",
                   "dpi6.enabled=off"})
                  .status,
              0);
    const Result taken = set(first);
    ASSERT_EQ(taken.status, 0) << taken.err;
    const Result takenTwo = set(second, "--profile 2");
    ASSERT_EQ(takenTwo.status, 0) << takenTwo.err;
    // The lines read back must equal the captured ones exactly, order included.
    EXPECT_EQ(showLines(), first);
    EXPECT_EQ(showLines("--profile 2"), second);

    // Taken back onto itself, nothing changes: not even the only left click is touched.
    const std::string config = test::readTextFile(configFile);
    // Feeding the state to itself must leave the file byte for byte the same.
    ASSERT_EQ(set(first).status, 0);
    EXPECT_EQ(test::readTextFile(configFile), config);
}

TEST_F(MouseSettingsCliTest, ProfileOptionChoosesWhoseKeysAreShownAndSet) {
    // Sets key4 in profile 2 only.
    ASSERT_EQ(set({"key4=Mute"}, "--profile 2").status, 0);
    EXPECT_EQ(shown("key4", "--profile 2"), "Mute");
    EXPECT_EQ(shown("key4"), "Back");
    MouseConfigModel model = saved();
    // Mute is saved as code 36 in profile 2, while profile 1 keeps Back, code 4.
    EXPECT_EQ(keyCode(model, 1, 3), 36);
    EXPECT_EQ(keyCode(model, 0, 3), 4);
    EXPECT_EQ(model.curporfile, 0u); // --profile does not make the profile current

    // Without --profile the keys follow a profile the same set chose, as on the page.
    ASSERT_EQ(set({"profile=3", "key5=Calculator"}).status, 0);
    model = saved();
    EXPECT_EQ(model.curporfile, 2u);
    EXPECT_EQ(keyCode(model, 2, 4), 38);
    EXPECT_EQ(keyCode(model, 0, 4), 5);
    EXPECT_EQ(shown("key5"), "Calculator");
    // What is not per profile is the same in every profile.
    auto shared = [&](const std::string& options) {
        std::vector<std::string> lines = showLines(options);
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("key"); });
        return lines;
    };
    EXPECT_EQ(shared("--profile 1"), shared("--profile 4"));
}

TEST_F(MouseSettingsCliTest, MacroKeysKeepTheMacroFilesUseCountsAndKeys) {
    // A new MacroStore each time, so the groups come from disk and not from memory.
    auto stored = [&] {
        MacroStore store(res.path());
        EXPECT_TRUE(test::isOk(store.LoadMacroFile()));
        return store.groups;
    };
    ASSERT_EQ(set({"key4=macro:Default/Copy"}).status, 0);
    std::vector<MacroGroup> groups = stored();
    // ASSERT first, since the lines below dereference the pointer.
    ASSERT_TRUE(macroNamed(groups, "Copy"));
    EXPECT_EQ(macroNamed(groups, "Copy")->bindKeyCount, 1);
    // The bindings are keyed by the mouse's model name; the one entry pairs "MouseProfile1" with
    // "Back".
    const auto& keys = macroNamed(groups, "Copy")->bindings.at("Tavro_Quenra-Rum1");
    EXPECT_EQ(keys, (std::vector<MacroKeyBinding>{{"MouseProfile1", "Back"}}));

    // The prefix spelling alone is not at fault (the next line passes with "MACRO:"); the
    // lower-case "paste" names no macro and is a bad value, status 2.
    ASSERT_EQ(set({"key4=Macro:Default/paste"}).status, 2); // the names are exact
    ASSERT_EQ(set({"key4=MACRO:Default/Paste"}).status, 0);
    groups = stored();
    // Rebinding key4 releases Copy: its count drops to 0 and its binding list empties.
    EXPECT_EQ(macroNamed(groups, "Copy")->bindKeyCount, 0);
    EXPECT_TRUE(macroNamed(groups, "Copy")->bindings.empty());
    EXPECT_EQ(macroNamed(groups, "Paste")->bindKeyCount, 1);

    // A plain function also releases the macro, and the key code goes back to 4, Back.
    ASSERT_EQ(set({"key4=Back"}).status, 0);
    groups = stored();
    EXPECT_EQ(macroNamed(groups, "Paste")->bindKeyCount, 0);
    EXPECT_TRUE(macroNamed(groups, "Paste")->bindings.empty());
    EXPECT_EQ(keyCode(saved(), 0, 3), 4);
}

TEST_F(MouseSettingsCliTest, JsonHoldsTheSameSettingsWithTheirTypes) {
    const Result result = run("show mouse --device 0 --profile 2 --json");
    ASSERT_EQ(result.status, 0) << result.err;
    // ordered_json keeps the keys in output order, which the comparison with the show lines relies
    // on.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(document["kind"], "mouse");
    EXPECT_EQ(document["device"], 0);
    EXPECT_EQ(document["model"], "Tavro_Quenra-Rum1");
    EXPECT_EQ(document["profile"], 2);
    const nlohmann::ordered_json& settings = document["settings"];
    // settings.profile is the current profile, 1, while the document's profile is the one
    // --profile chose, 2.
    EXPECT_EQ(settings["profile"], 1);
    EXPECT_EQ(settings["key1"], "Left Click");
    EXPECT_EQ(settings["dpi3.enabled"], true);
    EXPECT_EQ(settings["dpi3.value"], 1600);
    EXPECT_EQ(settings["dpi3.colour"], "0000FF");
    EXPECT_EQ(settings["dpi.current"], 3);
    EXPECT_EQ(settings["polling"], 125);
    EXPECT_EQ(settings["fire"], 80);
    EXPECT_EQ(settings["light.mode"], "Breathing");
    // The same names in the same order as the lines.
    std::vector<std::string> names;
    for (const auto& [name, value] : settings.items())
        names.push_back(name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()));
    EXPECT_EQ(names, showLines("--profile 2"));
}

TEST_F(MouseSettingsCliTest, ApplyWritesTheSavedSettingsIntoTheMouse) {
    // Gives device 0 a memory file, so --apply has somewhere to write and the test can read the
    // bytes back; the JSON numbers are decimal.
    test::writeTextFile(res / "sim/demo.json", R"({"devices": [
        {"vid": 12625, "pid": 5185, "product": "Tavro_Quenra-Rum1", "memory_file": "mouse.mem"},
        {"vid": 12625, "pid": 9041, "product": "Tavro_Quenra-Sel1"},
        {"vid": 12625, "pid": 12337, "product": "Tavro_Quenra-Wel1", "memory_size": 4096}]})");
    const Result before = run("image mouse --device 0");
    ASSERT_EQ(before.status, 0) << before.err;
    const Result result = set({"polling=500", "fire=160", "dpi2.value=3200", "dpi.current=2",
                               "dpi5.enabled=off", "key2=Middle Click", "light.colour1=00FF00"},
                              "--apply");
    ASSERT_EQ(result.status, 0) << result.err;
    const Result after = run("image mouse --device 0");
    ASSERT_EQ(after.status, 0) << after.err;
    // --apply must have changed what image reports.
    ASSERT_NE(after.out, before.out);

    const std::string memory = test::readTextFile(res / "sim/mouse.mem");
    // The simulated memory file is 16384 bytes.
    ASSERT_EQ(memory.size(), 16384u);
    auto at = [&](std::size_t address) { return std::uint8_t(memory.at(address)); };
    std::istringstream lines(after.out);
    int compared = 0;
    // Each image line is a hexadecimal address and byte; every one must match the memory file, and
    // compared counts the lines.
    for (std::string line; std::getline(lines, line); ++compared) {
        unsigned address = 0;
        unsigned value = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%x %x", &address, &value), 2) << line;
        EXPECT_EQ(at(address), value) << line;
    }
    // More than 100 lines rules out an image that is nearly empty.
    EXPECT_GT(compared, 100);
    EXPECT_EQ(at(30), 1);           // 500 Hz
    EXPECT_EQ(at(21) & 0x0F, 12);   // level 2's DPI index: 3200
    EXPECT_EQ(at(24) & 0x07, 1);    // level 2 is the current one
    // The mask keeps six bits, one per level; 0x2F is 101111 in binary, so only bit 4, level 5, is
    // clear.
    EXPECT_EQ(at(25) & 0x3F, 0x2F); // level 5 off
}

// The ranges and rates the settings take are those of the page's controls.
TEST(MouseSettingsRangesTest, TheSkinsControlsHaveTheModelsRanges) {
    // The skin is read from the source tree, so the model's constants are checked against the
    // page's real controls.
    const std::string skin = test::readTextFile(test::sourceResDir() / "MousePage.xml");
    auto slider = [&](const std::string& name) {
        std::smatch match;
        // The pattern needs name, min and max in that order within one Slider tag.
        const std::regex pattern("<Slider name=\"" + name +
                                 "\"[^>]* min=\"(\\d+)\" max=\"(\\d+)\"");
        EXPECT_TRUE(std::regex_search(skin, match, pattern)) << name;
        // With no match, -1 and -1 make the comparison fail plainly instead of calling stoi on an
        // empty group.
        return match.empty() ? std::pair(-1, -1)
                             : std::pair(std::stoi(match[1]), std::stoi(match[2]));
    };
    EXPECT_EQ(slider(mousepage::FireSlider),
              std::pair(mousepage::FirstFireValue, mousepage::LastFireValue));
    EXPECT_EQ(slider(mousepage::DpiSlider),
              std::pair(mousepage::FirstDpiValue, mousepage::LastDpiValue));
    // Each rate button is named RatePrefix plus its index and labelled "N Hz"; the labels must be
    // RateHz in the same order.
    for (int i = 0; i < mousepage::RateCount; ++i) {
        const std::regex pattern(std::string("name=\"") + mousepage::RatePrefix +
                                 std::to_string(i) + "\"[^>]* text=\"(\\d+) Hz\"");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(skin, match, pattern)) << i;
        EXPECT_EQ(std::stoi(match[1]), mousepage::RateHz[std::size_t(i)]);
    }
}

} // namespace
} // namespace varnix
