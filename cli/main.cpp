// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl: the command-line face of Varnix, for scripting and checks.
#include "app/BuildInfo.h"
#include "cli/CommandRegistry.h"
#include "common/Diagnostics.h"
#include "macro/KeyNames.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace varnix::cli {

// The function-local static is built on first call, so it exists whenever a static initializer
// elsewhere first reaches it.
std::map<std::string, CommandInfo>& commandTable() {
    static std::map<std::string, CommandInfo> table;
    return table;
}

namespace {

// This gives two lines, the synopsis line and the summary indented below it. An empty synopsis
// drops its space too, for example "  macros\n      list the macro store…".
std::string commandUsage(const std::string& name, const CommandInfo& info) {
    return "  " + name + (info.synopsis.empty() ? "" : " " + info.synopsis) + "\n      " +
           info.summary + "\n";
}

void printUsage() {
    std::string usage = "usage: varnixctl [--backend hidapi|sim] [--sim FILE] [--res DIR] COMMAND "
                        "[ARGS]\n       varnixctl COMMAND --help\n       varnixctl --version\n"
                        "commands:\n";
    // Commands are listed in the map's key order, sorted by name.
    for (const auto& [name, info] : commandTable())
        usage += commandUsage(name, info);
    usage += "exit status: 0 done, 1 refused or failed, 2 bad arguments; see varnixctl(1)\n";
    std::fputs(usage.c_str(), stdout);
}

// This scans every argument after the command, so --help or -h anywhere there, even as an option's
// value, shows the command's help instead of running it.
bool asksForHelp(int first, int argc, char** argv) {
    for (int i = first; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h")
            return true;
    return false;
}

int run(int argc, char** argv) {
    CliContext context;
    int i = 1;
    // This advances the shared i past the value, so the loop skips it.
    auto value = [&](const std::string& option) {
        if (i + 1 >= argc)
            throw UsageError(option + " needs a value");
        return std::string(argv[++i]);
    };
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--backend") {
            context.backendChoice.kind = value(argument);
            // Only --backend is checked here; the --sim file and --res folder are taken as given.
            if (context.backendChoice.kind != "hidapi" && context.backendChoice.kind != "sim")
                throw UsageError("--backend takes hidapi or sim");
        } else if (argument == "--sim") {
            context.backendChoice.scenarioFile = value(argument);
        } else if (argument == "--res") {
            context.resourceRoot = value(argument);
        } else if (argument == "--help" || argument == "-h") {
            printUsage();
            return ExitOk;
        } else if (argument == "--version") {
            std::printf("varnixctl %s\n", buildinfo::Version);
            return ExitOk;
        } else if (argument.starts_with("-")) {
            throw UsageError("unknown option " + argument);
        } else {
            // The first argument that is not an option is the command; anything after it belongs
            // to the command.
            break;
        }
    }
    if (i >= argc)
        throw UsageError("no command given (try --help)");
    const auto command = commandTable().find(argv[i]);
    if (command == commandTable().end())
        throw UsageError(std::string("unknown command ") + argv[i] + " (try --help)");
    // Per-command help returns before key names are installed or the sink is set.
    if (asksForHelp(i + 1, argc, argv)) {
        std::fputs(("usage: varnixctl [GLOBAL OPTIONS] " + std::string(argv[i]) + "\n" +
                    commandUsage(command->first, command->second))
                       .c_str(),
                   stdout);
        return ExitOk;
    }
    installMacroItemKeyNames();
    // Status lines of the core go to stderr so that stdout stays machine-readable.
    // The developer trace only with VARNIX_DEBUG=1, so that an error stays one line.
    setDiagnosticSink([](DiagnosticChannel channel, const std::string& text) {
        // Console lines always reach stderr, and the other channels only when
        // debugChannelEnabled() is true. Each line is flushed at once.
        if (channel == DiagnosticChannel::Console || debugChannelEnabled()) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
        }
    });
    // The arguments after the command name go to its runner as a CommandArguments.
    return command->second.run(context, CommandArguments(argv + i + 1, argv + argc));
}

} // namespace
} // namespace varnix::cli

// UsageError is caught before std::exception, so usage errors exit with ExitUsage and every other
// exception exits with ExitFailure.
int main(int argc, char** argv) {
    using namespace varnix::cli;
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "varnixctl: %s\n", error.what());
        return ExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varnixctl: %s\n", error.what());
        return ExitFailure;
    }
}
