// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's saved lighting Padconfig.json and its exchange file (*.Light.Config, the same document
// with "PadName"), as the pad page and the image builder read it.
#include "device/DeviceRecord.h"
#include "lighting/PadLighting.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

constexpr const char* ModelName = "Tavro_Quenra-Wel1";

// The resource root with one pad model: its feature profile.
const fs::path& resourceRoot() {
    static const fs::path root =
        fuzz::modelRoot("pad", "PadKorv/PadA", {"Config/Setup.ini", "Config/Config.ini"});
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const fs::path model = resourceRoot() / "Model";
    fuzz::writeFile(PadLighting::configPath(model), text);

    PadLighting lighting;
    const bool read = PadLighting::load(model, lighting, nullptr, false).ok();
    if (const Expected<ParameterImage> image = fuzz::savedImage(DevTypePad, resourceRoot(), model))
        fuzz::checkDeviceAddresses(*image);

    // An exchange file is taken only when it reads as a configuration.
    const fs::path exchange = resourceRoot() / "input.Light.Config";
    fuzz::writeFile(exchange, text);
    if (PadLighting::importFrom(model, exchange, ModelName)) {
        PadLighting imported;
        VARNIX_FUZZ_CHECK(PadLighting::load(model, imported, nullptr, false).ok());
    }
    if (!read)
        return 0;

    // What the page saves loads again as the same lighting, with the first eight response pairs,
    // and exports to a file that imports.
    VARNIX_FUZZ_CHECK(PadLighting::save(model, lighting).ok());
    PadLighting again;
    VARNIX_FUZZ_CHECK(PadLighting::load(model, again, nullptr, false).ok());
    if (lighting.response.size() > padfile::MaxResponsePairs)
        lighting.response.resize(padfile::MaxResponsePairs);
    VARNIX_FUZZ_CHECK(again == lighting);
    const fs::path exported = resourceRoot() / "export.Light.Config";
    VARNIX_FUZZ_CHECK(PadLighting::exportTo(model, exported, ModelName).ok());
    VARNIX_FUZZ_CHECK(PadLighting::importFrom(model, exported, ModelName).ok());
    return 0;
}
