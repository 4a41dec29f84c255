// SPDX-License-Identifier: GPL-3.0-or-later
// Scenario files of the simulated backend (the virtual devices, their faults and their scripts),
// and the thread that runs the scripts.
#include "device/SimulatedBackend.h"

#include "common/AtomicFile.h"
#include "common/JsonRead.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace varnix {
namespace {

// Reads a device's "fault" object, whose only keys are "after_frames" and "then"; any other key
// throws, and every message starts with `where`, such as "device 2". "after_frames" may be left
// out and stays 0, but "then" is required. For example, {"then": "drop"} gives Drop after 0
// frames, so every frame is dropped, while {"then": "unplug"} throws.
SimulatedFault parseFault(const nlohmann::json& value, const std::string& where) {
    using Action = SimulatedFault::Action;
    // Maps each word allowed for "then" to its action; the lookup below compares the JSON string
    // with each word in turn.
    static const std::pair<const char*, Action> Actions[] = {{"refuse", Action::Refuse},
                                                             {"drop", Action::Drop},
                                                             {"vanish", Action::Vanish},
                                                             {"unplug", Action::Unplug}};
    if (!value.is_object())
        throw ScenarioError(where + ": \"fault\" must be an object");
    SimulatedFault fault;
    bool hasAction = false;
    for (const auto& [key, item] : value.items()) {
        if (key == "after_frames") {
            // The type is checked before get, so a float or a string never reaches the integer
            // get. The range is checked on the 64-bit value, so the narrowing to int below is
            // exact.
            if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
                item.get<std::int64_t>() > 1000000)
                throw ScenarioError(where + ": \"after_frames\" must be between 0 and 1000000");
            fault.afterFrames = static_cast<int>(item.get<std::int64_t>());
        } else if (key == "then") {
            // The is_string test sits inside the predicate, so a "then" that is not a string
            // matches no entry and gets the same message as an unknown word.
            const auto found =
                std::find_if(std::begin(Actions), std::end(Actions), [&item](const auto& action) {
                    return item.is_string() && item.get<std::string>() == action.first;
                });
            if (found == std::end(Actions))
                throw ScenarioError(
                    where + ": \"then\" must be \"refuse\", \"drop\", \"vanish\" or \"unplug\"");
            fault.action = found->second;
            hasAction = true;
        } else {
            throw ScenarioError(where + ": unknown key \"" + key + "\" in \"fault\"");
        }
    }
    if (!hasAction)
        throw ScenarioError(where + ": \"fault\" needs \"then\"");
    // An unplug happens right after the last accepted frame, so it needs at least one accepted
    // frame to follow.
    if (fault.action == Action::Unplug && fault.afterFrames == 0)
        throw ScenarioError(where + ": \"unplug\" needs \"after_frames\" of 1 or more");
    return fault;
}

// Limits of a script: an hour of timeline, and as many steps as a long demo needs.
constexpr int MaxScriptMs = 3600000;
// The step limit is checked before any step is parsed, so a huge array is rejected without
// building its steps.
constexpr std::size_t MaxScriptSteps = 10000;
// The longest input report the device event readers take.
constexpr std::size_t MaxInputReportBytes = 64;

