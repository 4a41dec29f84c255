// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl export, import, reset and macro-export on the simulated demo devices: the files the
// window's more menus and the macro page's group export write and read.
#include "common/Utf16.h"
#include "tests/support/DemoCliFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnix {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Result = test::CommandResult;

// One device kind: its demo device, another model of the kind, and its files.
struct KindCase {
    // Doubles as the test-name suffix from the INSTANTIATE_TEST_SUITE_P generator and as what
    // PrintTo shows, so each value must be a valid test-name fragment such as "mouse".
    const char* kind;
    // Passed as --device by the one-argument-free device(), so every parameterised test acts on
    // this catalogue row unless it names another.
    int device;
    int otherDevice;         // a catalogue row of another model of the same kind
    const char* config;      // the saved configuration, under the resource root
    const char* factory;     // the factory file
    const char* extension;   // of the exchange file
    const char* nameKey;     // the member holding the model name
    const char* modelName;   // the demo device's catalogue name
    // A JSON pointer read the same way in the saved file and in the exchange file; changeSaved
    // flips it, the out-of-range test sets it to -1 and the wrong-type test sets it to a string.
    const char* setting;     // a number the tests change
    // A JSON pointer: the reset test compares only this subtree with the factory file, so for the
    // keyboard only the KBled part has to match.
    const char* section;     // the part of the factory file a reset takes
    // False for the keyboard only, so there the reset test checks the section and not the whole
    // text.
    bool resetCopiesFactory; // a reset copies the factory file whole
};

// Each row becomes one instantiation of KindExchangeCliTest; the damaged-file test also walks the
// rows directly, so a row added here is covered by both.
const KindCase Kinds[] = {
    {"mouse", test::DemoMouse, 1, "MouseKorv/MouseA/Config/MouseConfig.json",
     "MouseKorv/MouseA/Config/ResetMouseConfig.json", ".Mouse.Config", "MouseName",
     "Tavro_Quenra-Rum1", "/mouseconfig/mouseadv/firevalue", "/mouseconfig", true},
    {"keyboard", test::DemoKeyboard, 6, "KeyboardKorv/KeyboardA/Config/KBconfig.json",
     "KeyboardKorv/KeyboardA/Config/ResetKBConfig.json", ".KB.Config", "KBName",
     "Tavro_Quenra-Sel1", "/KBconfig/KBled/brightnessvalue", "/KBconfig/KBled", false},
    {"pad", test::DemoPad, 9, "PadKorv/PadA/Config/Padconfig.json",
     "PadKorv/PadA/Config/ResetPadconfig.json", ".Light.Config", "PadName", "Tavro_Quenra-Wel1",
     "/Padconfig/Padled/frequencyvalue", "/Padconfig", true},
};

// Found by argument-dependent lookup, so gtest prints a failing parameter as its kind word instead
// of the struct's raw bytes.
void PrintTo(const KindCase& kindCase, std::ostream* out) {
    *out << kindCase.kind;
}

// Single quotes keep paths with spaces, such as "saved copies/my backup", as one argument through
// the shell that run and runIn go through.
std::string shellQuoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// json::parse throws on malformed text, so a test that reads a file the command should have
// written fails loudly if it is not JSON.
json readJson(const fs::path& file) {
    return json::parse(test::readTextFile(file));
}

// Indents by four, the same dump width the events fixture uses when it rewrites a configuration.
void writeJson(const fs::path& file, const json& document) {
    test::writeTextFile(file, document.dump(4));
}

// The exchange and macro files hold a name as an array of UTF-16 code units written as numbers,
// e.g. "T" gives [84]; comparing against this array checks the encoding as well as the name.
json nameUnits(const std::string& name) {
    json units = json::array();
    for (const char16_t unit : utf8ToUtf16(name))
        units.push_back(static_cast<unsigned>(unit));
    return units;
}

// A refusal or a usage error: one line on stderr, nothing on stdout.
void expectOneErrorLine(const Result& result, const std::string& what) {
    EXPECT_THAT(result.err, StartsWith("varnixctl: ")) << what;
    // Exactly one newline: a message spread over two lines, or one without its final newline,
    // fails here; the stderr text is appended so the failure shows it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << result.err;
    EXPECT_EQ(result.out, "") << what;
}

