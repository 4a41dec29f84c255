// SPDX-License-Identifier: GPL-3.0-or-later
#include "kinds/SharedLightingWriter.h"

#include "common/Diagnostics.h"
#include "kinds/DeviceKind.h"
#include "lighting/LedMode.h"
#include "mouse/MouseImageBuilder.h"
#include "mouse/MouseModelImage.h"

namespace varnix {

// The catalogue is held by reference and must outlive the writer. writeToDevices reads its
// DeviceList at each call.
SharedLightingWriter::SharedLightingWriter(FindDev& catalogue, std::filesystem::path resourceRoot)
    : catalogue_(catalogue), resourceRoot_(std::move(resourceRoot)) {}

// Either observer may be empty; writeToDevices skips an empty one.
void SharedLightingWriter::setObservers(DeviceObserver before, ResultObserver after) {
    before_ = std::move(before);
    after_ = std::move(after);
}

std::optional<PadDeviceValues> SharedLightingWriter::padValues(const SharedLighting& lighting) {
    const std::optional<LedEffect> effect = lighting.deviceEffect();
    if (!effect)
        return std::nullopt;
    PadDeviceValues values;
    values.fill(*effect);
    values.colourIndex = lighting.colourIndex();
    // Only the low bits reach the device; the file's speed may be the smallest int.
    values.speed = static_cast<std::int32_t>(std::int64_t{lighting.speed} - 1);
    return values;
}

MouseConfigModel SharedLightingWriter::mouseModel(const MouseConfigModel& saved,
                                                  const SharedLighting& lighting) {
    // The result starts as a copy of the saved model, and only the lighting fields are
    // overwritten. A mode with no device code falls back to LedModeMute. The colour list is
    // rebuilt from the slots in order, so it ends with exactly as many entries as there are slots.
    MouseConfigModel model = saved;
    const std::optional<int> code = SharedLighting::deviceModeCode(lighting.mode);
    model.curselmode = static_cast<std::uint32_t>(code.value_or(LedModeMute));
    model.brightnessvalue = static_cast<std::uint32_t>(lighting.brightness);
    model.frequencyvalue = static_cast<std::uint32_t>(lighting.speed);
    model.issysmetry = lighting.symmetric;
    model.directionsel = static_cast<std::uint32_t>(lighting.direction);
    model.ledColours.clear();
    for (const ColourSlot& slot : lighting.slots)
        model.ledColours.push_back({slot.enabled, slot.colour});
    return model;
}

Expected<ParameterImage>
SharedLightingWriter::mouseLightingImage(const std::filesystem::path& resourceRoot,
                                         const std::filesystem::path& modelFolder,
                                         const SharedLighting& lighting) {
    // Without a saved mouse model there is no base to lay the lighting over, so the call fails
    // with the load's detail.
    const Expected<MouseConfigModel> saved = MouseModelImage::loadModel(modelFolder);
    if (!saved)
        return Outcome::failure(Status::Failed,
                                "the mouse has no saved configuration: " + saved.outcome().detail);
    // Only the lighting addresses are taken: the macros play no part in them.
    const ParameterImage image =
        MouseModelImage::build(resourceRoot, modelFolder, mouseModel(*saved, lighting), {});
    return MouseImageBuilder::lightingImage(image);
}

Outcome SharedLightingWriter::noDeviceMode(int position) {
    return Outcome::failure(
        Status::Failed,
        formatText("shared lighting mode position %d has no device mode", position));
}

ApplyResult SharedLightingWriter::writeDevice(const DeviceRecord& record,
                                              const SharedLighting& lighting) {
    const DeviceKind* kind = deviceKindOf(record.DevType);
    if (!kind)
        return ApplyResult::failed(Status::Failed,
                                   formatText("device type %d has no lighting", record.DevType));
    // The model is built with its last two members left empty.
    const KindModel model{resourceRoot_, kind->modelFolder(resourceRoot_, record), {}, {}};
    // An empty folder is refused before any writer is created.
    if (model.modelFolder.empty())
        return ApplyResult::failed(Status::Failed, record.DevName + " has no usable model folder");
    // The lighting source is made first and handed to the kind's writer. The writer is then aimed
    // at this record and writes once.
    std::unique_ptr<ApplyWriter> writer =
        kind->writer(catalogue_, kind->sharedLightingImage(catalogue_, model, lighting), model);
    writer->setTarget(record);
    return writer->write({});
}

bool SharedLightingWriter::writeToDevices(const SharedLighting& lighting) {
    bool allWritten = true;
    // An index loop gives the observers each device's position in DeviceList. Devices not
    // connected, or without a write handle, are skipped with no observer call. A failed device
    // does not stop the rest. The result is false when any attempted write did not complete, and
    // true when nothing was attempted.
    for (std::size_t i = 0; i < catalogue_.DeviceList.size(); ++i) {
        const DeviceRecord& record = catalogue_.DeviceList[i];
        if (record.Connected != 1 || !record.WriteHandle)
            continue;
        if (before_)
            before_(i, record);
        const ApplyResult result = writeDevice(record, lighting);
        if (!result.completed()) {
            allWritten = false;
            debugOutput(formatText("shared lighting: device %zu (%s): %s", i,
                                   record.DevName.c_str(), result.detail.c_str()));
        }
        if (after_)
            after_(i, record, result);
    }
    return allWritten;
}

} // namespace varnix
