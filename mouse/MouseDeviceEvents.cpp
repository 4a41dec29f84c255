// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseDeviceEvents.h"

#include "common/Diagnostics.h"
#include "mouse/MouseConfigFile.h"

#include <algorithm>

namespace varnix {
namespace {

int currentCode(const MouseConfigModel& model, const MouseReport& report) {
    const MouseKeyBinding* binding =
        model.binding(static_cast<int>(model.curporfile & 3), report.button);
    return binding ? binding->code : -1;
}

// Reloads the model, asks `accepts` whether the report qualifies, lets `store` change the model
// and saves it.
template <typename Accepts, typename Store>
std::optional<MouseConfigModel> storeFromDevice(const std::filesystem::path& modelFolder,
                                                const MouseReport& report, Accepts accepts,
                                                Store store) {
    const std::filesystem::path file = MouseConfigFile::configPath(modelFolder);
    MouseConfigModel model;
    if (!MouseConfigFile::load(file, model).ok())
        return std::nullopt;
    if (!accepts(model, report))
        return std::nullopt;
    store(model);
    if (const Outcome saved = MouseConfigFile::save(file, model); !saved.ok()) {
        debugOutput("cannot save " + file.string() + ": " + saved.detail + "\n");
        return std::nullopt;
    }
    return model;
}

} // namespace

bool switchesDpiStage(const MouseConfigModel& model, const MouseReport& report) {
    const int code = currentCode(model, report);
    // A stage past the levels would be stored as a current level the page cannot show.
    return std::find(std::begin(DpiSwitchCodes), std::end(DpiSwitchCodes), code) !=
               std::end(DpiSwitchCodes) &&
           report.value >= 0 && report.value < mousemodel::DpiLevelCount;
}

bool switchesProfile(const MouseConfigModel& model, const MouseReport& report) {
    const int code = currentCode(model, report);
    return code >= FirstProfileSwitchCode && code <= LastProfileSwitchCode;
}

std::optional<MouseConfigModel> StoreDpiStageFromDevice(const std::filesystem::path& modelFolder,
                                                        const MouseReport& report) {
    return storeFromDevice(modelFolder, report, switchesDpiStage, [&](MouseConfigModel& model) {
        model.cruseldpi = static_cast<std::uint32_t>(report.value);
    });
}

std::optional<MouseConfigModel> StoreProfileFromDevice(const std::filesystem::path& modelFolder,
                                                       const MouseReport& report) {
    return storeFromDevice(modelFolder, report, switchesProfile, [&](MouseConfigModel& model) {
        model.curporfile = static_cast<std::uint32_t>(report.value);
    });
}

} // namespace varnix