// Adds a scratch folder beside the fixture's resource root; the exchange files live there, apart
// from the resources the command reads and writes.
class ExchangeCliTest : public test::DemoCliFixture {
protected:
    // varnixctl started in `folder`.
    Result runIn(const fs::path& folder, const std::string& arguments) {
        // The cd makes relative file arguments resolve against `folder`, and env -u drops the
        // VARNIX_ variables so the caller's environment cannot swap the backend, scenario, root or
        // debug output chosen on the command line.
        return test::runShellCommand(
            "cd " + shellQuoted(folder) +
            " && env -u VARNIX_BACKEND -u VARNIX_SIM -u VARNIX_RES -u VARNIX_DEBUG '" VARNIXCTL_PATH
            "' --res " +
            shellQuoted(res.path()) + " --backend sim --sim " + shellQuoted(res / "sim/demo.json") +
            " " + arguments);
    }

    // Several tests check it is still empty afterwards, which proves a refused or failed command
    // wrote nothing.
    test::TempDir work;
};

class KindExchangeCliTest : public ExchangeCliTest, public ::testing::WithParamInterface<KindCase> {
protected:
    fs::path config() const { return res / GetParam().config; }
    fs::path factory() const { return res / GetParam().factory; }
    // Builds the "<kind> --device <row>" part of a command, e.g. "pad --device 9" for the pad's
    // other model.
    std::string device(int index) const {
        return std::string(GetParam().kind) + " --device " + std::to_string(index);
    }
    std::string device() const { return device(GetParam().device); }

    // Changes the kind's setting in the saved file (and proves it changed).
    void changeSaved() {
        json saved = readJson(config());
        const json::json_pointer setting(GetParam().setting);
        const int before = saved.at(setting).get<int>();
        // Any value other than 1 becomes 1 and 1 becomes 2, e.g. 3 gives 1; so the saved file
        // always differs afterwards.
        saved[setting] = before == 1 ? 2 : 1;
        writeJson(config(), saved);
        // An ASSERT in a void helper returns only from the helper; the caller carries on, but the
        // test is already marked failed.
        ASSERT_NE(readJson(config()).at(setting).get<int>(), before);
    }

