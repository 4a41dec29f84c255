// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl as a user runs it: output lines, exit codes, environment and options.
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

using ::testing::HasSubstr;

using Result = test::CommandResult;

// Runs varnixctl through the shell with a copy of the shipped resources as its root.
class CliTest : public ::testing::Test {
protected:
    // Checks varnixctl end to end as a separate process run through the shell, giving each test a
    // fresh copy of the shipped resources as its resource root so files written by one test cannot
    // leak into another. The run helper clears every VARNIX_ variable the tests use before adding
    // the test's own assignments, so the caller's shell cannot steer the backend, scenario,
    // resource root or debug output. The tests then compare stdout lines, stderr contents and exit
    // statuses: 0 for success and 2 for bad input, where stderr must be exactly one line.
    CliTest() { fs::copy(test::sourceResDir(), res.path(), fs::copy_options::recursive); }

    // env -u removes the inherited variables first, then the NAME=VALUE assignments in environment
    // are applied. VARNIXCTL_PATH is a string literal joined to the quotes at compile time, and
    // --res always points the program at this test's copy.
    Result run(const std::string& arguments, const std::string& environment = "") {
        const std::string command =
            "env -u VARNIX_BACKEND -u VARNIX_SIM -u VARNIX_RES -u VARNIX_DEBUG " + environment +
            " '" VARNIXCTL_PATH "' --res '" + res.path().string() + "' " + arguments;
        return test::runShellCommand(command);
    }

    test::TempDir res;
};

// In each row the last field is the connection flag, so the unplugged second mouse ends in 0.
TEST_F(CliTest, DevicesListsTheDemoDevicesAsConnected) {
    const Result result =
        run("--backend sim --sim '" + (res / "sim/demo.json").string() + "' devices");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("0 Mouse 1441 \"Tavro_Quenra-Rum1\" MouseA 1\n"));
    EXPECT_THAT(result.out, HasSubstr("1 Mouse 1441 \"Tavro_Quenra-Rum2\" MouseB 0\n"));
    EXPECT_THAT(result.out, HasSubstr("5 Keyboard 2351 \"Tavro_Quenra-Sel1\" KeyboardA 1\n"));
    EXPECT_THAT(result.out, HasSubstr("8 Pad 3031 \"Tavro_Quenra-Wel1\" PadA 1\n"));
    // The catalogue's unpacking is developer trace: shown only when asked for.
    EXPECT_EQ(result.err, "");
    // With VARNIX_DEBUG=1 the same command adds the catalogue unpacking trace on stderr, which the
    // plain run kept empty.
    const Result traced = run(
        "--backend sim --sim '" + (res / "sim/demo.json").string() + "' devices", "VARNIX_DEBUG=1");
    EXPECT_THAT(traced.err, HasSubstr("Start Unzip..."));
}

TEST_F(CliTest, ImageCommandsKeepStderrForErrorsOnly) {
    const Result result =
        run("--backend sim --sim '" + (res / "sim/demo.json").string() + "' image pad --device 8");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// The environment alone chooses the sim backend and scenario. In the second run, the --sim option
// replaces VARNIX_SIM, so the missing file is what gets reported, with status 2.
TEST_F(CliTest, EnvironmentChoosesTheBackendAndOptionsOverrideIt) {
    const std::string env =
        "VARNIX_BACKEND=sim VARNIX_SIM='" + (res / "sim/demo.json").string() + "'";
    EXPECT_THAT(run("devices", env).out, HasSubstr("Tavro_Quenra-Sel1\" KeyboardA 1"));
    const Result overridden = run("--sim /nonexistent/scenario.json devices", env);
    EXPECT_EQ(overridden.status, 2);
    EXPECT_THAT(overridden.err, HasSubstr("cannot read scenario file /nonexistent/scenario.json"));
}

TEST_F(CliTest, BadInputGivesOneLineAndExitStatusTwo) {
    // This scenario's only device has a vid but no pid, so loading it must fail.
    test::writeTextFile(res / "bad.json", R"({"devices": [{"vid": 1}]})");
    const std::pair<std::string, std::string> cases[] = {
        {"--frobnicate devices", "unknown option --frobnicate"},
        {"--backend usb devices", "--backend takes hidapi or sim"},
        {"", "no command given"},
        {"explode", "unknown command explode"},
        {"--backend sim --sim '" + (res / "bad.json").string() + "' devices",
         "needs \"vid\" and \"pid\""},
        {"--backend sim devices extra", "devices takes no arguments"},
    };
    for (const auto& [arguments, message] : cases) {
        const Result result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_THAT(result.err, HasSubstr(message)) << arguments;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(CliTest, VersionAndHelpOfEachCommandEndAtOnceWithStatusZero) {
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    // The version line must be exactly three dot-separated numbers followed by a newline.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("varnixctl [0-9]+\\.[0-9]+\\.[0-9]+\n"));

    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    // Every command the help lists answers its own --help, before any check of its arguments.
    std::istringstream lines(help.out);
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
        // A command line in the help starts with exactly two spaces and then a non-space.
        // Deeper-indented continuation lines and unindented headings are skipped, and the size
        // check ensures that line[2] exists.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
            continue;
        // The name runs up to the first space after the indent. If there is no space, find returns
        // npos and substr takes the rest of the line.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        const Result own = run(name + " --help");
        EXPECT_EQ(own.status, 0) << name << ": " << own.err;
        EXPECT_THAT(own.out, HasSubstr("  " + name)) << name;
        EXPECT_TRUE(own.err.empty()) << name << ": " << own.err;
        // The same with an argument the command would refuse.
        EXPECT_EQ(run(name + " --device 99999 --help").status, 0) << name;
    }
    // More than five names found shows the help layout was actually parsed rather than matching
    // nothing.
    EXPECT_GT(commands, 5) << help.out;
}

TEST_F(CliTest, KeyNamesFollowTheNamedLayout) {
    // Scan code 0x15 names Y in the us layout and Z in the de layout, and decimal 21 is the same
    // code as 0x15.
    const std::pair<const char*, const char*> names[] = {
        {"--layout us 0x15", "Y\n"}, {"--layout de 0x15", "Z\n"},      {"--layout de 21", "Z\n"},
        {"--layout fr 0x10", "A\n"}, {"--layout us 0x01", "Escape\n"},
    };
    for (const auto& [arguments, name] : names) {
        const Result result = run(std::string("keyname ") + arguments);
        EXPECT_EQ(result.status, 0) << arguments << result.err;
        EXPECT_EQ(result.out, name) << arguments;
    }
    const Result catalogue = run("keyfunctions --layout de");
    ASSERT_EQ(catalogue.status, 0) << catalogue.err;
    // keyfunctions prints tab-separated rows under the named layout, and code 0x03 must not be
    // listed at all.
    EXPECT_THAT(catalogue.out, HasSubstr("0x1D\tNull\tItemValue0x_\tY\n"));
    EXPECT_THAT(catalogue.out,
                HasSubstr("0xFF\tKEY_NULL\tItemValue0xFF_NoFunction\tNo Function\n"));
    EXPECT_THAT(catalogue.out, ::testing::Not(HasSubstr("0x03\t")));
    // The bad cases are a missing code, a non-hex code, no --layout, an unknown layout and an
    // extra argument. Each must end with status 2 and a single stderr line.
    for (const char* bad : {"keyname --layout us", "keyname --layout us 0xZZ", "keyname 0x15",
                            "keyname --layout nosuchlayout 0x15", "keyfunctions --layout us x"}) {
        const Result result = run(bad);
        EXPECT_EQ(result.status, 2) << bad;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

} // namespace
} // namespace varnix
