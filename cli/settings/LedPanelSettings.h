// SPDX-License-Identifier: GPL-3.0-or-later
// The lighting settings every lit kind has, under "light.", made through the page's panel model:
//   light.mode         a mode's name (Breathing, Constant, ...; the shared panel has eight)
//   light.colourtype   single or cycle (not on the shared panel)
//   light.colourN      slot N's colour as RRGGBB, N from 1 to 7
//   light.colourN.enabled  on or off; the last enabled slot stays on
//   light.slot         the slot a single colour comes from, 1 to 7 (an enabled one)
//   light.brightness   1 to 7, at most the device's limit where it has one
//   light.speed        1 to 5
//   light.direction    backward, positive, twoway or cover
//   light.symmetric    on or off (not on the shared panel)
// Names of modes and choices are taken in any case. A value exactly as show prints it for the
// current record changes nothing, so what show prints is always taken back, even a value a file
// holds that the panel could not set (a slot of 0 for no selection, a brightness of 9).
#pragma once

#include "cli/settings/KindSettings.h"
#include "lighting/LedPanelModel.h"

namespace varnix::cli {

// Appends the panel's settings to `settings`, in an order that lets set take them back over
// another record: the mode and colour type (which reset the direction) before the direction, the
// slots' enables before the single-colour slot. (Over a record whose enabled slots are none of
// the saved ones, the last one still stays on: set refuses that.)
void showLighting(const LedPanelModel& panel, nlohmann::ordered_json& settings);

// Makes one change when it names a lighting setting: nothing when it does not (the caller tries
// its own names), else the outcome (Status::Refused with the rule for a refused change). Throws
// UsageError for a value of the wrong form.
std::optional<Outcome> setLighting(LedPanelModel& panel, const Assignment& change);

// Makes every change as a lighting change, for a kind whose settings are its lighting only:
// the first refusal ends it (and is returned); a name that is not a lighting setting is a
// UsageError.
Outcome setLightingOnly(LedPanelModel& panel, const std::vector<Assignment>& changes);

} // namespace varnix::cli