    // A valid exchange file of the demo device.
    fs::path exported(const std::string& name = "exported") {
        // The name already carries the kind's extension, so export writes exactly this path, e.g.
        // "exported.Mouse.Config".
        const fs::path file = work / (name + GetParam().extension);
        const Result result = run("export " + device() + " " + shellQuoted(file));
        EXPECT_EQ(result.status, 0) << result.err;
        return file;
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, KindExchangeCliTest, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_P(KindExchangeCliTest, AnImportWithAValueTheModelDoesNotAllowIsRefusedAndChangesNothing) {
    json exchange = readJson(exported());
    const json::json_pointer setting(GetParam().setting);
    // -1 is below every range the tests expect, as the message check below relies on "outside
    // 0..".
    exchange[setting] = -1;
    const fs::path file = work / (std::string("minus") + GetParam().extension);
    writeJson(file, exchange);
    const std::string before = test::readTextFile(config());

    const Result refused = run("import " + device() + " " + shellQuoted(file));
    EXPECT_EQ(refused.status, 1) << refused.err;
    expectOneErrorLine(refused, "out of range");
    // The field by its path in the file, and its rule.
    std::string field = GetParam().setting;
    // Turns the pointer into the dotted path the command prints: "/mouseconfig/mouseadv/firevalue"
    // becomes ".mouseconfig.mouseadv.firevalue", and substr(1) drops the leading dot.
    std::replace(field.begin(), field.end(), '/', '.');
    EXPECT_THAT(refused.err, HasSubstr(field.substr(1) + ": -1 is outside 0.."));
    // Byte comparison: a refused import must not even rewrite the saved file with the same
    // content.
    EXPECT_EQ(test::readTextFile(config()), before);
}

TEST_P(KindExchangeCliTest, ExportThenImportRestoresAChangedConfiguration) {
    const json saved = readJson(config());
    fs::create_directory(work / "saved copies");
    // What export should produce from the extension-less name given below: the kind's extension
    // appended, inside a folder whose name has a space.
    const fs::path file = work / "saved copies" / (std::string("my backup") + GetParam().extension);

    const Result exportedResult =
        run("export " + device() + " " + shellQuoted(work / "saved copies" / "my backup"));
    ASSERT_EQ(exportedResult.status, 0) << exportedResult.err;
    // The written path, with its extension, is the only stdout line.
    EXPECT_EQ(exportedResult.out, file.string() + "\n");
    EXPECT_EQ(exportedResult.err, "");
    json exchange = readJson(file);
    EXPECT_EQ(exchange.at(GetParam().nameKey), nameUnits(GetParam().modelName));
    exchange.erase(GetParam().nameKey);
    // With the name member removed the exchange file equals the saved configuration, so export
    // adds that one member and changes nothing else.
    EXPECT_EQ(exchange, saved);

    changeSaved();
    const Result imported = run("import " + device() + " " + shellQuoted(file));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out + imported.err, "");
    // As in the window, the exchange file itself becomes the saved configuration.
    EXPECT_EQ(test::readTextFile(config()), test::readTextFile(file));
    json restored = readJson(config());
    restored.erase(GetParam().nameKey);
    EXPECT_EQ(restored, saved);
}

TEST_P(KindExchangeCliTest, ExportCompletesTheNameAsTheWindowDoes) {
    const std::string extension = GetParam().extension;
    // Each pair is the name given and the name expected: no extension gets one; a trailing
    // ".Config" alone becomes the kind's full extension; the full extension is kept; ".json" is
    // kept and the extension is appended after it.
    const std::pair<std::string, std::string> names[] = {
        {"plain", "plain" + extension},
        {"dialog.Config", "dialog" + extension},
        {"whole" + extension, "whole" + extension},
        {"other.json", "other.json" + extension},
    };
    for (const auto& [chosen, written] : names) {
        const Result result = run("export " + device() + " " + shellQuoted(work / chosen));
        ASSERT_EQ(result.status, 0) << chosen << ": " << result.err;
        EXPECT_EQ(result.out, (work / written).string() + "\n") << chosen;
        EXPECT_TRUE(fs::is_regular_file(work / written)) << chosen;
    }
}

TEST_P(KindExchangeCliTest, ExportReplacesAFileOnlyWithForce) {
    const fs::path file = work / (std::string("kept") + GetParam().extension);
    // Arbitrary text: the refusal must come from the file existing, not from what it holds.
    test::writeTextFile(file, "someone's notes");

    const Result refused = run("export " + device() + " " + shellQuoted(file));
    EXPECT_EQ(refused.status, 1);
    expectOneErrorLine(refused, "existing file");
    // The refusal names the option that would allow the overwrite.
    EXPECT_THAT(refused.err, HasSubstr("--force"));
    EXPECT_EQ(test::readTextFile(file), "someone's notes");

    const Result forced = run("export " + device() + " " + shellQuoted(file) + " --force");
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readJson(file).at(GetParam().nameKey), nameUnits(GetParam().modelName));
}

TEST_P(KindExchangeCliTest, AnotherModelsFileIsRefusedAndChangesNothing) {
    // The other model's own exchange file: a file the other model takes.
    const fs::path other = work / (std::string("other") + GetParam().extension);
    // The other model's saved file may not exist (the mouse's row 1 has none, as
    // ExportWithoutASavedConfigurationFails shows), and export needs one; a reset saves the
    // factory configuration first.
    ASSERT_EQ(run("reset " + device(GetParam().otherDevice)).status, 0);
    const Result exportedResult =
        run("export " + device(GetParam().otherDevice) + " " + shellQuoted(other));
    ASSERT_EQ(exportedResult.status, 0) << exportedResult.err;

    const std::string before = test::readTextFile(config());
    const Result refused = run("import " + device() + " " + shellQuoted(other));
    EXPECT_EQ(refused.status, 1);
    expectOneErrorLine(refused, "another model");
    EXPECT_THAT(refused.err, HasSubstr("another model's file"));
    EXPECT_EQ(test::readTextFile(config()), before);

    // The same file imports into its own model, so the refusal above came from the model name and
    // not from a broken file.
    EXPECT_EQ(run("import " + device(GetParam().otherDevice) + " " + shellQuoted(other)).status, 0);
}