// Returns -1 for any character that is not a hex digit, and parseHexBytes rejects the whole text
// on it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "06 F3 82 00": bytes of two hex digits, separated by spaces; empty on any other form.
std::vector<std::uint8_t> parseHexBytes(const std::string& text) {
    // Spaces are skipped wherever they are, including leading, trailing and repeated ones. Each
    // other position must start exactly two hex digits, followed by a space or the end. Example
    // "06 F3": 0x06 is read at 0, the space at 2 is skipped, and 0xF3 is read at 3 with nothing
    // after it. An empty or all-space text gives an empty vector, which the caller rejects.
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Rejects a lone digit at the end, such as "06 F", and a run of three or more digits, such
        // as "063".
        if (i + 1 >= text.size() || (i + 2 < text.size() && text[i + 2] != ' '))
            return {};
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        // Both digits are 0..15, so the value is at most 255 and fits the byte.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

// Each key fills one field of the step. "after_ms" is required, and `actions` counts the action
// keys so that exactly one is allowed. For example, {"after_ms": 500, "plug": true, "profile": 2}
// counts two actions and throws.
SimulatedScriptStep parseScriptStep(const nlohmann::json& value, const std::string& where) {
    using Action = SimulatedScriptStep::Action;
    if (!value.is_object())
        throw ScenarioError(where + " is not an object");
    SimulatedScriptStep step;
    bool hasTime = false;
    int actions = 0;
    for (const auto& [key, item] : value.items()) {
        // "unplug": false and "plug": false are rejected rather than read as "no action".
        auto mustBeTrue = [&](Action action) {
            if (!item.is_boolean() || !item.get<bool>())
                throw ScenarioError(where + ": \"" + key + "\" must be true");
            step.action = action;
            ++actions;
        };
        if (key == "after_ms") {
            if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
                item.get<std::int64_t>() > MaxScriptMs)
                throw ScenarioError(where + ": \"after_ms\" must be between 0 and " +
                                    std::to_string(MaxScriptMs));
            step.afterMs = static_cast<int>(item.get<std::int64_t>());
            hasTime = true;
        } else if (key == "input") {
            // An "input" that is not a string leaves the report empty, so the size check below
            // rejects it with the same hint as badly formed hex.
            if (item.is_string())
                step.report = parseHexBytes(item.get<std::string>());
            if (step.report.empty() || step.report.size() > MaxInputReportBytes)
                throw ScenarioError(where + ": \"input\" must be 1 to " +
                                    std::to_string(MaxInputReportBytes) +
                                    " hex bytes such as \"06 F3 82 00\"");
            step.action = Action::Input;
            ++actions;
        } else if (key == "unplug") {
            mustBeTrue(Action::Unplug);
        } else if (key == "plug") {
            mustBeTrue(Action::Plug);
        } else if (key == "profile") {
            if (!item.is_number_integer() || item.get<std::int64_t>() < 1 ||
                item.get<std::int64_t>() > 4)
                throw ScenarioError(where + ": \"profile\" must be between 1 and 4");
            // Scenarios number profiles 1..4, while setProfile takes 0..3, so "profile": 1 is
            // stored as 0.
            step.profile = static_cast<int>(item.get<std::int64_t>()) - 1;
            step.action = Action::Profile;
            ++actions;
        } else {
            throw ScenarioError(where + ": unknown key \"" + key + "\"");
        }
    }
    if (!hasTime)
        throw ScenarioError(where + " needs \"after_ms\"");
    if (actions != 1)
        throw ScenarioError(where +
                            " needs exactly one of \"input\", \"unplug\", \"plug\" or \"profile\"");
    return step;
}

// Times may repeat, so steps of one time run in the order listed, but they may not go back. For
// example, 100, 100, 50 fails on step 2.
std::vector<SimulatedScriptStep> parseScript(const nlohmann::json& value,
                                             const std::string& where) {
    if (!value.is_array())
        throw ScenarioError(where + ": \"script\" must be an array of steps");
    if (value.size() > MaxScriptSteps)
        throw ScenarioError(where + ": \"script\" holds more than " +
                            std::to_string(MaxScriptSteps) + " steps");
    std::vector<SimulatedScriptStep> script;
    for (const nlohmann::json& item : value) {
        // script.size() is the index of this step, because every earlier step has already been
        // pushed.
        const std::string stepWhere = where + ": script step " + std::to_string(script.size());
        SimulatedScriptStep step = parseScriptStep(item, stepWhere);
        if (!script.empty() && step.afterMs < script.back().afterMs)
            throw ScenarioError(stepWhere + ": \"after_ms\" must not be less than the step before");
        script.push_back(std::move(step));
    }
    return script;
}

// The top level must be an object whose only key is "devices", holding an array. Each entry
// becomes one setup in the same order, and the entry's index names it in errors. Only "vid" and
// "pid" are required; every other field keeps its default from VirtualDeviceSetup.
std::vector<VirtualDeviceSetup> parseScenarioDocument(const nlohmann::json& document,
                                                      const std::filesystem::path& folder) {
    if (!document.is_object())
        throw ScenarioError("the scenario must be a JSON object");
    for (const auto& [key, value] : document.items())
        if (key != "devices")
            throw ScenarioError("unknown key \"" + key + "\" in the scenario");
    const auto devices = document.find("devices");
    if (devices == document.end() || !devices->is_array())
        throw ScenarioError("the scenario needs a \"devices\" array");
    std::vector<VirtualDeviceSetup> setups;
    for (const nlohmann::json& entry : *devices) {
        const std::string where = "device " + std::to_string(setups.size());
        if (!entry.is_object())
            throw ScenarioError(where + " is not an object");
        VirtualDeviceSetup setup;
        bool hasVid = false;
        bool hasPid = false;
        for (const auto& [key, value] : entry.items()) {
            // Checks the range on the 64-bit value before narrowing. For example, "base_address":
            // 70000 throws "must be between 0 and 65535".
            auto number = [&](int low, int high) {
                if (!value.is_number_integer())
                    throw ScenarioError(where + ": \"" + key + "\" must be an integer");
                const auto n = value.get<std::int64_t>();
                if (n < low || n > high)
                    throw ScenarioError(where + ": \"" + key + "\" must be between " +
                                        std::to_string(low) + " and " + std::to_string(high));
                return static_cast<int>(n);
            };
            auto flag = [&]() {
                if (!value.is_boolean())
                    throw ScenarioError(where + ": \"" + key + "\" must be true or false");
                return value.get<bool>();
            };
            if (key == "vid") {
                setup.vid = static_cast<std::uint16_t>(number(0, 0xFFFF));
                hasVid = true;
            } else if (key == "pid") {
                setup.pid = static_cast<std::uint16_t>(number(0, 0xFFFF));
                hasPid = true;
            } else if (key == "product") {
                if (!value.is_string())
                    throw ScenarioError(where + ": \"product\" must be a string");
                setup.product = value.get<std::string>();
            } else if (key == "base_address") {
                setup.baseAddress = number(0, 0xFFFF);
            } else if (key == "memory_size") {
                // The size ranges from 1 byte up to 0x10000 (65536) bytes.
                setup.memorySize = number(1, 0x10000);
            } else if (key == "plugged") {
                setup.plugged = flag();
            } else if (key == "write_first") {
                setup.writeFirst = flag();
            } else if (key == "fault") {
                setup.fault = parseFault(value, where);
            } else if (key == "memory_file") {
                if (!value.is_string() || value.get<std::string>().empty())
                    throw ScenarioError(where + ": \"memory_file\" must be a file name");
                // With std::filesystem's operator/, an absolute name replaces `folder`. With an
                // empty `folder`, a relative name stays relative to the working directory.
                setup.memoryFile = folder / std::filesystem::path(value.get<std::string>());
            } else if (key == "frame_delay_ms") {
                setup.frameDelayMs = number(0, 1000);
            } else if (key == "script") {
                setup.script = parseScript(value, where);
            } else {
                throw ScenarioError(where + ": unknown key \"" + key + "\"");
            }
        }
        // A device with neither key is rejected here, after its other keys have already been
        // checked.
        if (!hasVid || !hasPid)
            throw ScenarioError(where + " needs \"vid\" and \"pid\"");
        setups.push_back(std::move(setup));
    }
    return setups;
}

} // namespace

