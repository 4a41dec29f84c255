// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ExchangeFiles.h"

#include "cli/QuotedText.h"
#include "common/FileNames.h"

#include <cstdio>
#include <system_error>

namespace varnix::cli {

namespace fs = std::filesystem;

// The default extension of every exchange file dialog; a chosen "name.Config" becomes
// "name.Mouse.Config", as in the window.
constexpr const char* ExchangeDialogSuffix = "Config";

// The file an export writes for a chosen FILE: its name completed with the extension as the save
// dialog completes it. A FILE that names a folder is a usage error.
fs::path exchangeTarget(const std::string& command, const std::string& chosen,
                        const char* extension) {
    if (chosen.empty())
        throw UsageError(command + ": FILE is empty");
    fs::path file(chosen);
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..")
        throw UsageError(command + ": " + oneLine(chosen) + " names a folder, not a file");
    file.replace_filename(withExchangeExtension(name, extension, ExchangeDialogSuffix));
    return file;
}

// The window's save dialog asks before it replaces a file; here --force says yes. False, with the
// line on stderr, when the target exists (a dangling link too) and --force was not given.
bool mayWriteExport(const std::string& command, const fs::path& target, bool force) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (force || !fs::exists(status))
        return true;
    std::fprintf(stderr, "varnixctl: %s: %s exists (give --force to replace it)\n", command.c_str(),
                 oneLine(target.string()).c_str());
    return false;
}

} // namespace varnix::cli