TEST_P(KindExchangeCliTest, UnreadableFilesAreRefusedAndChangeNothing) {
    const std::string nameKey = GetParam().nameKey;
    json good = readJson(exported());
    json noName = good;
    noName.erase(nameKey);
    json textName = good;
    // A name array holding text instead of code-unit numbers.
    textName[nameKey] = json::array({"T"});
    json wrongType = good;
    wrongType[json::json_pointer(GetParam().setting)] = "loud";
    json longerName = good;
    // One unit longer than the model name: it must count as another model, so the name is matched
    // whole and not as a prefix.
    longerName[nameKey] = nameUnits(GetParam().modelName + std::string("x"));

    const struct {
        const char* what;
        std::optional<std::string> contents; // none: no such file
        const char* reason;
    } cases[] = {
        {"cut short", "{\"" + nameKey + "\": [84,", "not a readable configuration"},
        {"empty", "", "not a readable configuration"},
        {"no model name", noName.dump(), "names no model"},
        {"an array", "[1, 2]", "names no model"},
        {"a name that is not numbers", textName.dump(), "not a readable configuration"},
        {"a setting of the wrong type", wrongType.dump(), "not a readable configuration"},
        {"a longer name", longerName.dump(), "another model's file"},
        {"missing", std::nullopt, "cannot read"},
    };
    const std::string before = test::readTextFile(config());
    for (const auto& c : cases) {
        // One path for every case; removing it first makes the "missing" case really have no file
        // and keeps no earlier contents around.
        const fs::path file = work / "bad file";
        fs::remove(file);
        if (c.contents)
            test::writeTextFile(file, *c.contents);
        const Result result = run("import " + device() + " " + shellQuoted(file));
        EXPECT_EQ(result.status, 1) << c.what;
        expectOneErrorLine(result, c.what);
        EXPECT_THAT(result.err, HasSubstr(c.reason)) << c.what;
        EXPECT_EQ(test::readTextFile(config()), before) << c.what;
    }
    // A folder passes the existence check but is not a file; it gets its own message.
    const Result folder = run("import " + device() + " " + shellQuoted(work.path()));
    EXPECT_EQ(folder.status, 1);
    expectOneErrorLine(folder, "a folder");
    EXPECT_THAT(folder.err, HasSubstr("a folder"));
    EXPECT_EQ(test::readTextFile(config()), before);
}

TEST_P(KindExchangeCliTest, ImportTakesTheModelNameInAnyCase) {
    const fs::path file = exported();
    json shouting = readJson(file);
    std::string upper = GetParam().modelName;
    // Upper-cases byte by byte; the demo model names are ASCII, so this gives the same name in
    // another case.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    shouting[GetParam().nameKey] = nameUnits(upper);
    writeJson(file, shouting);
    changeSaved();
    const Result result = run("import " + device() + " " + shellQuoted(file));
    ASSERT_EQ(result.status, 0) << result.err;
    // The upper-case name is kept as written in the saved file, since the file is taken whole.
    EXPECT_EQ(test::readTextFile(config()), test::readTextFile(file));
}

TEST_P(KindExchangeCliTest, ResetSavesTheFactoryConfiguration) {
    const json::json_pointer section(GetParam().section);
    // Read before any change, so the comparison after the reset is against the factory text.
    const json factorySection = readJson(factory()).at(section);
    changeSaved();
    // Proves the changed setting lies inside the section, so the reset has something to undo.
    ASSERT_NE(readJson(config()).at(section), factorySection);

    const Result result = run("reset " + device());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(readJson(config()).at(section), factorySection);
    if (GetParam().resetCopiesFactory) {
        EXPECT_EQ(test::readTextFile(config()), test::readTextFile(factory()));
    }
    // A second reset, written to the connected device as well, finds nothing left to change.
    const std::string once = test::readTextFile(config());
    // --apply also writes to the connected device; the saved file must stay byte-identical to the
    // first reset's.
    const Result applied = run("reset " + device() + " --apply");
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(test::readTextFile(config()), once);
}

TEST_P(KindExchangeCliTest, RelativeFilesAreTakenFromTheWorkingFolder) {
    const std::string name = std::string("here") + GetParam().extension;
    const Result exportedResult = runIn(work.path(), "export " + device() + " here");
    ASSERT_EQ(exportedResult.status, 0) << exportedResult.err;
    // The path is echoed relative, as given, not made absolute.
    EXPECT_EQ(exportedResult.out, name + "\n");
    ASSERT_TRUE(fs::is_regular_file(work / name));
    changeSaved();
    const Result imported = runIn(work.path(), "import " + device() + " " + name);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(test::readTextFile(config()), test::readTextFile(work / name));
}

