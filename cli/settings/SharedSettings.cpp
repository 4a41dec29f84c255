// SPDX-License-Identifier: GPL-3.0-or-later
// The shared lighting's settings for show and set: the one effect for every device (light.*
// without colour type and symmetry, eight modes), changed through the home page's model and
// saved to PublicLedconfig.json as the page saves it. Before the first save the factory file is
// what is shown and changed.
#include "cli/settings/KindSettings.h"
#include "cli/settings/LedPanelSettings.h"
#include "lighting/HomePageModel.h"

namespace varnix::cli {
namespace {

void loadShared(const SettingsScope& scope, HomePageModel& page) {
    if (scope.profile)
        throw UsageError("the shared lighting has no profiles; --profile is not taken");
    if (const Outcome loaded = page.load(scope.resourceRoot); !loaded)
        throw UsageError(loaded.detail);
}

nlohmann::ordered_json showShared(const SettingsScope& scope) {
    HomePageModel page;
    loadShared(scope, page);
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    showLighting(page.panel(), settings);
    return settings;
}

Outcome setShared(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    HomePageModel page;
    loadShared(scope, page);
    if (const Outcome made = setLightingOnly(page.panel(), changes); !made)
        return made;
    return page.save();
}

const KindSettingsRegistration registration{"shared", {showShared, setShared}};

} // namespace
} // namespace varnix::cli
