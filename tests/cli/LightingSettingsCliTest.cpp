// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl show and set for the pad and the shared lighting on the simulated demo devices: the
// panels' rules through the command line, the saved files, refusals, round trips and --apply.
#include "keyboard/KeyboardImageLayout.h"
#include "kinds/SharedLightingWriter.h"
#include "lighting/LedMode.h"
#include "lighting/PadImageBuilder.h"
#include "lighting/PadLighting.h"
#include "lighting/SharedLighting.h"
#include "tests/support/DemoCliFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Result = test::CommandResult;
using Settings = std::map<std::string, std::string>;

// "pad --device 8" or "shared": how the commands name the kind.
const std::string Pad = "pad --device " + std::to_string(test::DemoPad);
const std::string Shared = "shared";

class LightingSettingsCliTest : public test::DemoCliFixture {
protected:
    // Runs after the base fixture is built, so `res` is ready. It captures the shipped pad and
    // shared files once. Those are the texts `restore()` writes back and the texts the usage-error
    // test expects to find untouched.
    LightingSettingsCliTest()
        : padOriginal(test::readTextFile(padFile())),
          sharedOriginal(test::readTextFile(sharedFile())) {}

    fs::path padFolder() const { return res / "PadKorv/PadA"; }
    fs::path padFile() const { return padFolder() / padfile::ConfigFile; }
    fs::path sharedFile() const { return res / sharedfile::ConfigFile; }
    // Any kind that is not exactly `Shared` counts as the pad, so `Pad` with its `--device` option
    // maps to the pad file.
    fs::path fileOf(const std::string& kind) const {
        return kind == Shared ? sharedFile() : padFile();
    }

    // The shipped files again, before each case of a table.
    void restore() {
        // Both files are rewritten whatever the case touched, so each row of a table starts from
        // the shipped state rather than from the row before. A pad file removed by a test is
        // created again here.
        test::writeTextFile(padFile(), padOriginal);
        test::writeTextFile(sharedFile(), sharedOriginal);
    }

    // show's lines as a map, and as the arguments of set.
    Settings show(const std::string& kind) {
        Settings settings;
        // `>>` splits on any whitespace, so each word is taken as one NAME=VALUE and split at its
        // first '='.
        std::istringstream lines(shownAssignments(kind));
        for (std::string line; lines >> line;)
            settings[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        return settings;
    }
    // Returns show's output as set arguments. For example, "light.mode=Flow\nlight.speed=5\n"
    // becomes " light.mode=Flow light.speed=5 ". The leading space lets a caller append it
    // straight after "set " + kind, and the trailing one from the last newline is harmless between
    // words.
    std::string shownAssignments(const std::string& kind) {
        const Result result = run("show " + kind);
        // `EXPECT` rather than `ASSERT` because this helper returns a value: a failed show is
        // reported and the test goes on with whatever `out` holds.
        EXPECT_EQ(result.status, 0) << kind << ": " << result.err;
        std::string assignments = result.out;
        std::replace(assignments.begin(), assignments.end(), '\n', ' ');
        return " " + assignments;
    }

    // The demo devices keep their memory in res/sim/<name>.mem.
    void keepMemories() {
        // Must run before any `--apply` in a test. The memory_file names chosen here are the names
        // `memory()` takes: "mouse", "keyboard" and "pad". Only the pad is given an explicit
        // memory_size.
        test::writeTextFile(res / "sim/demo.json",
                            R"({"devices": [
  {"vid": 12625, "pid": 5185, "product": "Tavro_Quenra-Rum1", "memory_file": "mouse.mem"},
  {"vid": 12625, "pid": 9041, "product": "Tavro_Quenra-Sel1", "memory_file": "keyboard.mem"},
  {"vid": 12625, "pid": 12337, "product": "Tavro_Quenra-Wel1", "memory_size": 4096,
   "memory_file": "pad.mem"}]})");
    }
    // Returns the whole memory file as bytes in a string, for `at()` to index.
    std::string memory(const std::string& device) const {
        return test::readTextFile(res / ("sim/" + device + ".mem"));
    }

    // Const so no test can change them, which keeps `restore()` and the final comparisons tied to
    // the shipped text.
    const std::string padOriginal;
    const std::string sharedOriginal;
};

