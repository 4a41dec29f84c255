// SPDX-License-Identifier: GPL-3.0-or-later
// Where the single-instance socket of one desktop session lives: one running copy per session,
// so that a second session of the same user (another display, another Wayland socket) gets a
// window of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varnix {

// What the key is made of, as the environment tells it.
struct InstanceSession {
    std::string runtimeDir;     // $XDG_RUNTIME_DIR
    std::string waylandDisplay; // $WAYLAND_DISPLAY
    std::string display;        // $DISPLAY
    std::string tmpDir;         // $TMPDIR
    unsigned uid = 0;

    static InstanceSession fromEnvironment();
};

// The desktop session's name as a file name: the Wayland socket when there is one (an X
// program in a Wayland session belongs to it too), else the X display without its screen
// (":0.1" is display 0), else "nodisplay".
std::string sessionKey(const InstanceSession& session);

// The folder of the socket: $XDG_RUNTIME_DIR, else the user's own folder varnix-UID under
// $TMPDIR (or /tmp).
std::filesystem::path instanceFolder(const InstanceSession& session);

// The socket: instance name and session key in the instance folder.
std::filesystem::path instanceSocketPath(std::string_view instanceName,
                                         const InstanceSession& session);

// Makes the fallback folder when it is missing; true when the folder can be trusted: a real
// folder (no link) that belongs to the user and that nobody else may enter. $XDG_RUNTIME_DIR is
// the session's own and taken as it is.
bool prepareInstanceFolder(const InstanceSession& session);

} // namespace varnix
