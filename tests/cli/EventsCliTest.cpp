// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl events, run as a process against a scenario whose devices follow a script: the lines
// its stdout carries as the events come, its end on an interrupt, and its arguments.
#include "tests/support/DemoCliFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace varnix::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// Long enough for a loaded machine; a limit that is reached fails the test instead of hanging it.
constexpr int HangLimitMs = 30000;

// A child process whose stdout is read line by line as it comes.
class StreamingProcess {
public:
    explicit StreamingProcess(std::vector<std::string> arguments) {
        // The environment without the variables that would choose another backend or root.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            if (!variable.starts_with("VARNIX_"))
                environment.push_back(variable);
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~StreamingProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    StreamingProcess(const StreamingProcess&) = delete;
    StreamingProcess& operator=(const StreamingProcess&) = delete;

    // The next line of stdout without its end of line; none at the end of the output.
    std::optional<std::string> nextLine() {
        for (;;) {
            if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            if (!readMore(out_, buffered_))
                return std::nullopt;
        }
    }
    // Everything stdout still carries, up to its end.
    std::string rest() {
        while (readMore(out_, buffered_)) {
        }
        return std::exchange(buffered_, {});
    }
    void signal(int number) { ::kill(pid_, number); }
    // The exit status; -1 when the process ended by a signal.
    int wait() {
        int status = 0;
        const int limit = HangLimitMs / 10;
        for (int i = 0; i < limit && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            ::usleep(10000);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ADD_FAILURE() << "the process did not end";
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() {
        std::string text;
        while (readMore(err_, text)) {
        }
        return text;
    }

private:
    // Appends what the pipe gives; false at its end (or when nothing came within the limit).
    static bool readMore(int fd, std::string& into) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, HangLimitMs) <= 0) {
            ADD_FAILURE() << "no output within the limit";
            return false;
        }
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        into.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string buffered_;
};

// The demo devices, with a timeline: the mouse (catalogue row 0) reports key presses and is
// pulled out and plugged in again; then the keyboard (row 5). The reports wait in the device
// until the command reads them; the first removal comes long after the command has opened the
// devices, even on a loaded machine.
constexpr const char* ScriptedScenario = R"({"devices": [
    {"vid": 12625, "pid": 5185, "product": "Tavro_Quenra-Rum1", "script": [
        {"after_ms": 200, "input": "06 F6 82 00 00 00 00 00"},
        {"after_ms": 200, "input": "06 F3 82 00 00 00 00 00"},
        {"after_ms": 200, "profile": 3},
        {"after_ms": 200, "input": "06 F5 01 00 00 00 00 00"},
        {"after_ms": 200, "input": "06 F6 84 00 00 00 00 00"},
        {"after_ms": 200, "input": "06 F4 85 00 00 00 00 00"},
        {"after_ms": 200, "input": "06 F4 87 00 00 00 00 00"},
        {"after_ms": 1500, "unplug": true},
        {"after_ms": 1900, "plug": true}]},
    {"vid": 12625, "pid": 9041, "product": "Tavro_Quenra-Sel1", "script": [
        {"after_ms": 1700, "unplug": true},
        {"after_ms": 2100, "plug": true}]},
    {"vid": 12625, "pid": 12337, "product": "Tavro_Quenra-Wel1", "memory_size": 4096}]})";

class EventsCliTest : public DemoCliFixture {
protected:
    EventsCliTest() {
        writeTextFile(res / "sim/events.json", ScriptedScenario);
        // The demo mouse (MouseA, long holds change its DPI stage; key codes 1..6 are buttons
        // 0..5) switches the DPI stage with button 5 in every profile. Button 4 switches
        // profiles; in the third profile button 5 is a plain click and button 3 switches the DPI
        // stage instead. Button 2 keeps its ordinary function throughout.
        nlohmann::json config = nlohmann::json::parse(readTextFile(mouseConfig()));
        nlohmann::json& keys = config["mouseconfig"]["mousekey"];
        keys["btn_MouseKey_Click3"] = {4, 4, 11, 4};
        keys["btn_MouseKey_Click4"] = {22, 22, 22, 22};
        keys["btn_MouseKey_Click5"] = {6, 6, 1, 6};
        writeTextFile(mouseConfig(), config.dump(4));
    }

    std::filesystem::path mouseConfig() const {
        return res / "MouseKorv/MouseA/Config/MouseConfig.json";
    }