// "AAAA BB" lines as address → byte.
std::map<int, std::uint8_t> imageLines(const std::string& text) {
    // For example, the line "0130 45" gives image[304] = 0x45. Reading stops at the first pair
    // that does not parse, and a repeated address keeps its last byte.
    std::map<int, std::uint8_t> image;
    std::istringstream lines(text);
    for (std::string address, byte; lines >> address >> byte;)
        image[std::stoi(address, nullptr, 16)] = std::uint8_t(std::stoi(byte, nullptr, 16));
    return image;
}

std::uint8_t at(const std::string& memory, int address) {
    // `at()` throws `std::out_of_range` for an address past the end of the memory, so a short file
    // fails the test instead of reading beyond it. The cast makes bytes above 0x7F compare as 128
    // to 255 rather than as negative chars.
    return static_cast<std::uint8_t>(memory.at(static_cast<std::size_t>(address)));
}

// What the demo files hold: the pad in Mute with all seven slots red, direction positive and
// brightness 3 (its model allows 5); the shared lighting in Breathing with slots 1 to 3 on.
TEST_F(LightingSettingsCliTest, EachSettingIsSavedAndShownWithThePanelsRules) {
    struct Case {
        // A reference to the namespace-level `Pad` or `Shared`, which outlive the array, so it
        // never dangles.
        const std::string& kind;
        const char* changes;
        Settings expected;
    };
    // Each row lists only the settings it checks. Anything it does not name may take any value.
    const Case cases[] = {
        // A mode change starts with the first direction; set in order, a later direction holds.
        {Pad, "light.mode=Flow", {{"light.mode", "Flow"}, {"light.direction", "backward"}}},
        {Pad, "light.mode=Flow light.direction=cover", {{"light.direction", "cover"}}},
        {Pad, "light.direction=twoway light.mode=Single", {{"light.direction", "backward"}}},
        {Pad, "light.mode=cometTAIL", {{"light.mode", "CometTail"}}},
        // The pad lays its mode out again for a colour type, which resets the direction; the
        // type already chosen changes nothing.
        {Pad,
         "light.colourtype=cycle",
         {{"light.colourtype", "cycle"}, {"light.direction", "backward"}}},
        {Pad, "light.colourtype=single", {{"light.direction", "positive"}}},
        {Pad, "light.colour3=00ff80", {{"light.colour3", "00FF80"}, {"light.colour2", "FF0000"}}},
        // Turning the single colour off moves it to the next enabled slot, from 7 to 1.
        {Pad,
         "light.colour1.enabled=off",
         {{"light.colour1.enabled", "false"}, {"light.slot", "2"}}},
        {Pad, "light.slot=7 light.colour7.enabled=off", {{"light.slot", "1"}}},
        // Wave leaves the pad's enables as they are.
        {Pad,
         "light.colour2.enabled=off light.mode=Wave",
         {{"light.mode", "Wave"}, {"light.colour2.enabled", "false"}}},
        {Pad, "light.brightness=5", {{"light.brightness", "5"}}},
        {Pad,
         "light.brightness=1 light.speed=5",
         {{"light.brightness", "1"}, {"light.speed", "5"}}},
        {Pad,
         "light.symmetric=on light.slot=4",
         {{"light.symmetric", "true"}, {"light.slot", "4"}}},
        // The shared panel's modes go by position; choosing one resets the direction too.
        {Shared,
         "light.direction=positive light.mode=Flow",
         {{"light.mode", "Flow"}, {"light.direction", "backward"}}},
        {Shared, "light.mode=Mute", {{"light.mode", "Mute"}}},
        {Shared,
         "light.mode=Constant light.slot=3",
         {{"light.mode", "Constant"}, {"light.slot", "3"}}},
        {Shared,
         "light.colour5.enabled=on light.slot=5",
         {{"light.colour5.enabled", "true"}, {"light.slot", "5"}}},
        {Shared, "light.colour1.enabled=off", {{"light.slot", "2"}}},
        // No brightness limit here.
        {Shared,
         "light.brightness=7 light.speed=1 light.colour4=123456",
         {{"light.brightness", "7"}, {"light.speed", "1"}, {"light.colour4", "123456"}}},
    };
    for (const Case& c : cases) {
        // Without this the rows would build on one another; for example, the colourtype rows would
        // start from Flow instead of Mute.
        restore();
        const Result set = run("set " + c.kind + " " + c.changes);
        ASSERT_EQ(set.status, 0) << c.changes << ": " << set.err;
        // An accepted change must be silent: no note on stderr.
        EXPECT_EQ(set.err, "") << c.changes;
        const Settings shown = show(c.kind);
        // `at()` throws if show no longer prints the expected name, which fails the case.
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(shown.at(name), value) << c.kind << ": " << c.changes << ": " << name;
    }
}

