// SPDX-License-Identifier: GPL-3.0-or-later
// The files export commands write: names completed as the window's save dialog completes them,
// and an existing file replaced only when asked.
#pragma once

#include "cli/CliContext.h"

#include <filesystem>
#include <string>

namespace varnix::cli {

// The file an export writes for a chosen FILE: its name completed with the extension as the save
// dialog completes it. A FILE that names a folder is a usage error.
std::filesystem::path exchangeTarget(const std::string& command, const std::string& chosen,
                                     const char* extension);

// The window's save dialog asks before it replaces a file; here --force says yes. False, with the
// line on stderr, when the target exists (a dangling link too) and --force was not given.
bool mayWriteExport(const std::string& command, const std::filesystem::path& target, bool force);

} // namespace varnix::cli