TEST_F(ExchangeCliTest, ResetWithApplyOnAnUnpluggedDeviceSavesButFails) {
    // UnpluggedMouse is a catalogue row whose device is absent from the scenario; --apply cannot
    // reach it.
    const Result result =
        run("reset mouse --device " + std::to_string(test::UnpluggedMouse) + " --apply");
    EXPECT_EQ(result.status, 1);
    expectOneErrorLine(result, "unplugged");
    EXPECT_THAT(result.err, HasSubstr("not connected"));
    // The factory configuration is still saved to MouseB's file even though the command exits with
    // status 1.
    EXPECT_EQ(test::readTextFile(res / "MouseKorv/MouseB/Config/MouseConfig.json"),
              test::readTextFile(res / "MouseKorv/MouseB/Config/ResetMouseConfig.json"));
}

TEST_F(ExchangeCliTest, ASavedFileThatDoesNotReadIsNamedLeftAloneAndKeptByAReset) {
    const std::string damaged = "{\"broken\": [1, ";
    for (const KindCase& kind : Kinds) {
        SCOPED_TRACE(kind.kind);
        const fs::path file = res / kind.config;
        test::writeTextFile(file, damaged);
        // Starts with a space so "show" + device reads "show mouse --device 0".
        const std::string device =
            " " + std::string(kind.kind) + " --device " + std::to_string(kind.device);
        for (const std::string& command :
             {"show" + device, "set" + device + " light.speed=2", "apply" + device,
              "export" + device + " " + shellQuoted(work / "out")}) {
            const Result result = run(command);
            EXPECT_EQ(result.status, 1) << command << ": " << result.err;
            EXPECT_THAT(result.err, HasSubstr(file.filename().string())) << command;
            EXPECT_EQ(test::readTextFile(file), damaged) << command;
        }
        // The error tells the user the exact reset command for that device.
        EXPECT_THAT(run("show" + device).err, HasSubstr("varnixctl reset" + device));
        // No backup yet: only a reset may set the damaged file aside.
        EXPECT_TRUE(test::backupsOf(file).empty());

        const Result reset = run("reset" + device);
        ASSERT_EQ(reset.status, 0) << reset.err;
        const std::vector<fs::path> backups = test::backupsOf(file);
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(test::readTextFile(backups[0]), damaged);
        // The reset keeps one backup holding the damaged text and names its path on stderr.
        EXPECT_THAT(reset.err, HasSubstr(backups[0].string()));
        EXPECT_EQ(run("show" + device).status, 0);
    }
}

TEST_F(ExchangeCliTest, AMacroOrSharedLightingFileThatDoesNotReadIsNeverReplacedUnasked) {
    const fs::path macros = res / "MacroKorv/MacroData/macroConfig.json";
    const fs::path shared = res / "Home/LightShow/PublicLedconfig.json";
    // A readable file to import, so the refusal comes from the damaged macro store and not from
    // the argument.
    test::writeTextFile(work / "group.Macro.Config", "{}");
    const std::string damaged = "[\"not the macro file\"]";
    test::writeTextFile(macros, damaged);
    for (const std::string& command :
         {std::string("macros"), "macro-import " + shellQuoted(work / "group.Macro.Config"),
          std::string("show mouse --device 0")}) {
        const Result result = run(command);
        EXPECT_EQ(result.status, 1) << command << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr("varnixctl reset macros")) << command;
    }
    EXPECT_EQ(test::readTextFile(macros), damaged);
    ASSERT_EQ(run("reset macros").status, 0);
    ASSERT_EQ(test::backupsOf(macros).size(), 1u);
    EXPECT_EQ(test::readTextFile(test::backupsOf(macros)[0]), damaged);
    EXPECT_EQ(run("macros").status, 0);

    // The shared lighting's file never stands in for the factory effect once it does not read.
    test::writeTextFile(shared, "{");
    const Result applied = run("apply shared");
    EXPECT_EQ(applied.status, 1) << applied.err;
    EXPECT_THAT(applied.err, HasSubstr("varnixctl reset shared"));
    EXPECT_EQ(test::readTextFile(shared), "{");
    ASSERT_EQ(run("reset shared").status, 0);
    ASSERT_EQ(test::backupsOf(shared).size(), 1u);
    EXPECT_EQ(run("apply shared").status, 0);
}

