// SPDX-License-Identifier: GPL-3.0-or-later
// A keyboard's saved configuration KBconfig.json and its exchange file (*.KB.Config, the same
// document with "KBName"), read into the model of a shipped keyboard and built into its image.
#include "device/DeviceRecord.h"
#include "keyboard/KeyboardConfig.h"
#include "keyboard/KeyboardFiles.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

constexpr const char* ModelName = "Tavro_Quenra-Sel1";

// The resource root with one keyboard model: its key matrix, feature profile and extra keys.
const fs::path& resourceRoot() {
    static const fs::path root =
        fuzz::modelRoot("keyboard", "KeyboardKorv/KeyboardA",
                        {kbfiles::LayoutIni, kbfiles::ExtKeysJson, "Config/Config.ini"});
    return root;
}

KeyboardConfig loaded(const fs::path& model) {
    KeyboardConfig config;
    config.LoadKeyboardConfig(model);
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    const fs::path model = resourceRoot() / "Model";
    fuzz::writeFile(model / kbfiles::UserJson, text);
    KeyboardConfig config = loaded(model);
    if (const Expected<ParameterImage> image =
            fuzz::savedImage(DevTypeKeyboard, resourceRoot(), model))
        fuzz::checkDeviceAddresses(*image);

    // An exchange file is taken only when all of it reads: the next load then has no errors.
    const fs::path exchange = resourceRoot() / "input.KB.Config";
    fuzz::writeFile(exchange, text);
    if (config.ImportKeyboardConfig(model, ModelName, exchange))
        VARNIX_FUZZ_CHECK(loaded(model).loadErrors.empty());

    // What the page saves loads again as the same model. (The saved file holds every key of the
    // model; its parse is most of the time of one input.)
    if (!config.SaveKeyboardConfig(model))
        return 0;
    const KeyboardConfig again = loaded(model);
    VARNIX_FUZZ_CHECK(again.loadErrors.empty());
    VARNIX_FUZZ_CHECK(again.keys == config.keys);
    VARNIX_FUZZ_CHECK(again.otherKeys == config.otherKeys);
    VARNIX_FUZZ_CHECK(again.version == config.version);
    VARNIX_FUZZ_CHECK(again.currentProfile == config.currentProfile);
    VARNIX_FUZZ_CHECK(again.lighting == config.lighting);
    return 0;
}