TEST_F(LightingSettingsCliTest, TheSavedFilesHoldTheChangesAsThePagesSaveThem) {
    // Three changes in one set are all saved together. The file is then read back with the core's
    // loader, not the command, so the format the pages read is checked.
    ASSERT_EQ(run("set " + Pad + " light.mode=Flow light.colour3=00FF80 light.brightness=4").status,
              0);
    PadLighting pad;
    ASSERT_TRUE(test::isOk(PadLighting::load(padFolder(), pad, nullptr, false)));
    EXPECT_EQ(pad.mode, LedModeFlow);
    EXPECT_EQ(pad.slots[2].colour, 0xFF00FF80u); // opaque, as the colour picker gives it
    EXPECT_EQ(pad.brightness, 4);
    EXPECT_EQ(pad.response.size(), 8u); // kept though the command does not show them

    ASSERT_EQ(run("set shared light.mode=Flow light.colour4=123456").status, 0);
    SharedLighting shared;
    ASSERT_TRUE(test::isOk(SharedLighting::load(sharedFile(), shared)));
    EXPECT_EQ(shared.mode, 2); // the position of Flow among the shared modes
    EXPECT_EQ(shared.slots[3].colour, 0xFF123456u);
    EXPECT_EQ(shared.ledCount, 12);

    // Without a saved shared file the factory file is changed and the result saved.
    fs::remove(sharedFile());
    // With no saved file, set must start from the reset file, not from empty values.
    ASSERT_EQ(run("set shared light.speed=5").status, 0);
    ASSERT_TRUE(test::isOk(SharedLighting::load(sharedFile(), shared)));
    SharedLighting factory;
    ASSERT_TRUE(test::isOk(SharedLighting::load(res / sharedfile::ResetFile, factory)));
    factory.speed = 5;
    // Whole-record equality: every field other than speed must come unchanged from the factory
    // file.
    EXPECT_EQ(shared, factory);
}

