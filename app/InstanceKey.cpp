// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InstanceKey.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnix {
namespace {

// An unset variable and an empty one both give an empty string, and the callers treat both as
// absent.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Letters, digits, '.', '_' and '-' stay; anything else (':', '/', blanks) becomes '_'.
std::string fileNamePart(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        // Each byte is judged alone, so every byte of a multi-byte UTF-8 character becomes its own
        // '_' and the output is as long as the input.
        out.push_back(plain ? c : '_');
    }
    return out;
}

} // namespace

InstanceSession InstanceSession::fromEnvironment() {
    InstanceSession session;
    session.runtimeDir = environment("XDG_RUNTIME_DIR");
    session.waylandDisplay = environment("WAYLAND_DISPLAY");
    session.display = environment("DISPLAY");
    session.tmpDir = environment("TMPDIR");
    session.uid = static_cast<unsigned>(::getuid());
    return session;
}

std::string sessionKey(const InstanceSession& session) {
    if (!session.waylandDisplay.empty()) {
        // The socket's name ("wayland-0"), or a path to it.
        const std::string socket =
            fileNamePart(fs::path(session.waylandDisplay).filename().string());
        // Example: "/run/user/1000/mysock" keeps only "mysock" and becomes "wayland-mysock";
        // "wayland-1" stays as it is.
        return socket.starts_with("wayland") ? socket : "wayland-" + socket;
    }
    if (!session.display.empty()) {
        std::string_view display = session.display;
        // HOST:DISPLAY.SCREEN; the screens of one display are one session.
        const auto colon = display.rfind(':');
        if (colon != std::string_view::npos) {
            // The dot is searched from the last colon on, so a dot in the host name is kept:
            // "localhost:10.2" becomes "localhost:10", then "x11-localhost_10".
            const auto dot = display.find('.', colon);
            if (dot != std::string_view::npos)
                display = display.substr(0, dot);
        }
        return "x11-" + fileNamePart(display);
    }
    return "nodisplay";
}

fs::path instanceFolder(const InstanceSession& session) {
    if (!session.runtimeDir.empty())
        return fs::path(session.runtimeDir);
    const fs::path tmp = session.tmpDir.empty() ? fs::path("/tmp") : fs::path(session.tmpDir);
    // With uid 1000 and no $TMPDIR this is "/tmp/varnix-1000".
    return tmp / ("varnix-" + std::to_string(session.uid));
}

fs::path instanceSocketPath(std::string_view instanceName, const InstanceSession& session) {
    // Example: name "varnix", runtime folder "/run/user/1000" and Wayland socket "wayland-0" give
    // "/run/user/1000/varnix.wayland-0".
    return instanceFolder(session) / (fileNamePart(instanceName) + "." + sessionKey(session));
}

bool prepareInstanceFolder(const InstanceSession& session) {
    if (!session.runtimeDir.empty())
        return true;
    const fs::path folder = instanceFolder(session);
    // A folder that exists already is accepted here; the checks below decide whether it may be
    // used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat() does not follow links, so a link fails S_ISDIR; a folder owned by another user, or
    // with any group or other permission bit, is refused rather than repaired.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == session.uid && (info.st_mode & 077) == 0;
}

} // namespace varnix
