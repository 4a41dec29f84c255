// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl macro-export: one group of the macro store to a group file (.Macro.Config), as the
// macro page's group export writes it.
#include "cli/CommandRegistry.h"
#include "cli/ExchangeFiles.h"
#include "cli/HeldFiles.h"
#include "cli/QuotedText.h"
#include "common/Diagnostics.h"
#include "macro/MacroStore.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace varnix::cli {

namespace {

constexpr const char* GroupFileExtension = ".Macro.Config";

// A case-insensitive GUID match. The length is checked first so std::equal never reads past b, and
// each char goes through unsigned char before toupper. For example, "ab-12" matches "AB-12".
bool sameGuid(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The group a name (as "macros" lists it) or a GUID names; several groups of one name need
// the GUID.
int groupIndexOf(const MacroStore& store, const std::string& wanted) {
    // Names are matched exactly, and GUIDs are tried only when no name matches. A group whose name
    // equals another group's GUID is therefore found by its name.
    std::vector<int> named;
    for (std::size_t g = 0; g < store.groups.size(); ++g)
        if (store.groups[g].name == wanted)
            named.push_back(static_cast<int>(g));
    if (named.size() == 1)
        return named.front();
    // A name shared by several groups is a usage error (exit 2) rather than a pick of one.
    if (named.size() > 1)
        throw UsageError(formatText("macro-export: %zu groups are named %s; give the GUID of one",
                                    named.size(), quotedText(wanted).c_str()));
    for (std::size_t g = 0; g < store.groups.size(); ++g)
        if (sameGuid(store.groups[g].guid, wanted))
            return static_cast<int>(g);
    throw UsageError("macro-export: no macro group " + quotedText(wanted) +
                     " (varnixctl macros lists the groups)");
}

int runMacroExport(CliContext& context, const CommandArguments& arguments) {
    std::vector<std::string> positional;
    bool force = false;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is positional, and after "--" every argument is, so a GROUP or FILE that
        // starts with a dash can be given.
        if (optionsEnded || argument == "-" || !argument.starts_with("-"))
            positional.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "--force")
            force = true;
        else
            throw UsageError("macro-export: unknown argument " + argument);
    }
    if (positional.size() != 2)
        throw UsageError("macro-export needs a GROUP and a FILE");
    const std::string command = "macro-export";
    // The target is completed and checked before the macro store is read, so a FILE that names a
    // folder fails first.
    const std::filesystem::path file = exchangeTarget(command, positional[1], GroupFileExtension);

    MacroStore& store = readableMacros(context);
    const int group = groupIndexOf(store, positional[0]);
    // The existence check runs only once the group is known; a refusal exits 1 with nothing
    // written.
    if (!mayWriteExport(command, file, force))
        return ExitFailure;
    if (const Outcome exported = store.ExportGroup(group, file); !exported) {
        std::fprintf(stderr, "varnixctl: macro-export: not written: %s\n",
                     oneLine(exported.detail).c_str());
        return ExitFailure;
    }
    // The printed path is the completed one, which can differ from the FILE typed.
    std::printf("%s\n", file.string().c_str());
    return ExitOk;
}

const CommandRegistration registration{
    "macro-export",
    {"GROUP FILE [--force]",
     "write one macro group (its name as macros lists it, or its GUID) to a group file "
     "(.Macro.Config, the extension added as the window adds it; the file written is "
     "printed), which macro-import reads; --force replaces an existing file",
     runMacroExport}};

} // namespace
} // namespace varnix::cli