// A refusal is a rule of the panels, status 1, as opposed to an argument the command cannot parse,
// status 2 in the next test.
TEST_F(LightingSettingsCliTest, ARefusedChangeSavesNothing) {
    struct Case {
        const std::string& kind;
        const char* changes;
        const char* reason;
    };
    const Case cases[] = {
        {Pad, "light.brightness=6", "the brightness of this device goes up to 5"},
        {Pad, "light.mode=Flow light.brightness=7", "goes up to 5"},
        {Pad,
         "light.colour1.enabled=off light.colour2.enabled=off light.colour3.enabled=off "
         "light.colour4.enabled=off light.colour5.enabled=off light.colour6.enabled=off "
         "light.colour7.enabled=off",
         "colour 7 is the last enabled colour and stays on"},
        {Pad, "light.colour2.enabled=off light.slot=2",
         "colour 2 is off; only an enabled colour can be chosen"},
        {Shared, "light.colour2.enabled=off light.colour3.enabled=off light.colour1.enabled=off",
         "colour 1 is the last enabled colour"},
        {Shared, "light.slot=4", "colour 4 is off"},
    };
    for (const Case& c : cases) {
        restore();
        // Read after `restore()`, so "before" is the shipped file for this kind.
        const std::string before = test::readTextFile(fileOf(c.kind));
        const Result set = run("set " + c.kind + " " + c.changes);
        EXPECT_EQ(set.status, 1) << c.changes;
        // "pad --device 8" is cut at its first space to "pad". "shared" has no space, so `find`
        // gives npos and `substr` keeps the whole word.
        EXPECT_THAT(set.err,
                    StartsWith("varnixctl: set " + c.kind.substr(0, c.kind.find(' ')) + ": "));
        EXPECT_THAT(set.err, HasSubstr(c.reason)) << c.changes;
        // Exactly one newline: the refusal is a single line, even when earlier changes in the same
        // call were valid.
        EXPECT_EQ(std::count(set.err.begin(), set.err.end(), '\n'), 1) << set.err;
        EXPECT_EQ(test::readTextFile(fileOf(c.kind)), before) << c.changes;
    }

    // A pad without a saved file: the refused set leaves none behind.
    fs::remove(padFile());
    // Brightness 6 is refused by the rule (status 1) while "Nope" is a usage error (status 2).
    // Neither may create the missing file.
    EXPECT_EQ(run("set " + Pad + " light.brightness=6").status, 1);
    EXPECT_EQ(run("set " + Pad + " light.mode=Nope").status, 2);
    // Show still works without the saved file and reports brightness 3.
    EXPECT_EQ(show(Pad).at("light.brightness"), "3");
    EXPECT_FALSE(fs::exists(padFile()));
}

TEST_F(LightingSettingsCliTest, BadArgumentsAreUsageErrorsAndSaveNothing) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    // The "Flow then GG0000" row has a valid change before the bad one. The error must still name
    // the bad value, and the valid change must not be saved.
    const Case cases[] = {
        {"set pad --device 8 light.mode=Rainbow", "light.mode takes one of Mute, Breathing"},
        {"set pad --device 8 light.colour1=GG0000", "light.colour1 takes a colour as RRGGBB"},
        {"set pad --device 8 light.brightness=9", "light.brightness takes 1 to 7, not 9"},
        {"set pad --device 8 light.brightness=0", "takes 1 to 7"},
        {"set pad --device 8 light.speed=6", "light.speed takes 1 to 5"},
        {"set pad --device 8 light.direction=left", "light.direction takes one of backward"},
        {"set pad --device 8 light.symmetric=maybe", "light.symmetric takes on or off"},
        {"set pad --device 8 light.slot=8", "light.slot takes 1 to 7"},
        {"set pad --device 8 light.colour8=FF0000", "unknown setting light.colour8"},
        {"set pad --device 8 light.frobnicate=1", "unknown setting light.frobnicate"},
        {"set pad --device 8 light.mode=Flow light.colour1=GG0000", "GG0000"},
        {"set pad --device 8 --profile 2 light.mode=Flow", "no profiles"},
        {"show pad --device 8 --profile 1", "no profiles"},
        {"set shared light.mode=Wave",
         "takes one of Breathing, Constant, Flow, Single, CometTail, Neon, Ambilight, Mute"},
        {"set shared light.colourtype=single", "unknown setting light.colourtype"},
        {"set shared light.symmetric=on", "unknown setting light.symmetric"},
        {"set shared light.brightness=9", "light.brightness takes 1 to 7"},
        {"set shared --device 8 light.mode=Flow", "unknown argument --device"},
        {"set shared --profile 1 light.mode=Flow", "no profiles"},
        {"show shared --profile 1", "no profiles"},
    };
    // There is no `restore()` in this loop. Since no case may save, the files are compared with
    // the originals once, after all cases.
    for (const Case& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.arguments;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(test::readTextFile(padFile()), padOriginal);
    EXPECT_EQ(test::readTextFile(sharedFile()), sharedOriginal);

    // A saved file that does not read is named, and left for the user to mend.
    for (const std::string& kind : {Pad, Shared}) {
        // An unterminated JSON object, so the file does not parse.
        test::writeTextFile(fileOf(kind), "{");
        for (const std::string& command : {"show " + kind, "set " + kind + " light.speed=1"}) {
            const Result result = run(command);
            // Status 1, not 2: the arguments are fine, and the problem lies in the saved file.
            EXPECT_EQ(result.status, 1) << command;
            // Only the file name is required in the message, not the full path.
            EXPECT_THAT(result.err, HasSubstr(fileOf(kind).filename().string())) << command;
            EXPECT_THAT(result.err, HasSubstr("varnixctl reset")) << command;
        }
        // Neither show nor set may overwrite the broken file; it stays as written.
        EXPECT_EQ(test::readTextFile(fileOf(kind)), "{");
    }
}

