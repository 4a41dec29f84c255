// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autostart.h"

#include "common/AtomicFile.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace varnix::autostart {
namespace fs = std::filesystem;

namespace {

constexpr const char* FileName = "varnix.desktop";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

fs::path entryPath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config && *config && fs::path(config).is_absolute())
        return fs::path(config) / "autostart" / FileName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "autostart" / FileName;
    return {};
}

std::string execArgument(const std::string& argument) {
    // Reserved characters call for double quotes; inside them ", `, $ and \ take a backslash.
    static const std::string Reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(Reserved) != std::string::npos;
    std::string out;
    for (char c : argument) {
        if (c == '%')
            out += "%%"; // a literal percent sign, not a field code
        else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += std::string("\\") + c;
        else
            out += c;
    }
    if (!quote)
        return out;
    // The value of a key is itself a string in which a backslash is written twice.
    std::string escaped;
    for (char c : out)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "\"" + escaped + "\"";
}

// A string value of an entry: backslash and the control characters as the format escapes them.
std::string stringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string entryText(const fs::path& executable) {
    // TryExec: once the program is removed (a package purged), the desktop skips the entry left
    // in the user's folder instead of failing to start it at every login.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Varnix\n"
           "Comment=Settings of your gaming mice, keyboards and mouse pads, kept in the tray\n"
           "TryExec=" +
           stringValue(executable.string()) +
           "\n"
           "Exec=" +
           execArgument(executable.string()) +
           " --hidden\n"
           "Icon=varnix\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool enabled(const fs::path& entry) {
    const std::optional<std::string> text = entry.empty() ? std::nullopt : readWholeFile(entry);
    if (!text)
        return false;
    std::istringstream lines(*text);
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        const auto equals = line.find('=');
        if (line.starts_with('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && equals != std::string::npos &&
                 trimmed(line.substr(0, equals)) == "Hidden" &&
                 trimmed(line.substr(equals + 1)) == "true")
            return false;
    }
    return true;
}

Outcome enable(const fs::path& entry, const fs::path& executable) {
    if (entry.empty())
        return Outcome::failure(Status::WriteFailed, "neither XDG_CONFIG_HOME nor HOME is set");
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    if (error)
        return Outcome::failure(Status::WriteFailed,
                                entry.parent_path().string() + ": " + error.message());
    return writeFileAtomically(entry, entryText(executable));
}

Outcome disable(const fs::path& entry) {
    if (entry.empty())
        return Outcome::done();
    std::error_code error;
    fs::remove(entry, error);
    if (error)
        return Outcome::failure(Status::WriteFailed, entry.string() + ": " + error.message());
    return Outcome::done();
}

} // namespace varnix::autostart
