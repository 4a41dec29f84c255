// SPDX-License-Identifier: GPL-3.0-or-later
// A keyboard model's extra keys ExtKeys.json, read into the model of a shipped keyboard and
// built into its image.
#include "device/DeviceRecord.h"
#include "keyboard/KeyboardConfig.h"
#include "keyboard/KeyboardFiles.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

// The resource root with one keyboard model: key matrix and feature profile, no saved file.
const fs::path& resourceRoot() {
    static const fs::path root = fuzz::modelRoot("extkeys", "KeyboardKorv/KeyboardA",
                                                 {kbfiles::LayoutIni, "Config/Config.ini"});
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path model = resourceRoot() / "Model";
    fuzz::writeFile(model / kbfiles::ExtKeysJson, fuzz::textOf(data, size));
    KeyboardConfig config;
    config.LoadKeyboardConfig(model);
    // Every extra key is a key of every profile, its number the factory code.
    for (const auto& [name, extKey] : config.extKeys)
        for (const BindingMap& profile : config.keys) {
            const auto binding = profile.find(name);
            VARNIX_FUZZ_CHECK(binding != profile.end());
            VARNIX_FUZZ_CHECK(binding->second.defaultCode == extKey.number);
        }
    if (const Expected<ParameterImage> image =
            fuzz::savedImage(DevTypeKeyboard, resourceRoot(), model))
        fuzz::checkDeviceAddresses(*image);
    return 0;
}