// What show prints, set takes back: from another state (the enables come before the slot they
// allow), and as it stands.
TEST_F(LightingSettingsCliTest, ShowThenSetRestoresTheSettings) {
    struct Case {
        const std::string& kind;
        const char* first;
        const char* other;
    };
    // In each row, "first" builds a state and "other" moves away from it. Both rows disable and
    // re-enable colours, so the restore must order enables before the slot.
    const Case cases[] = {
        {Pad,
         "light.mode=CometTail light.colourtype=cycle light.colour4=00FF00 "
         "light.colour1.enabled=off light.colour2.enabled=off light.slot=4 light.brightness=2 "
         "light.speed=4 light.direction=twoway light.symmetric=on",
         "light.mode=Neon light.colour1.enabled=on light.colour4.enabled=off light.colour4=FFFFFF "
         "light.brightness=5 light.symmetric=off light.colourtype=single"},
        {Shared,
         "light.mode=Single light.colour5.enabled=on light.slot=5 light.colour1.enabled=off "
         "light.brightness=6 light.speed=2 light.direction=twoway",
         "light.mode=Ambilight light.colour5.enabled=off light.colour1.enabled=on "
         "light.colour6=ABCDEF light.colour2.enabled=off"},
    };
    for (const Case& c : cases) {
        restore();
        ASSERT_EQ(run("set " + c.kind + " " + c.first).status, 0) << c.first;
        const Settings first = show(c.kind);
        // Captured right after "first", so these assignments describe the state to come back to.
        const std::string assignments = shownAssignments(c.kind);
        ASSERT_EQ(run("set " + c.kind + " " + c.other).status, 0) << c.other;
        // Makes sure "other" changed something; otherwise the restore below would prove nothing.
        ASSERT_NE(show(c.kind), first);

        const Result restored = run("set " + c.kind + assignments);
        ASSERT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(show(c.kind), first) << c.kind;
        // Setting the same assignments a second time, onto the state they describe, must be
        // accepted and change nothing.
        const Result again = run("set " + c.kind + assignments);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(show(c.kind), first) << c.kind;
    }
}