// Only JSON syntax errors are caught and reworded here; the document's own checks already throw
// ScenarioError.
std::vector<VirtualDeviceSetup> parseScenario(const std::string& json,
                                              const std::filesystem::path& folder) {
    nlohmann::json document;
    try {
        document = parseJson(json);
    } catch (const nlohmann::json::exception& error) {
        throw ScenarioError(std::string("not valid JSON: ") + error.what());
    }
    return parseScenarioDocument(document, folder);
}

// Relative memory files resolve next to the scenario file, because its parent folder is passed on.
// Parse errors get the file name in front, while a read failure already names the file and is
// thrown outside the try.
std::vector<VirtualDeviceSetup> loadScenarioFile(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes)
        throw ScenarioError("cannot read scenario file " + file.string());
    try {
        return parseScenario(*bytes, file.parent_path());
    } catch (const ScenarioError& error) {
        throw ScenarioError(file.string() + ": " + error.what());
    }
}

namespace {
// How long the script thread sleeps at most before it looks at its stop flag again.
constexpr int ScriptSliceMs = 10;
} // namespace

// Compares the time since startMs_ with the step's time, sleeping at most ScriptSliceMs per turn
// so that stopScript_ is seen within one slice. For example, with afterMs 25 and elapsed 0, it
// sleeps 10, 10 and then 5 before returning true. The comparison comes before the subtraction, so
// due - elapsed never wraps.
bool SimulatedBackend::waitForStepTime(int afterMs) {
    const auto due = static_cast<std::uint64_t>(afterMs);
    while (!stopScript_) {
        const std::uint64_t elapsed = clock_.nowMs() - startMs_;
        if (elapsed >= due)
            return true;
        // The value is at most ScriptSliceMs, so the cast to int cannot overflow.
        clock_.sleepMs(static_cast<int>(std::min<std::uint64_t>(due - elapsed, ScriptSliceMs)));
    }
    return false;
}

// Runs timeline_ in order through the same public calls a test would make, and each call takes the
// locks it needs. A stop leaves the remaining steps undone.
void SimulatedBackend::runScript() {
    using Action = SimulatedScriptStep::Action;
    for (const TimedStep& timed : timeline_) {
        if (!waitForStepTime(timed.step.afterMs))
            break;
        switch (timed.step.action) {
        case Action::Input:
            injectInputReport(timed.device, timed.step.report);
            break;
        case Action::Unplug:
            unplug(timed.device);
            break;
        case Action::Plug:
            plug(timed.device);
            break;
        case Action::Profile:
            setProfile(timed.device, timed.step.profile);
            break;
        }
    }
    {
        // scriptDone_ is set even after a stop, so waitForScript never waits on a script that
        // ended early. It is set under mutex_ so that a waiter checking the predicate cannot miss
        // the notify.
        std::lock_guard lock(mutex_);
        scriptDone_ = true;
    }
    scriptEnded_.notify_all();
}

void SimulatedBackend::waitForScript() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and returns at once when the script has already ended.
    scriptEnded_.wait(lock, [this] { return scriptDone_; });
}

} // namespace varnix
