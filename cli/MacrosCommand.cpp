// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl macros: the macro store, one line per group and one indented line per macro.
#include "cli/CommandRegistry.h"
#include "cli/HeldFiles.h"
#include "cli/QuotedText.h"
#include "common/Diagnostics.h"
#include "macro/MacroStore.h"
#include "workspace/Workspace.h"

#include <cstdio>

namespace varnix::cli {

// "G GUID "name" COUNT"
std::string macroGroupLine(const MacroGroup& group) {
    // For example, a group named a"b with two macros gives G GUID "a\"b" 2. macro-import uses the
    // same line to report the group it added.
    return "G " + group.guid + " " + quotedText(group.name) + " " +
           std::to_string(group.macros.size());
}

namespace {

// This only reads the store, but it still goes through readableMacros, so a held or unreadable
// macro file stops it with exit 1.
int runMacros(CliContext& context, const CommandArguments& arguments) {
    if (!arguments.empty())
        throw UsageError("macros takes no arguments");
    const MacroStore& store = readableMacros(context);
    for (const MacroGroup& group : store.groups) {
        std::printf("%s\n", macroGroupLine(group).c_str());
        // The MODE shown is only the bits of rptType under MacroRepeatModeMask, and the COUNT is
        // macRpt.
        for (const MacroRecord& macro : group.macros)
            std::printf("  M %s %s items=%u rpt=%u/%u\n", macro.guid.c_str(),
                        quotedText(macro.name).c_str(), unsigned{macro.data.num},
                        static_cast<unsigned>(macro.data.rptType & MacroRepeatModeMask),
                        unsigned{macro.data.macRpt});
    }
    return ExitOk;
}

const CommandRegistration registration{
    "macros",
    {"",
     "list the macro store: G GUID \"NAME\" COUNT, then   M GUID \"NAME\" items=N rpt=MODE/COUNT",
     runMacros}};

} // namespace
} // namespace varnix::cli