TEST_F(LightingSettingsCliTest, ValuesTheFilesHoldBeyondThePanelsChoicesAreTakenBackUnchanged) {
    // No selector chosen (-1), brightness 0 (a slider never moved), and a colour without its
    // alpha byte: values the record allows though no panel shows them.
    nlohmann::json shared = nlohmann::json::parse(sharedOriginal);
    // A reference into `shared`, so the edits below land in the document that is written and later
    // compared.
    nlohmann::json& led = shared["PublicLedconfig"]["PublicLed"];
    led["colsel_"] = -1;
    led["brightnessvalue"] = 0;
    led["ctrl_PublicLed_Col0"] = {1, 0x00FF0000};
    test::writeTextFile(sharedFile(), shared.dump(4));
    const Settings before = show(Shared);
    // The shown slot is the saved selector plus one; the shared test below saves slot 2 as 1. So
    // -1 shows as "0", and set must take "0" back as -1.
    EXPECT_EQ(before.at("light.slot"), "0");

    const Result set = run("set shared" + shownAssignments(Shared));
    ASSERT_EQ(set.status, 0) << set.err;
    SharedLighting saved;
    ASSERT_TRUE(test::isOk(SharedLighting::load(sharedFile(), saved)));
    SharedLighting original = SharedLighting::fromJson(shared);
    // `fromJson` on the edited document gives the exact record. The saved file must equal it:
    // brightness 0, the alpha-less colour and the -1 selector all survive the round trip.
    EXPECT_EQ(saved, original);

    // The pad: a brightness above its limit, shown (and kept) as the limit.
    nlohmann::json pad = nlohmann::json::parse(padOriginal);
    pad["Padconfig"]["Padled"]["brightnessvalue"] = 9;
    test::writeTextFile(padFile(), pad.dump(4));
    EXPECT_EQ(show(Pad).at("light.brightness"), "5");
    // Only the local document is changed, not the file, which still holds 9. It becomes the
    // expected record, because set writes back the shown 5 and must leave every other field as the
    // file had it.
    pad["Padconfig"]["Padled"]["brightnessvalue"] = 5;
    const Result padSet = run("set " + Pad + shownAssignments(Pad));
    ASSERT_EQ(padSet.status, 0) << padSet.err;
    // Both sides go through `fromJson`, so differences in JSON formatting or key order do not
    // count.
    EXPECT_EQ(PadLighting::fromJson(nlohmann::json::parse(test::readTextFile(padFile()))),
              PadLighting::fromJson(pad));
}

TEST_F(LightingSettingsCliTest, JsonHasTheSameSettingsWithTheirTypes) {
    const Result padLines = run("show " + Pad);
    const Result padJson = run("show " + Pad + " --json");
    ASSERT_EQ(padJson.status, 0) << padJson.err;
    // `ordered_json` keeps the keys in printed order, which the line rebuild below needs to match
    // show's text.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(padJson.out);
    EXPECT_EQ(document["kind"], "pad");
    EXPECT_EQ(document["device"], test::DemoPad);
    EXPECT_EQ(document["model"], "Tavro_Quenra-Wel1");
    // The pad has no profiles, so the document carries no "profile" key at all.
    EXPECT_FALSE(document.contains("profile"));
    const nlohmann::ordered_json& settings = document["settings"];
    EXPECT_EQ(settings["light.mode"], "Mute");
    // Numbers and booleans keep their JSON types rather than being strings.
    EXPECT_EQ(settings["light.brightness"], 3);
    EXPECT_EQ(settings["light.colour1"], "FF0000");
    EXPECT_EQ(settings["light.colour1.enabled"], true);
    EXPECT_EQ(settings["light.symmetric"], false);
    // The lines in the same order.
    std::string lines;
    for (const auto& [name, value] : settings.items())
        lines += name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    EXPECT_EQ(lines, padLines.out);

    const Result sharedJson = run("show shared --json");
    ASSERT_EQ(sharedJson.status, 0) << sharedJson.err;
    const nlohmann::ordered_json shared = nlohmann::ordered_json::parse(sharedJson.out);
    EXPECT_EQ(shared["kind"], "shared");
    // Shared lighting is not tied to one device, so it has neither device nor model.
    EXPECT_FALSE(shared.contains("device"));
    EXPECT_FALSE(shared.contains("model"));
    EXPECT_EQ(shared["settings"]["light.mode"], "Breathing");
    EXPECT_EQ(shared["settings"]["light.colour4.enabled"], false);
    EXPECT_FALSE(shared["settings"].contains("light.colourtype"));
    EXPECT_FALSE(shared["settings"].contains("light.symmetric"));
}

