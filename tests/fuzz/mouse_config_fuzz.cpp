// SPDX-License-Identifier: GPL-3.0-or-later
// A mouse's saved configuration MouseConfig.json and its exchange file (*.Mouse.Config, the same
// document with "MouseName"), as the mouse page, the device events and the image builder read it.
#include "device/DeviceRecord.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseDeviceEvents.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

constexpr const char* ModelName = "Tavro_Quenra-Rum1";

// The resource root with one mouse model: its feature profile.
const fs::path& resourceRoot() {
    static const fs::path root =
        fuzz::modelRoot("mouse", "MouseKorv/MouseA", {"Config/DeviceFeature.ini"});
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const fs::path model = resourceRoot() / "Model";
    const fs::path file = MouseConfigFile::configPath(model);
    fuzz::writeFile(file, text);

    MouseConfigModel config;
    const bool read = MouseConfigFile::load(file, config).ok();
    if (const Expected<ParameterImage> image =
            fuzz::savedImage(DevTypeMouse, resourceRoot(), model))
        fuzz::checkDeviceAddresses(*image);
    // The device's reports land in the saved file; each is what a reload finds.
    for (const MouseReport report : {MouseReport{3, 0}, MouseReport{1, 11}, MouseReport{2, 255}}) {
        fuzz::writeFile(file, text);
        fuzz::checkMouseReport(model, true, dpiStageParam(report.button, report.value));
        fuzz::writeFile(file, text);
        fuzz::checkMouseReport(model, false, profileParam(report.button, report.value));
    }

    // An exchange file is taken only when it reads as a configuration.
    fuzz::writeFile(file, text);
    const fs::path exchange = resourceRoot() / "input.Mouse.Config";
    fuzz::writeFile(exchange, text);
    if (MouseConfigFile::importFrom(model, exchange, ModelName)) {
        MouseConfigModel imported;
        VARNIX_FUZZ_CHECK(MouseConfigFile::load(file, imported).ok());
    }
    if (!read)
        return 0;

    // What the page saves loads again as the same model, and exports to a file that imports.
    VARNIX_FUZZ_CHECK(MouseConfigFile::save(file, config).ok());
    MouseConfigModel again;
    VARNIX_FUZZ_CHECK(MouseConfigFile::load(file, again).ok());
    VARNIX_FUZZ_CHECK(again == config);
    const fs::path exported = resourceRoot() / "export.Mouse.Config";
    VARNIX_FUZZ_CHECK(MouseConfigFile::exportTo(model, exported, ModelName).ok());
    VARNIX_FUZZ_CHECK(MouseConfigFile::importFrom(model, exported, ModelName).ok());
    return 0;
}
