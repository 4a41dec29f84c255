// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's settings for show and set: its lighting (light.*), changed through the pad page's
// model and saved to Padconfig.json as the page saves it. A pad has no profiles.
#include "cli/HeldFiles.h"
#include "cli/settings/KindSettings.h"
#include "cli/settings/LedPanelSettings.h"
#include "lighting/PadPageModel.h"
#include "workspace/Workspace.h"

namespace varnix::cli {
namespace {

void takeNoProfile(const SettingsScope& scope) {
    if (scope.profile)
        throw UsageError("a pad has no profiles; --profile is not taken");
}

// The model folder's document; a pad without a saved file shows its defaults, which only a save
// writes.
PadPageModel& loadPage(const SettingsScope& scope) {
    Outcome loaded = Outcome::done();
    PadPageModel& page =
        scope.context.workspace().pad(scope.modelFolder, scope.record->DevName, &loaded);
    refuseHeldFile(page.heldFile(), resetCommandFor("pad", scope.deviceIndex));
    if (!loaded)
        throw std::runtime_error(loaded.detail);
    return page;
}

nlohmann::ordered_json showPad(const SettingsScope& scope) {
    takeNoProfile(scope);
    PadPageModel& page = loadPage(scope);
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    showLighting(page.panel(), settings);
    return settings;
}

Outcome setPad(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    takeNoProfile(scope);
    PadPageModel& page = loadPage(scope);
    if (const Outcome made = setLightingOnly(page.panel(), changes); !made)
        return made;
    return page.save();
}

const KindSettingsRegistration registration{"pad", {showPad, setPad}};

} // namespace
} // namespace varnix::cli