TEST_F(LightingSettingsCliTest, SetPadApplyWritesTheSavedLightingIntoThePad) {
    keepMemories();
    // Refused: nothing saved, nothing written.
    EXPECT_EQ(run("set " + Pad + " light.brightness=6 --apply").status, 1);
    EXPECT_FALSE(fs::exists(res / "sim/pad.mem"));

    const Result set = run("set " + Pad +
                           " light.mode=Flow light.colourtype=cycle light.colour2.enabled=off "
                           "light.brightness=2 light.speed=4 light.direction=twoway --apply");
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string pad = memory("pad");
    const Result image = run("image " + Pad);
    ASSERT_EQ(image.status, 0) << image.err;
    // The image command prints the bytes of the saved settings. The memory must match every one of
    // them, and the non-empty check keeps the loop from passing vacuously.
    const std::map<int, std::uint8_t> expected = imageLines(image.out);
    ASSERT_FALSE(expected.empty());
    for (const auto& [address, byte] : expected)
        EXPECT_EQ(at(pad, address), byte) << address;
    // Direction, brightness as 7 - brightness, speed; cycling colours (index 0) in Flow; the
    // enables without slot 2.
    EXPECT_EQ(at(pad, 304), (2 << 6) | ((7 - 2) << 3) | 4);
    EXPECT_EQ(at(pad, 305), LedModeFlow);
    // Seven enable bits with bit 1 clear for slot 2: 0x7F with 0x02 removed.
    EXPECT_EQ(at(pad, 306), 0x7D);
}

TEST_F(LightingSettingsCliTest, SetSharedApplyWritesTheSavedLightingIntoEveryConnectedDevice) {
    keepMemories();
    const Result set =
        run("set shared light.mode=Constant light.slot=2 light.brightness=5 --apply");
    ASSERT_EQ(set.status, 0) << set.err;
    SharedLighting lighting;
    ASSERT_TRUE(test::isOk(SharedLighting::load(sharedFile(), lighting)));
    // Modes count from 0 in the shared list Breathing, Constant, Flow, and so on, so Constant is
    // 1. Slot 2 is saved as 1.
    ASSERT_EQ(lighting.mode, 1);
    ASSERT_EQ(lighting.selectedSlot, 1);

    const std::string pad = memory("pad");
    for (const auto& [address, byte] :
         PadImageBuilder::build(*SharedLightingWriter::padValues(lighting)))
        EXPECT_EQ(at(pad, address), byte) << address;
    // The slot number 2 sits in the high nibble and the mode in the low one.
    EXPECT_EQ(at(pad, 305), (2 << 4) | LedModeConstant); // Constant with the second slot

    const std::string keyboard = memory("keyboard");
    const std::uint8_t modeSlot = at(keyboard, kbimage::ModeSlotByte);
    EXPECT_EQ(modeSlot & 0x0F, LedModeConstant);
    // The keyboard stores the one-based slot number 2, not the saved index 1.
    EXPECT_EQ((modeSlot >> kbimage::SlotNumberShift) & 7, 2);

    const std::string mouse = memory("mouse");
    const Expected<ParameterImage> mouseImage =
        SharedLightingWriter::mouseLightingImage(res.path(), res / "MouseKorv/MouseA", lighting);
    ASSERT_TRUE(mouseImage.has_value());
    // A non-empty image keeps the byte loop below from passing with nothing to check.
    ASSERT_FALSE(mouseImage->empty());
    for (const auto& [address, byte] : *mouseImage)
        EXPECT_EQ(at(mouse, address), byte) << address;
}

} // namespace
} // namespace varnix
