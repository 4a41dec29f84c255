// SPDX-License-Identifier: GPL-3.0-or-later
// The INI files that describe a model: a mouse's DeviceFeature.ini, a keyboard's Config.ini and
// KBconfig.ini (key matrix), a pad's Setup.ini. One input is all four files of one model folder,
// read by their readers and then by the image builders of the three device kinds.
#include "device/DeviceRecord.h"
#include "device/KeyboardFeatureProfile.h"
#include "device/LightingFeature.h"
#include "device/MouseFeatureProfile.h"
#include "device/PadFeatureProfile.h"
#include "keyboard/KeyboardConfig.h"
#include "keyboard/KeyboardFiles.h"
#include "lighting/PadLighting.h"
#include "mouse/MouseConfigFile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

// The resource root: the model folder below it holds the four INI files and the shipped mouse
// configuration (the mouse image needs one).
const fs::path& resourceRoot() {
    static const fs::path root =
        fuzz::modelRoot("feature", "MouseKorv/MouseA", {"Config/MouseConfig.json"});
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const fs::path model = resourceRoot() / "Model";
    for (const std::string_view file : {mousefeature::File, keyboardfeature::File, padfeature::File,
                                        std::string_view(kbfiles::LayoutIni)})
        fuzz::writeFile(model / file, text);

    const MouseFeatureProfile mouse = MouseFeatureProfile::read(model);
    std::map<int, int> keyMap;
    mouse.rebuildKeyMap(keyMap);
    std::map<int, int> eventKeyMap;
    // The device event threads read only part of the file; they must agree with the page.
    VARNIX_FUZZ_CHECK(readMouseLongHoldAndKeyMap(model, eventKeyMap) == mouse.longHoldSwitch());
    VARNIX_FUZZ_CHECK(eventKeyMap == keyMap);

    const int previousCapacity = 1023;
    const KeyboardFeatureProfile keyboard = KeyboardFeatureProfile::read(model, previousCapacity);
    VARNIX_FUZZ_CHECK(keyboard.capacity == previousCapacity ||
                      (keyboard.capacity >= 511 && keyboard.capacity <= 16383));
    for (const std::int32_t type : {DevTypeMouse, DevTypeKeyboard, DevTypePad})
        LightingFeature::read(type, model);

    // A pad never shines brighter than its model allows.
    PadLighting lighting;
    std::uint8_t brightMax = 0;
    PadLighting::load(model, lighting, &brightMax, false);
    VARNIX_FUZZ_CHECK(brightMax == PadFeatureProfile::read(model).brightMax);
    VARNIX_FUZZ_CHECK(lighting.brightness <= brightMax);

    KeyboardConfig config;
    config.LoadKeyboardConfig(model);

    for (const std::int32_t type : {DevTypeMouse, DevTypeKeyboard, DevTypePad})
        if (const Expected<ParameterImage> image = fuzz::savedImage(type, resourceRoot(), model))
            fuzz::checkDeviceAddresses(*image);
    return 0;
}