    std::unique_ptr<StreamingProcess> start(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{VARNIXCTL_PATH,
                                         "--res",
                                         res.path().string(),
                                         "--backend",
                                         "sim",
                                         "--sim",
                                         (res / "sim/events.json").string(),
                                         "events"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return std::make_unique<StreamingProcess>(command);
    }
};

TEST_F(EventsCliTest, PrintsEachEventAsItComesAndEndsCleanlyOnAnInterrupt) {
    const std::string mouse = "0 \"Tavro_Quenra-Rum1\" ";
    const std::string keyboard = "5 \"Tavro_Quenra-Sel1\" ";
    const std::string mouseJson = R"({"event":"%s","device":0,"model":"Tavro_Quenra-Rum1")";
    const std::string keyboardJson = R"({"event":"%s","device":5,"model":"Tavro_Quenra-Sel1")";
    auto json = [](const std::string& form, const std::string& kind, const std::string& tail) {
        return formatText(form.c_str(), kind.c_str()) + tail + "}";
    };
    struct Case {
        std::vector<std::string> arguments;
        int signal;
        std::vector<std::string> lines;
    };
    // Reports whose key does not switch the DPI stage or the profile in the profile the mouse is
    // on say nothing, as they change nothing in the window; the level and DPI are those of the
    // saved configuration (level 8 has no DPI value).
    const Case cases[] = {
        {{},
         SIGINT,
         {mouse + "dpi level 3 1600", mouse + "profile 3", mouse + "dpi level 6 4800",
          mouse + "dpi level 8 Null", mouse + "removed", keyboard + "removed", mouse + "arrived",
          keyboard + "arrived"}},
        {{"--json"},
         SIGTERM,
         {json(mouseJson, "dpi", R"(,"level":3,"dpi":"1600")"),
          json(mouseJson, "profile", R"(,"profile":3)"),
          json(mouseJson, "dpi", R"(,"level":6,"dpi":"4800")"),
          json(mouseJson, "dpi", R"(,"level":8,"dpi":"Null")"), json(mouseJson, "removed", ""),
          json(keyboardJson, "removed", ""), json(mouseJson, "arrived", ""),
          json(keyboardJson, "arrived", "")}},
        {{"--device", "5"}, SIGINT, {keyboard + "removed", keyboard + "arrived"}},
        {{"--json", "--device", "0"},
         SIGINT,
         {json(mouseJson, "dpi", R"(,"level":3,"dpi":"1600")"),
          json(mouseJson, "profile", R"(,"profile":3)"),
          json(mouseJson, "dpi", R"(,"level":6,"dpi":"4800")"),
          json(mouseJson, "dpi", R"(,"level":8,"dpi":"Null")"), json(mouseJson, "removed", ""),
          json(mouseJson, "arrived", "")}},
    };
    const std::string savedBefore = readTextFile(mouseConfig());
    // All at once: each process has its own virtual devices and timeline.
    std::vector<std::unique_ptr<StreamingProcess>> processes;
    for (const Case& c : cases)
        processes.push_back(start(c.arguments));
    for (std::size_t i = 0; i < processes.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(cases[i].arguments));
        StreamingProcess& process = *processes[i];
        // Each line is there while the command still runs: flushed as it comes.
        std::vector<std::string> lines;
        while (lines.size() < cases[i].lines.size()) {
            const std::optional<std::string> line = process.nextLine();
            if (!line)
                break;
            lines.push_back(*line);
        }
        EXPECT_THAT(lines, ElementsAreArray(cases[i].lines));
        process.signal(cases[i].signal);
        EXPECT_EQ(process.wait(), 0);
        EXPECT_EQ(process.rest(), "");
        EXPECT_EQ(process.errors(), "");
    }
    // The command only watches: the mouse's saved configuration is as it was.
    EXPECT_EQ(readTextFile(mouseConfig()), savedBefore);
}

TEST_F(EventsCliTest, BadArgumentsAndScriptsExitWithStatus2AndOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"events --bogus", "varnixctl: events: unknown argument --bogus"},
        {"events now", "varnixctl: events: unknown argument now"},
        {"events --device", "varnixctl: events: --device needs a value"},
        {"events --device x", "varnixctl: events: --device takes a catalogue index"},
        {"events --device -1", "varnixctl: events: --device takes a catalogue index"},
        {"events --device 1x", "varnixctl: events: --device takes a catalogue index"},
        {"events --device 10", "varnixctl: events: no device with index 10"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_THAT(result.err, StartsWith(message)) << arguments;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
    }
    // A script the scenario cannot hold is named, file, device and step, before anything runs.
    writeTextFile(res / "sim/bad.json", R"({"devices": [{"vid": 1, "pid": 2, "script": [
        {"after_ms": 10, "unplug": true}, {"after_ms": 5, "plug": true}]}]})");
    const CommandResult result = runShellCommand(
        "env -u VARNIX_BACKEND -u VARNIX_SIM '" VARNIXCTL_PATH "' --res '" + res.path().string() +
        "' --backend sim --sim '" + (res / "sim/bad.json").string() + "' events");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "varnixctl: " + (res / "sim/bad.json").string() +
                              ": device 0: script step 1: \"after_ms\" must not be less than "
                              "the step before\n");
}

} // namespace
} // namespace varnix::test