TEST_F(ExchangeCliTest, ExportWithoutASavedConfigurationFails) {
    // The second mouse model has never been saved.
    ASSERT_FALSE(fs::exists(res / "MouseKorv/MouseB/Config/MouseConfig.json"));
    const Result result = run("export mouse --device 1 " + shellQuoted(work / "none"));
    EXPECT_EQ(result.status, 1);
    expectOneErrorLine(result, "nothing saved");
    // No partial or empty file is left behind.
    EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(ExchangeCliTest, BadArgumentsAreUsageErrors) {
    const std::string file = shellQuoted(work / "f");
    // Each must exit with status 2 before touching anything: wrong kind for the row (row 5 is not
    // a mouse), out-of-range or non-numeric rows, missing or extra files, options the command does
    // not take, a folder or empty name, an unknown group, and a group name in the wrong case.
    const std::string arguments[] = {
        "export",
        "export lamp --device 0 " + file,
        "export mouse " + file,
        "export mouse --device 0",
        "export mouse --device 0 " + file + " " + shellQuoted(work / "g"),
        "export mouse --device 5 " + file,
        "export mouse --device 99 " + file,
        "export mouse --device x " + file,
        "export mouse --device 0 " + file + " --apply",
        "export mouse --device 0 " + shellQuoted(work.path().string() + "/"),
        "export mouse --device 0 ''",
        "import mouse --device 0",
        "import keyboard --device 5 " + file + " --force",
        "reset pad --device 8 " + file,
        "reset pad",
        "reset pad --device",
        "reset pad --device 8 --force",
        "macro-export",
        "macro-export Default",
        "macro-export Default " + file + " " + shellQuoted(work / "g"),
        "macro-export Default " + file + " --apply",
        "macro-export Nowhere " + file,
        "macro-export default " + file,
    };
    for (const std::string& argument : arguments) {
        const Result result = run(argument);
        EXPECT_EQ(result.status, 2) << argument << ": " << result.err;
        expectOneErrorLine(result, argument);
    }
    // Covers every case above at once: none of them created a file.
    EXPECT_TRUE(fs::is_empty(work.path()));
}

// --- macro groups ---

class MacroExportCliTest : public ExchangeCliTest {
protected:
    fs::path macroFile() const { return res / "MacroKorv/MacroData/macroConfig.json"; }
    // The GUID of the demo store's Default group; the export by GUID below must give the same file
    // as the export by name.
    static constexpr const char* DefaultGuid = "5D0C8A31-6F42-4B8E-9C17-2A4E6B1F0D01";

    // Binds the first macro of the demo group to a key of the demo keyboard and mouse.
    void bindFirstMacro() {
        json store = readJson(macroFile());
        json& macro = store["MacroGrpInfo"][0]["MacroInfo"][0];
        // The count of bindings, kept equal to the two entries pushed below.
        macro["BindKeys"] = 2;
        macro["BindKeysInfo"] = json::array();
        // Keyboard first, mouse second; each entry names its device in UTF-16 units and binds key
        // A in Profile1.
        for (const char* device : {"Tavro_Quenra-Sel1", "Tavro_Quenra-Rum1"})
            macro["BindKeysInfo"].push_back(
                {{"BindDeviceName", nameUnits(device)},
                 {"BindKeysData", json::array({{{"Config", "Profile1"}, {"KeyName", "A"}}})}});
        writeJson(macroFile(), store);
    }
};

TEST_F(MacroExportCliTest, ExportWritesTheGroupWithoutItsKeyBindings) {
    bindFirstMacro();
    const std::string storeBefore = test::readTextFile(macroFile());
    const fs::path file = work / "my group.Macro.Config";

    const Result result = run("macro-export Default " + shellQuoted(work / "my group"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, file.string() + "\n");
    json expected = readJson(macroFile())["MacroGrpInfo"][0];
    // Expected form of the exported group: each macro with BindKeys 0 and no BindKeysInfo;
    // everything else as stored.
    for (json& macro : expected["MacroInfo"]) {
        macro["BindKeys"] = 0;
        macro.erase("BindKeysInfo");
    }
    EXPECT_EQ(readJson(file), expected);
    // Exporting leaves the store, bindings included, byte-identical.
    EXPECT_EQ(test::readTextFile(macroFile()), storeBefore);

    // The group's GUID names it as well, in any case.
    const Result byGuid = run("macro-export " + std::string(DefaultGuid) + " " +
                              shellQuoted(work / "by guid") + " --force");
    ASSERT_EQ(byGuid.status, 0) << byGuid.err;
    // The GUID gives the same bytes as the name, so the lookup by GUID finds the same group.
    EXPECT_EQ(test::readTextFile(work / "by guid.Macro.Config"), test::readTextFile(file));
}

TEST_F(MacroExportCliTest, AnExportedGroupImportsBackAsANewGroup) {
    const fs::path file = work / "round trip.Macro.Config";
    ASSERT_EQ(run("macro-export Default " + shellQuoted(file)).status, 0);
    const Result imported = run("macro-import " + shellQuoted(file));
    ASSERT_EQ(imported.status, 0) << imported.err;

    const json groups = readJson(macroFile())["MacroGrpInfo"];
    // The import appends a group and leaves the original one in place.
    ASSERT_EQ(groups.size(), 2u);
    // The copy gets its own GUID and name, while each macro's GUID, name and data match the
    // original's.
    EXPECT_NE(groups[1]["GrpGuid"], groups[0]["GrpGuid"]);
    EXPECT_NE(groups[1]["GrpName"], groups[0]["GrpName"]);
    ASSERT_EQ(groups[1]["MacroInfo"].size(), groups[0]["MacroInfo"].size());
    for (std::size_t m = 0; m < groups[0]["MacroInfo"].size(); ++m) {
        const json& original = groups[0]["MacroInfo"][m];
        const json& copy = groups[1]["MacroInfo"][m];
        EXPECT_EQ(copy["MacroGuid"], original["MacroGuid"]);
        EXPECT_EQ(copy["MacroName"], original["MacroName"]);
        EXPECT_EQ(copy["macData"], original["macData"]);
    }
}

TEST_F(MacroExportCliTest, ExportRefusesAnExistingFileAndAnAmbiguousName) {
    const fs::path file = work / "kept.Macro.Config";
    test::writeTextFile(file, "mine");
    const Result refused = run("macro-export Default " + shellQuoted(file));
    EXPECT_EQ(refused.status, 1);
    expectOneErrorLine(refused, "existing file");
    EXPECT_EQ(test::readTextFile(file), "mine");

    // Two groups of one name: only the GUID says which.
    json store = readJson(macroFile());
    json twin = store["MacroGrpInfo"][0];
    // Same group name, different GUID: the name alone no longer picks one group.
    twin["GrpGuid"] = "0F0F0F0F-0000-4000-8000-000000000001";
    store["MacroGrpInfo"].push_back(twin);
    writeJson(macroFile(), store);
    const Result ambiguous = run("macro-export Default " + shellQuoted(work / "twin"));
    // Ambiguity is a usage error (status 2), not a refusal (status 1), and the message points to
    // the GUID.
    EXPECT_EQ(ambiguous.status, 2);
    expectOneErrorLine(ambiguous, "ambiguous");
    EXPECT_THAT(ambiguous.err, HasSubstr("GUID"));
    const Result chosen =
        run("macro-export 0F0F0F0F-0000-4000-8000-000000000001 " + shellQuoted(work / "twin"));
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(readJson(work / "twin.Macro.Config")["GrpGuid"], twin["GrpGuid"]);
}

TEST_F(MacroExportCliTest, MouseResetDropsTheMouseKeysFromTheMacroRecords) {
    bindFirstMacro();
    ASSERT_EQ(run("reset mouse --device " + std::to_string(test::DemoMouse)).status, 0);
    const json info = readJson(macroFile())["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeysInfo"];
    // Only the keyboard's binding survives a mouse reset; the mouse's entry is dropped from the
    // macro record.
    ASSERT_EQ(info.size(), 1u) << info.dump();
    EXPECT_EQ(info[0]["BindDeviceName"], nameUnits("Tavro_Quenra-Sel1"));
}

} // namespace
} // namespace varnix
