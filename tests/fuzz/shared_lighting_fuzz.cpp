// SPDX-License-Identifier: GPL-3.0-or-later
// The home page's shared lighting PublicLedconfig.json, as the home page reads it and the shared
// lighting write turns it into device effects.
#include "keyboard/KeyboardImageBuilder.h"
#include "kinds/SharedLightingWriter.h"
#include "lighting/SharedLighting.h"
#include "mouse/MouseConfigModel.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzz::freshFolder("shared");
    const fs::path file = folder / "PublicLedconfig.json";
    fuzz::writeFile(file, fuzz::textOf(data, size));
    SharedLighting lighting;
    if (!SharedLighting::load(file, lighting))
        return 0;

    // The effect as each kind of device gets it, and how often it is written again.
    lighting.repeatIntervalMs();
    lighting.colourIndex();
    if (const std::optional<LedEffect> effect = lighting.deviceEffect())
        KeyboardImageBuilder::colourPlanes(*effect, "GRB");
    SharedLightingWriter::mouseModel(MouseConfigModel{}, lighting);
    if (const std::optional<PadDeviceValues> values = SharedLightingWriter::padValues(lighting))
        fuzz::checkDeviceAddresses(PadImageBuilder::build(*values));

    // What the home page saves loads again as the same record.
    const fs::path saved = folder / "saved.json";
    VARNIX_FUZZ_CHECK(SharedLighting::save(saved, lighting).ok());
    SharedLighting again;
    VARNIX_FUZZ_CHECK(SharedLighting::load(saved, again).ok());
    VARNIX_FUZZ_CHECK(again == lighting);
    return 0;
}
