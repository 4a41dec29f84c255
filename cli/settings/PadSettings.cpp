// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's settings for show and set: its lighting (light.*), changed through the pad page's
// model and saved to Padconfig.json as the page saves it. A pad has no profiles.
#include "cli/settings/KindSettings.h"
#include "cli/settings/LedPanelSettings.h"
#include "lighting/PadLighting.h"
#include "lighting/PadPageModel.h"

#include <system_error>

namespace varnix::cli {
namespace {

void takeNoProfile(const SettingsScope& scope) {
    if (scope.profile)
        throw UsageError("a pad has no profiles; --profile is not taken");
}

nlohmann::ordered_json showPad(const SettingsScope& scope) {
    takeNoProfile(scope);
    // Read as the page reads it (the brightness lowered to the model's limit), but a pad without
    // a saved file shows its defaults without their being written, as the apply does.
    PadLighting lighting;
    std::uint8_t brightMax = 0;
    if (const Outcome loaded = PadLighting::load(scope.modelFolder, lighting, &brightMax, false);
        !loaded)
        throw UsageError(loaded.detail);
    LedPanelModel panel(*LedPanel::fromPrefix(PadLedPrefix));
    panel.setBrightnessLimit(brightMax);
    panel.show(lighting.effect());
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    showLighting(panel, settings);
    return settings;
}

// The page writes the defaults of a pad that has no file yet when it loads it; a set that ends
// without saving takes that file away again, so that nothing is left behind.
class CreatedFileGuard {
public:
    explicit CreatedFileGuard(std::filesystem::path file) : file_(std::move(file)) {
        std::error_code error;
        existed_ = std::filesystem::exists(file_, error) || error;
    }
    ~CreatedFileGuard() {
        if (!existed_ && !kept_) {
            std::error_code ignored;
            std::filesystem::remove(file_, ignored);
        }
    }
    CreatedFileGuard(const CreatedFileGuard&) = delete;
    CreatedFileGuard& operator=(const CreatedFileGuard&) = delete;
    void keep() { kept_ = true; }

private:
    std::filesystem::path file_;
    bool existed_ = true;
    bool kept_ = false;
};

Outcome setPad(const SettingsScope& scope, const std::vector<Assignment>& changes) {
    takeNoProfile(scope);
    CreatedFileGuard created(PadLighting::configPath(scope.modelFolder));
    PadPageModel page;
    if (const Outcome loaded = page.load(scope.modelFolder, scope.record->DevName); !loaded)
        throw UsageError(loaded.detail);
    if (const Outcome made = setLightingOnly(page.panel(), changes); !made)
        return made;
    const Outcome saved = page.save();
    created.keep();
    return saved;
}

const KindSettingsRegistration registration{"pad", {showPad, setPad}};

} // namespace
} // namespace varnix::cli
