// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl show/set keyboard on the simulated demo keyboard: every setting through the keyboard
// page's model, its refusals, the round trip and the write to the device.
#include "keyboard/KeyboardConfig.h"
#include "keyboard/KeyboardImageLayout.h"
#include "tests/support/DemoCliFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Result = test::CommandResult;

const std::string Keyboard = "keyboard --device " + std::to_string(test::DemoKeyboard);

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

class KeyboardSettingsCliTest : public test::DemoCliFixture {
protected:
    fs::path modelFolder() const { return res / "KeyboardKorv/KeyboardA"; }
    fs::path configFile() const { return modelFolder() / "Config/KBconfig.json"; }
    fs::path macroFile() const { return res / "MacroKorv/MacroData/macroConfig.json"; }

    Result set(const std::string& changes) { return run("set " + Keyboard + " " + changes); }

    // show's lines as setting -> value.
    std::map<std::string, std::string> shown(const std::string& options = "") {
        const Result result = run("show " + Keyboard + " " + options);
        EXPECT_EQ(result.status, 0) << result.err;
        std::map<std::string, std::string> settings;
        for (const std::string& line : lines(result.out))
            settings[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        return settings;
    }

    // The saved files a refused or bad change must leave alone.
    std::string savedFiles() const {
        return test::readTextFile(configFile()) + "\n--\n" + test::readTextFile(macroFile());
    }

    KeyboardConfig savedConfig() const {
        KeyboardConfig config;
        config.LoadKeyboardConfig(modelFolder());
        EXPECT_TRUE(config.loadErrors.empty());
        return config;
    }
};

TEST_F(KeyboardSettingsCliTest, EachSettingIsSavedAndShownAsSetTakesIt) {
    struct Case {
        std::string change;  // SETTING=VALUE, as one shell word
        std::string setting; // what show then prints
        std::string value;
        std::string note = {}; // what stderr says; mostly nothing
    };
    // In order: some cases build on the ones before.
    const std::vector<Case> cases{
        {"key.caps=esc", "key.caps", "esc"},
        {"key.caps=Escape", "key.caps", "esc"}, // a display text
        {"key.tab=0x29", "key.tab", "esc"},
        {"key.a=ItemValue0xCB_VolAdd", "key.a", "ItemValue0xCB_VolAdd"},
        {"key.s=volume up", "key.s", "ItemValue0xCB_VolAdd"},
        {"key.a=default", "key.a", "a"},
        {"key.esc=ItemValue0xFF_NoFunction", "key.esc", "ItemValue0xFF_NoFunction"},
        {"key.c=0x64", "key.c", "0x64"},
        {"key.fn=lctrl", "key.fn", "lctrl"},
        {"key.light=ItemValue0xE9_lightMode", "key.light", "ItemValue0xE9_lightMode"},
        {"key.b=macro:Default/Copy", "key.b", "macro:Default/Copy"},
        {"key.b=macro:Default/Paste", "key.b", "macro:Default/Paste"},
        {"key.calc=esc", "key.calc", "esc"},
        {"key.calc=calc", "key.calc", "calc"}, // the extra key's own function
        {"fn.f1=ItemValue0xB2_Wakeup", "fn.f1", "ItemValue0xB2_Wakeup"},
        {"fn.f12=Mute", "fn.f12", "ItemValue0xD6_Mute"},
        {"knob2=brightdn", "knob2", "brightdn"},
        {"lock.altf4=on", "lock.altf4", "true"},
        {"lock.win=true", "lock.win", "true"},
        {"lock.allkeys=on", "lock.allkeys", "true", "every key is locked"},
        {"lock.allkeys=off", "lock.allkeys", "false"},
        {"light.mode=Breathing", "light.mode", "Breathing"},
        {"light.colour2=12abef", "light.colour2", "12ABEF"},
        {"light.brightness=2", "light.brightness", "2"},
        {"profile=3", "profile", "3"},
    };
    for (const Case& c : cases) {
        const Result result = set(quoted(c.change));
        ASSERT_EQ(result.status, 0) << c.change << ": " << result.err;
        if (c.note.empty())
            EXPECT_EQ(result.err, "") << c.change;
        else
            EXPECT_THAT(result.err, HasSubstr(c.note)) << c.change;
        EXPECT_EQ(shown("--profile 1")[c.setting], c.value) << c.change;
    }
    // What the page's model saved, read back with the core's reader.
    const KeyboardConfig config = savedConfig();
    EXPECT_EQ(config.currentProfile, 2);
    EXPECT_EQ(config.keys[0].at("btn_KBKey_Caps").code, 0x29);
    EXPECT_EQ(config.keys[0].at("btn_KBKey_Esc").code, 0xFF);
    EXPECT_EQ(config.otherKeys[0].at("FN_F1").code, 0xB2);
    EXPECT_EQ(config.otherKeys[0].at("btn_KB_WinAppEn").code, 1);
    EXPECT_EQ(config.lighting.mode, 1);
    EXPECT_EQ(config.lighting.brightness, 2);
    EXPECT_EQ(config.lighting.slots[1].colour, 0xFF12ABEFu);
    // Profile 1 was edited; the others keep the shipped keys.
    EXPECT_EQ(config.keys[1].at("btn_KBKey_Caps").code,
              config.keys[1].at("btn_KBKey_Caps").defaultCode);
    // The macro file records which key plays the macro, as the page's Apply does.
    EXPECT_THAT(test::readTextFile(macroFile()), HasSubstr("KBProfile1"));
}

TEST_F(KeyboardSettingsCliTest, ProfilesAreEditedWhereTheyAreNamed) {
    // --profile names the profile; without it the current one, or the one a "profile" change
    // before made current.
    ASSERT_EQ(set("--profile 2 key.q=w").status, 0);
    ASSERT_EQ(set("profile=4 key.e=r").status, 0);
    EXPECT_EQ(shown()["profile"], "4");
    EXPECT_EQ(shown()["key.e"], "r");
    EXPECT_EQ(shown()["key.q"], "q");
    EXPECT_EQ(shown("--profile 2")["key.q"], "w");
    EXPECT_EQ(shown("--profile 2")["profile"], "4");
    EXPECT_EQ(shown("--profile 1")["key.e"], "e");
    ASSERT_EQ(set("--profile 1 profile=2 key.e=t").status, 0);
    EXPECT_EQ(shown()["profile"], "2");
    EXPECT_EQ(shown("--profile 1")["key.e"], "t");
    EXPECT_EQ(shown("--profile 4")["key.e"], "r");
}

TEST_F(KeyboardSettingsCliTest, RefusalsNameTheRuleAndSaveNothing) {
    // Twenty macro keys fill profile 1's twenty macro slots.
    std::vector<std::string> keys;
    for (const auto& [setting, value] : shown())
        if (setting.starts_with("key.") && keys.size() < 21)
            keys.push_back(setting);
    std::string twenty;
    for (std::size_t i = 0; i < 20; ++i)
        twenty += keys[i] + "=macro:Default/Copy ";
    ASSERT_EQ(set(twenty).status, 0);
    // Pointing a macro key at another macro needs no new slot.
    ASSERT_EQ(set(keys[0] + "=macro:Default/Undo").status, 0);

    struct Case {
        std::string changes;
        std::string rule;
    };
    const std::vector<Case> cases{
        {keys[20] + "=macro:Default/Paste", "20 macro keys already"},
        // The refusal comes after changes that held: none of them is saved either.
        {"key.z=b light.mode=Neon " + keys[20] + "=macro:Default/Paste", "20 macro keys"},
        {"light.colour1.enabled=off light.colour2.enabled=off light.colour3.enabled=off "
         "light.colour4.enabled=off light.colour5.enabled=off light.colour6.enabled=off "
         "light.colour7.enabled=off",
         "last enabled colour"},
        {"light.colour3.enabled=off light.slot=3", "only an enabled colour"},
    };
    for (const Case& c : cases) {
        const std::string before = savedFiles();
        const Result result = set(c.changes);
        EXPECT_EQ(result.status, 1) << c.changes;
        EXPECT_THAT(result.err, StartsWith("varnixctl: set keyboard: ")) << c.changes;
        EXPECT_THAT(result.err, HasSubstr(c.rule)) << c.changes;
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(savedFiles(), before) << c.changes;
    }
    // The profile's other profiles have slots of their own, and a key that stops playing a
    // macro frees its slot.
    EXPECT_EQ(set("--profile 2 " + keys[20] + "=macro:Default/Paste").status, 0);
    EXPECT_EQ(set(keys[1] + "=ItemValue0xD6_Mute " + keys[20] + "=macro:Default/Paste").status, 0);
    EXPECT_EQ(shown()[keys[20]], "macro:Default/Paste");
}

TEST_F(KeyboardSettingsCliTest, BadValuesAndUnknownNamesAreUsageErrors) {
    const std::vector<std::string> cases{
        "key.nosuchkey=a",
        "key.a=nosuchfunction",
        "key.a=ItemValue0xB2_Wakeup", // a function the key popup does not offer
        "key.a=0xA5",                 // a macro slot's code
        "key.a=0x12C",                // the extra key's code on another key
        "key.a='\\'",                 // two keys are named so
        "key.a=macro:Default/NoSuchMacro",
        "key.a=macro:NoSuchGroup",
        "fn.f1=a", // an ordinary key
        "fn.f13=ItemValue0xD6_Mute",
        "fn.f0=ItemValue0xD6_Mute",
        "fn.f1=nosuchfunction",
        "knob1=up",
        "knob3=rollup",
        "lock.win=maybe",
        "lock.caps=on",
        "profile=5",
        "profile=0",
        "light.mode=Disco",
        "light.brightness=8",
        "keys.a=b",
        "--profile 5 key.a=b",
    };
    for (const std::string& changes : cases) {
        const std::string before = savedFiles();
        const Result result = set(changes);
        EXPECT_EQ(result.status, 2) << changes << ": " << result.err;
        EXPECT_EQ(lines(result.err).size(), 1u) << changes << ": " << result.err;
        EXPECT_EQ(savedFiles(), before) << changes;
    }
    // Keys a model does not wire are not its settings: the 65 % keyboard has no F1 and no
    // extra key.
    EXPECT_EQ(run("set keyboard --device 7 key.f1=a").status, 2);
    EXPECT_EQ(run("set keyboard --device 7 key.calc=a").status, 2);
    const std::map<std::string, std::string> small = [&] {
        std::map<std::string, std::string> settings;
        for (const std::string& line : lines(run("show keyboard --device 7").out))
            settings[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        return settings;
    }();
    EXPECT_TRUE(small.contains("key.esc"));
    EXPECT_FALSE(small.contains("key.f1"));
    EXPECT_FALSE(small.contains("key.calc"));
}

TEST_F(KeyboardSettingsCliTest, SavedSettingsThatDoNotReadAreNotOverwritten) {
    test::writeTextFile(configFile(), "{\"KBconfig\": {\"KBKey\": {\"btn_KBKey_A\": \"x\"}}}");
    const std::string before = savedFiles();
    for (const std::string& command : {"show " + Keyboard, "set " + Keyboard + " key.a=b"}) {
        const Result result = run(command);
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_THAT(result.err, HasSubstr("KBconfig.json cannot be read")) << command;
        EXPECT_THAT(result.err, HasSubstr("varnixctl reset keyboard")) << command;
    }
    EXPECT_EQ(savedFiles(), before);
}

TEST_F(KeyboardSettingsCliTest, ShownSettingsSetAgainChangeNothing) {
    // The shipped files, then files with a change of every kind in two profiles.
    for (const std::string& changes :
         {std::string(), std::string("key.caps=esc key.b=macro:Default/Copy key.c=0x64 "
                                     "fn.f2=ItemValue0xB1_Sleep knob1=wheelup lock.win=on "
                                     "light.mode=Flow light.colour7=00FF7F profile=2 "
                                     "key.x=ItemValue0xE8_lightColor")}) {
        if (!changes.empty()) {
            ASSERT_EQ(set(changes).status, 0) << changes;
        }
        for (const std::string profile : {"", "--profile 1"}) {
            const Result shownBefore = run("show " + Keyboard + " " + profile);
            ASSERT_EQ(shownBefore.status, 0) << shownBefore.err;
            const std::string config = test::readTextFile(configFile());
            std::string words;
            for (const std::string& line : lines(shownBefore.out))
                words += " " + quoted(line);
            const Result again = set(profile + words);
            ASSERT_EQ(again.status, 0) << again.err;
            EXPECT_EQ(test::readTextFile(configFile()), config) << changes;
            EXPECT_EQ(run("show " + Keyboard + " " + profile).out, shownBefore.out);
        }
    }
}

TEST_F(KeyboardSettingsCliTest, JsonHoldsTheSameSettings) {
    ASSERT_EQ(set("key.caps=esc lock.win=on").status, 0);
    const Result text = run("show " + Keyboard + " --profile 1");
    const Result json = run("show " + Keyboard + " --profile 1 --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(document["kind"], "keyboard");
    EXPECT_EQ(document["device"], test::DemoKeyboard);
    EXPECT_EQ(document["model"], "Tavro_Quenra-Sel1");
    EXPECT_EQ(document["profile"], 1);
    const nlohmann::ordered_json& settings = document["settings"];
    EXPECT_EQ(settings["profile"], 1);
    EXPECT_EQ(settings["key.caps"], "esc");
    EXPECT_EQ(settings["lock.win"], true);
    EXPECT_EQ(settings["knob1"], "rollup");
    std::string fromJson;
    for (const auto& [name, value] : settings.items())
        fromJson +=
            name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    EXPECT_EQ(fromJson, text.out);
}

TEST_F(KeyboardSettingsCliTest, ApplyWritesTheSavedSettingsIntoTheKeyboard) {
    // The demo scenario with the devices' memories kept in files.
    nlohmann::json scenario = nlohmann::json::parse(test::readTextFile(res / "sim/demo.json"));
    for (std::size_t i = 0; i < scenario["devices"].size(); ++i)
        scenario["devices"][i]["memory_file"] = "memory" + std::to_string(i) + ".bin";
    test::writeTextFile(res / "sim/demo.json", scenario.dump());
    const fs::path memoryFile = res / "sim/memory1.bin"; // the keyboard's

    const Result applied =
        set("key.esc=a fn.f1=ItemValue0xCB_VolAdd lock.win=on light.brightness=2 --apply");
    ASSERT_EQ(applied.status, 0) << applied.err;
    const std::string memory = test::readTextFile(memoryFile);
    ASSERT_EQ(memory.size(), 16384u);

    // Every byte of the image of the saved settings is in the keyboard's memory.
    const Result image = run("image " + Keyboard);
    ASSERT_EQ(image.status, 0) << image.err;
    std::map<int, int> bytes;
    for (const std::string& line : lines(image.out))
        bytes[std::stoi(line.substr(0, 4), nullptr, 16)] = std::stoi(line.substr(5), nullptr, 16);
    ASSERT_FALSE(bytes.empty());
    for (const auto& [address, byte] : bytes)
        EXPECT_EQ(static_cast<unsigned char>(memory[std::size_t(address)]), byte)
            << "address " << address;

    // Where the changes land: Esc's place in the matrix and the Fn table.
    const std::string position = savedConfig().keys[0].at("btn_KBKey_Esc").position;
    const int row = std::stoi(position.substr(0, position.find('_')));
    const int column = std::stoi(position.substr(position.find('_') + 1));
    EXPECT_EQ(memory[std::size_t(kbimage::MatrixStart + 8 * column + row)], 0x04);
    EXPECT_EQ(static_cast<unsigned char>(memory[std::size_t(kbimage::FnStart)]), 0xCB);
}

} // namespace
} // namespace varnix
