// SPDX-License-Identifier: GPL-3.0-or-later
// Saved files that are there but do not read: every command that would read or save one stops
// with exit status 1, names the file and the reason, and leaves it as it is.
#pragma once

#include "cli/CliContext.h"
#include "common/HeldFile.h"
#include "common/Outcome.h"
#include "macro/MacroStore.h"
#include "workspace/Workspace.h"

#include <string>

namespace varnix::cli {

// The command that keeps a device kind's held file as a backup: "varnixctl reset mouse --device 2".
inline std::string resetCommandFor(const std::string& kind, int device) {
    std::string command = "varnixctl reset " + kind;
    if (device >= 0)
        command += " --device " + std::to_string(device);
    return command;
}

// Stops the command when `held` holds a file.
inline void refuseHeldFile(const HeldFile& held, const std::string& resetCommand) {
    if (held.held())
        throw UnreadableFileError(*held.problem(), resetCommand);
}

// The workspace's macro store, read; a macro file that does not read stops the command.
inline MacroStore& readableMacros(CliContext& context) {
    Workspace& workspace = context.workspace();
    MacroStore& store = workspace.macros();
    const Outcome& loaded = workspace.macroLoad();
    refuseHeldFile(store.held, "varnixctl reset macros");
    if (!loaded)
        throw std::runtime_error("the macro file does not read: " + loaded.detail);
    return store;
}

} // namespace varnix::cli
