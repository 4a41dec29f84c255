// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's autostart entry that starts Varnix hidden in the tray when the user logs in
// (an XDG autostart desktop entry).
#pragma once

#include "common/Outcome.h"

#include <filesystem>
#include <string>

namespace varnix::autostart {

// The entry's file: $XDG_CONFIG_HOME/autostart/varnix.desktop, or ~/.config/autostart/… when
// XDG_CONFIG_HOME is unset, empty or not absolute; empty when neither gives a folder.
std::filesystem::path entryPath();

// The entry's text for the program at `executable` (started with --hidden).
std::string entryText(const std::filesystem::path& executable);

// One argument of an Exec line, quoted where the desktop entry rules ask for it.
std::string execArgument(const std::string& argument);

// Whether the entry exists and the desktop has not been told to skip it ("Hidden=true").
bool enabled(const std::filesystem::path& entry);

// Writes the entry (creating its folder), or removes it; removing an absent entry is done.
Outcome enable(const std::filesystem::path& entry, const std::filesystem::path& executable);
Outcome disable(const std::filesystem::path& entry);

} // namespace varnix::autostart
