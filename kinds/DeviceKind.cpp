// SPDX-License-Identifier: GPL-3.0-or-later
#include "kinds/DeviceKind.h"

#include "common/WindowMessage.h"
#include "device/KeyboardFeatureProfile.h"
#include "device/KeyboardWriter.h"
#include "device/ModelFolder.h"
#include "device/MouseWriter.h"
#include "device/PadFeatureProfile.h"
#include "device/PadWriter.h"
#include "keyboard/KeyboardApply.h"
#include "keyboard/KeyboardConfig.h"
#include "kinds/SharedLightingWriter.h"
#include "lighting/PadImageBuilder.h"
#include "lighting/PadLighting.h"
#include "macro/MacroStore.h"
#include "mouse/MouseImageBuilder.h"
#include "mouse/MouseModelImage.h"

#include <algorithm>

namespace varnix {
namespace {

// The keyboard plays macros from its own memory, so a macro file that does not load refuses the
// image rather than writing the keys without their macros.
Expected<std::vector<MacroGroup>> savedMacros(const KindModel& model) {
    // The macros come from a store made here over the resource root and dropped on return. A
    // failed load keeps its detail but is always reported as Invalid, whatever status it carried.
    MacroStore store(model.resourceRoot);
    if (const Outcome loaded = store.LoadMacroFile(); !loaded)
        return Outcome::failure(Status::Invalid, loaded.detail);
    return store.groups;
}

// --- mouse ---

ApplyWriter::ImageSource mouseSavedImage(FindDev&, const KindModel& model) {
    // The source captures the model by value, so it can run after the caller's KindModel is gone.
    // Warnings reach `model.warn` only when one is set, and they never stop the image from being
    // returned.
    return [model]() -> Expected<ParameterImage> {
        std::vector<std::string> warnings;
        Expected<ParameterImage> image =
            MouseModelImage::build(model.resourceRoot, model.modelFolder, &warnings);
        if (model.warn)
            for (const std::string& warning : warnings)
                model.warn(warning);
        return image;
    };
}

ApplyWriter::ImageSource mouseSharedLighting(FindDev&, const KindModel& model,
                                             const SharedLighting& lighting) {
    // Both the model and the lighting are copied into the source. A mode without a device effect
    // yields the noDeviceMode failure, and the mouse's files are then never read.
    return [model, lighting]() -> Expected<ParameterImage> {
        if (!lighting.deviceEffect())
            return SharedLightingWriter::noDeviceMode(lighting.mode);
        return SharedLightingWriter::mouseLightingImage(model.resourceRoot, model.modelFolder,
                                                        lighting);
    };
}

std::unique_ptr<ApplyWriter> mouseWriter(FindDev& device, ApplyWriter::ImageSource source,
                                         const KindModel&) {
    return std::make_unique<MouseWriter>(device, std::move(source));
}

// --- keyboard ---

// The saved configuration; one that is there but does not read whole is refused rather than
// written as the model's start settings.
Expected<KeyboardConfig> savedKeyboard(const KindModel& model) {
    KeyboardConfig config;
    config.LoadKeyboardConfig(model.modelFolder);
    if (const std::optional<FileProblem>& problem = config.userFileProblem)
        return problem->permission ? unreadableOutcome(*problem)
                                   : Outcome::failure(Status::Invalid, problem->file.string() +
                                                                           ": " + problem->reason);
    return config;
}

ApplyWriter::ImageSource keyboardSaved(FindDev& device, const KindModel& model,
                                       std::optional<LedEffect> lighting) {
    // The settings a device object carries from one apply to the next start afresh here.
    auto state = std::make_shared<const KeyboardDeviceState>();
    // The device is captured by reference, so the FindDev must outlive the source. Every call
    // reads the configuration and the macros again, so the image follows the files as they are
    // when it runs. The configuration is read first: a refused file stops the call before the
    // macro file is opened.
    return [&device, model, lighting, state]() -> Expected<ParameterImage> {
        Expected<KeyboardConfig> saved = savedKeyboard(model);
        if (!saved)
            return saved.outcome();
        KeyboardConfig config = std::move(*saved);
        // Only the lighting is replaced; the keys and the other settings stay as saved.
        if (lighting)
            config.lighting = *lighting;
        Expected<std::vector<MacroGroup>> macros = savedMacros(model);
        if (!macros)
            return macros.outcome();
        // keyboardImageSource yields a source, and the trailing () runs it at once inside this
        // source.
        return keyboardImageSource(device, std::move(config), std::move(*macros), *state,
                                   model.baseAddress)();
    };
}

ApplyWriter::ImageSource keyboardSavedImage(FindDev& device, const KindModel& model) {
    return keyboardSaved(device, model, std::nullopt);
}

ApplyWriter::ImageSource keyboardSharedLighting(FindDev& device, const KindModel& model,
                                                const SharedLighting& lighting) {
    // A mode with no device effect gets a source that only fails, without reading the keyboard's
    // files. Otherwise the effect overrides the saved lighting.
    const std::optional<LedEffect> effect = lighting.deviceEffect();
    if (!effect)
        return [mode = lighting.mode]() -> Expected<ParameterImage> {
            return SharedLightingWriter::noDeviceMode(mode);
        };
    return keyboardSaved(device, model, *effect);
}

std::unique_ptr<ApplyWriter> keyboardWriter(FindDev& device, ApplyWriter::ImageSource source,
                                            const KindModel& model) {
    // The writer's capacity is read from the model folder's feature profile when the writer is
    // made, not when it writes.
    return std::make_unique<KeyboardWriter>(
        device, std::move(source), KeyboardFeatureProfile::read(model.modelFolder).capacity);
}

// --- pad ---

ApplyWriter::ImageSource padSavedImage(FindDev&, const KindModel& model) {
    return [model]() -> Expected<ParameterImage> {
        // Without a saved file the pad shows and writes its defaults; nothing is saved here.
        PadLighting lighting;
        // A failed load is handed back as the source's outcome, and no image is built.
        if (const Outcome loaded = PadLighting::load(model.modelFolder, lighting, nullptr, false);
            !loaded)
            return loaded;
        return PadImageBuilder::build(PadDeviceValues::fromLighting(lighting));
    };
}

ApplyWriter::ImageSource padSharedLighting(FindDev&, const KindModel& model,
                                           const SharedLighting& lighting) {
    // Only the model folder is captured, since the cap is all this source reads from the model.
    return [lighting, folder = model.modelFolder]() -> Expected<ParameterImage> {
        std::optional<PadDeviceValues> values = SharedLightingWriter::padValues(lighting);
        if (!values)
            return SharedLightingWriter::noDeviceMode(lighting.mode);
        // The pad's own cap holds for the shared effect as for its page.
        values->brightness =
            std::min<std::int32_t>(values->brightness, PadFeatureProfile::read(folder).brightMax);
        return PadImageBuilder::build(*values);
    };
}

std::unique_ptr<ApplyWriter> padWriter(FindDev& device, ApplyWriter::ImageSource source,
                                       const KindModel&) {
    return std::make_unique<PadWriter>(device, std::move(source));
}

} // namespace

// The folder is found from this kind's devType and the record's DevFolder under the resource root.
std::filesystem::path DeviceKind::modelFolder(const std::filesystem::path& resourceRoot,
                                              const DeviceRecord& record) const {
    return modelResourceFolder(resourceRoot, devType, record.DevFolder);
}

const std::vector<DeviceKind>& deviceKinds() {
    // The table is a function-local static built on the first call. Pointers into it from
    // deviceKindOf and deviceKindNamed therefore stay valid for the life of the program. Each
    // entry ties a type code and name to its page, block size, stop function and three factories.
    static const std::vector<DeviceKind> kinds{
        {DevTypeMouse, "mouse", PageCodeMouse, MouseWriter::BlockSize, MouseWriter::stopOf,
         mouseSavedImage, mouseSharedLighting, mouseWriter},
        {DevTypeKeyboard, "keyboard", PageCodeKeyboard, KeyboardWriter::BlockSize,
         KeyboardWriter::stopOf, keyboardSavedImage, keyboardSharedLighting, keyboardWriter},
        {DevTypePad, "pad", PageCodePad, PadWriter::BlockSize, PadWriter::stopOf, padSavedImage,
         padSharedLighting, padWriter},
    };
    return kinds;
}

// A linear search returns the first kind with this type. It returns null for a type not in the
// table, and writeDevice checks for that.
const DeviceKind* deviceKindOf(std::int32_t devType) {
    for (const DeviceKind& kind : deviceKinds())
        if (kind.devType == devType)
            return &kind;
    return nullptr;
}

// The name is matched exactly against "mouse", "keyboard" or "pad". Any other name gives null.
const DeviceKind* deviceKindNamed(std::string_view name) {
    for (const DeviceKind& kind : deviceKinds())
        if (kind.name == name)
            return &kind;
    return nullptr;
}

} // namespace varnix
