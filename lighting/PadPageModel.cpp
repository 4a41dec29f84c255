// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/PadPageModel.h"

#include "common/FileNames.h"

namespace varnix {

// The panel is built from the pad prefix and shows the default lighting and response pairs until
// load() is called.
PadPageModel::PadPageModel() : panel_(*LedPanel::fromPrefix(PadLedPrefix)) {
    panel_.show(PadLighting::defaults().effect());
    response_ = PadLighting::defaults().response;
}

Outcome PadPageModel::load(const std::filesystem::path& modelFolder, std::string padName,
                           bool writeMissing) {
    folder_ = modelFolder;
    padName_ = std::move(padName);
    writeMissing_ = writeMissing;
    return reload();
}

Outcome PadPageModel::reload() {
    PadLighting lighting;
    // 7 is only the starting value; PadLighting::load sets maximum on every path.
    std::uint8_t maximum = 7;
    const Outcome loaded = PadLighting::load(folder_, lighting, &maximum, writeMissing_);
    // The model's cap holds even when the file does not read: the lighting shown stays under it.
    brightMax_ = maximum;
    panel_.setBrightnessLimit(brightMax_);
    if (!loaded) {
        // A failed read keeps the effect on show but shows it again under the new brightness
        // limit; response_ and saved_ keep their old values.
        panel_.show(panel_.effect());
        return loaded.shown(messagekey::Tip, padpage::JsonWarn);
    }
    panel_.show(lighting.effect());
    response_ = lighting.response;
    // saved_ is the lighting as read, taken back through the panel so that it matches what
    // lighting() returns under the limit.
    saved_ = this->lighting();
    return loaded;
}

PadLighting PadPageModel::lighting() const {
    PadLighting lighting;
    lighting.setEffect(panel_.effect());
    lighting.response = response_;
    return lighting;
}

Outcome PadPageModel::save() {
    const PadLighting shown = lighting();
    Outcome saved = PadLighting::save(folder_, shown);
    if (saved)
        saved_ = shown;
    return saved;
}

ParameterImage PadPageModel::image() {
    // fill runs on the member device_ each time; the mask reset inside fill keeps bits from a
    // previous image out.
    device_.fill(panel_.effect());
    return PadImageBuilder::build(device_);
}

Outcome PadPageModel::importFrom(const std::filesystem::path& source) {
    Outcome imported = PadLighting::importFrom(folder_, source, padName_);
    if (!imported)
        return imported.hasMessage() ? imported
                                     : imported.shown(messagekey::Error, messagekey::ImportErr);
    // After a successful import the copied file is read like any load, so the panel shows the
    // imported lighting.
    return reload();
}

Outcome PadPageModel::exportTo(const std::filesystem::path& target,
                               std::filesystem::path* written) const {
    std::filesystem::path file = target;
    file.replace_filename(withExchangeExtension(file.filename().string(),
                                                padfile::ExchangeExtension, ExchangeSuffix));
    // written receives the path with the exchange extension before the export runs, so it is set
    // even when the export fails.
    if (written)
        *written = file;
    const Outcome exported = PadLighting::exportTo(folder_, file, padName_);
    if (!exported)
        return exported.shown(messagekey::Error, padpage::ExportErr);
    return exported;
}

Outcome PadPageModel::reset() {
    if (const Outcome copied = PadLighting::reset(folder_); !copied)
        return copied.shown(messagekey::Error, padpage::JsonWarn);
    return reload();
}

} // namespace varnix
