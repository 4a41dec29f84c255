// SPDX-License-Identifier: GPL-3.0-or-later
// Which of a mouse's DPI-stage and profile reports count: those of a key whose function in the
// configuration's current profile switches DPI stages or profiles.
#pragma once

#include "common/WindowMessage.h"
#include "mouse/MouseConfigModel.h"

namespace varnix {

// Function codes of the keys that switch the DPI stage, and the range of profile switches.
inline constexpr int DpiSwitchCodes[] = {6, 11, 12};
inline constexpr int FirstProfileSwitchCode = 22;
inline constexpr int LastProfileSwitchCode = 26;

// Whether the reporting key, in the configuration's current profile, switches DPI stages (and
// the stage is one of the configuration's levels) or profiles (and the profile is one of the
// four): only then is a report stored.
bool switchesDpiStage(const MouseConfigModel& model, const MouseReport& report);
bool switchesProfile(const MouseConfigModel& model, const MouseReport& report);

} // namespace varnix
