// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl show and set: a kind's saved settings as SETTING=VALUE lines or JSON, and changes to
// them through the kind's page model, optionally written to the device at once.
#include "cli/ApplyShared.h"
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"
#include "cli/settings/KindSettings.h"

#include <cstdio>

namespace varnix::cli {
namespace {

// device and profile stay empty unless given, and profile keeps the 1-based number as typed.
// changes keep command-line order, which the kind's set receives unchanged.
struct SettingsOptions {
    std::string kind;
    std::optional<int> device;
    std::optional<int> profile;
    bool json = false;
    bool apply = false;
    std::vector<Assignment> changes;
};

// The names follow the table's iteration order, joined by ", ".
std::string settingsKindNames() {
    std::string names;
    for (const auto& [kind, settings] : kindSettingsTable())
        names += (names.empty() ? "" : ", ") + kind;
    return names;
}

// On entry, i points at the option; on return it points at the value, which the caller's loop then
// steps past. Errors from integerValue get the command prefixed; for example, --profile 5 with the
// range 1..4 throws.
int indexValue(const CommandArguments& arguments, std::size_t& i, const std::string& command,
               int low, int high) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size())
        throw UsageError(command + ": " + option + " needs a value");
    const Assignment value{option, arguments[++i]};
    try {
        return integerValue(value, low, high);
    } catch (const UsageError& error) {
        throw UsageError(command + ": " + error.what());
    }
}

SettingsOptions parseSettingsOptions(const CommandArguments& arguments, const std::string& verb) {
    if (arguments.empty())
        throw UsageError(verb + " needs a device kind (" + settingsKindNames() + ")");
    SettingsOptions options;
    options.kind = arguments.front();
    if (!kindSettingsTable().contains(options.kind))
        throw UsageError(verb + ": unknown device kind " + options.kind + " (known: " +
                         settingsKindNames() + ")");
    const std::string command = verb + " " + options.kind;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // --device is not recognised for "shared", --json only for show, and --apply only for set.
        // Each of these otherwise falls through to "unknown argument".
        if (argument == "--device" && options.kind != "shared")
            options.device = deviceIndexArgument(arguments, i, command);
        else if (argument == "--profile")
            options.profile = indexValue(arguments, i, command, 1, 4);
        else if (argument == "--json" && verb == "show")
            options.json = true;
        else if (argument == "--apply" && verb == "set")
            options.apply = true;
        else if (verb == "set" && !argument.starts_with("-") &&
                 argument.find('=') != std::string::npos && argument.front() != '=')
            options.changes.push_back(
                {argument.substr(0, argument.find('=')), argument.substr(argument.find('=') + 1)});
        else
            throw UsageError(command + ": unknown argument " + argument);
    }
    // Every kind except "shared" needs a device; shared never has one.
    if (options.kind != "shared" && !options.device)
        throw UsageError(command + " needs --device INDEX");
    if (verb == "set" && options.changes.empty())
        throw UsageError(command + " needs at least one SETTING=VALUE");
    return options;
}

SettingsScope scopeOf(CliContext& context, const SettingsOptions& options,
                      const std::string& command) {
    // For shared, the record stays null and deviceIndex stays -1; show and set test scope.record
    // for this.
    SettingsScope scope{context, nullptr, -1, options.profile, {}, {}};

    scope.resourceRoot = context.resolvedResourceRoot();
    if (options.device) {
        const DeviceKind* kind = deviceKindNamed(options.kind);
        scope.record = &deviceRecordOf(context, *options.device, kind->devType, command);
        scope.deviceIndex = *options.device;
        scope.modelFolder = modelFolderOf(context, *scope.record);
    }
    return scope;
}

// Strings print bare and other values as JSON text. A number 3 and a string "3" therefore print
// alike, as 3, and true prints as true.
std::string lineValue(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

int runShow(CliContext& context, const CommandArguments& arguments) {
    const SettingsOptions options = parseSettingsOptions(arguments, "show");
    const std::string command = "show " + options.kind;
    const SettingsScope scope = scopeOf(context, options, command);
    nlohmann::ordered_json settings;
    try {
        // Only UsageErrors get the command prefix here; other exceptions reach main unchanged and
        // exit 1.
        settings = kindSettingsTable().at(options.kind).show(scope);
    } catch (const UsageError& error) {
        throw UsageError(command + ": " + error.what());
    }
    if (options.json) {
        nlohmann::ordered_json document;
        document["kind"] = options.kind;
        // "device" and "model" appear only for a kind with a record, and "profile" only when
        // --profile was given.
        if (scope.record) {
            document["device"] = scope.deviceIndex;
            document["model"] = scope.record->DevName;
        }
        if (options.profile)
            document["profile"] = *options.profile;
        document["settings"] = std::move(settings);
        std::printf("%s\n", document.dump(2).c_str());
        return ExitOk;
    }
    std::string out;
    // ordered_json keeps insertion order, so the lines follow the order in which the kind's show
    // added the settings.
    for (const auto& [name, value] : settings.items())
        out += name + "=" + lineValue(value) + "\n";
    std::fputs(out.c_str(), stdout);
    return ExitOk;
}

int runSet(CliContext& context, const CommandArguments& arguments) {
    const SettingsOptions options = parseSettingsOptions(arguments, "set");
    const std::string command = "set " + options.kind;
    const SettingsScope scope = scopeOf(context, options, command);
    Outcome saved;
    try {
        saved = kindSettingsTable().at(options.kind).set(scope, options.changes);
    } catch (const UsageError& error) {
        throw UsageError(command + ": " + error.what());
    }
    // A refused or failed save exits 1 with its detail, and --apply is then not attempted.
    if (!saved) {
        std::fprintf(stderr, "varnixctl: %s: %s\n", command.c_str(), saved.detail.c_str());
        return ExitFailure;
    }
    if (!options.apply)
        return ExitOk;
    // Shared settings are applied through runApplyShared with no arguments; a device kind applies
    // its saved configuration for this record.
    if (!scope.record)
        return runApplyShared(context, {});
    return applySavedConfiguration(context, *deviceKindNamed(options.kind), *scope.record, false);
}

const CommandRegistration showRegistration{
    "show",
    {"mouse|keyboard|pad --device INDEX [--profile P] [--json] | shared [--json]",
     "print every saved setting as SETTING=VALUE lines (the form set takes), or as JSON: "
     "{\"kind\", \"device\", \"model\", \"profile\", \"settings\": {SETTING: VALUE}}",
     runShow}};

const CommandRegistration setRegistration{
    "set",
    {"mouse|keyboard|pad --device INDEX [--profile P] SETTING=VALUE... [--apply] | shared "
     "SETTING=VALUE... [--apply]",
     "change saved settings with the window's rules (a refused change saves nothing); --apply "
     "writes the result to the device; show KIND lists the names",
     runSet}};

} // namespace
} // namespace varnix::cli
