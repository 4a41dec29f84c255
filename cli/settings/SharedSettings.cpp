// SPDX-License-Identifier: GPL-3.0-or-later
// The shared lighting's settings for show and set: the one effect for every device (light.*
// without colour type and symmetry, eight modes), changed through the home page's model and
// saved to PublicLedconfig.json as the page saves it. Before the first save the factory file is
// what is shown and changed.
#include "cli/HeldFiles.h"
#include "cli/settings/KindSettings.h"
#include "cli/settings/LedPanelSettings.h"
#include "lighting/HomePageModel.h"
#include "workspace/Workspace.h"

namespace varnix::cli {
namespace {

HomePageModel& loadShared(const SettingsScope& scope) {
    if (scope.profile)
        throw UsageError("the shared lighting has no profiles; --profile is not taken");
    Outcome loaded = Outcome::done();
    HomePageModel& page = scope.context.workspace().sharedLighting(&loaded);
    refuseHeldFile(page.heldFile(), "varnixctl reset shared");
    if (!loaded)
        throw std::runtime_error(loaded.detail);
    return page;
}

nlohmann::ordered_json showShared(const SettingsScope& scope) {
    HomePageModel& page = loadShared(scope);
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    showLighting(page.panel(), settings);
    return settings;
}

Outcome setShared(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    HomePageModel& page = loadShared(scope);
    if (const Outcome made = setLightingOnly(page.panel(), changes); !made)
        return made;
    return page.save();
}

const KindSettingsRegistration registration{"shared", {showShared, setShared}};

} // namespace
} // namespace varnix::cli
