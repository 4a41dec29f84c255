// SPDX-License-Identifier: GPL-3.0-or-later
// The applies of varnixctl: a kind's saved configuration to its device, and the saved shared
// lighting to every connected device (or to one).
#pragma once

#include "cli/CliContext.h"
#include "kinds/DeviceKind.h"

namespace varnix::cli {

// Builds the kind's image from the record's saved files and writes it with the apply engine;
// --trace prints every feature report sent. Returns the exit status; an unreadable model file is
// a UsageError.
int applySavedConfiguration(CliContext& context, const DeviceKind& kind, DeviceRecord& record,
                            bool trace);

// "apply shared [--device INDEX] [--trace]".
int runApplyShared(CliContext& context, const CommandArguments& arguments);

} // namespace varnix::cli
