// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseModelImage.h"

#include "device/MouseFeatureProfile.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MouseImageBuilder.h"

#include <set>
#include <system_error>

namespace varnix {
namespace {

namespace md = mousedevice;

// The shortcut codes the keys play, ascending: slots whose type plays a macro with a code of the
// shortcut range (the macro area takes them from the shortcut list).
std::set<int> shortcutCodesPlayed(const MouseDeviceValues& values) {
    // Walks every profile and slot of values.slots, reading keyTypes with the same indices.
    std::set<int> codes;
    for (std::size_t p = 0; p < values.slots.size(); ++p)
        for (std::size_t s = 0; s < values.slots[p].size(); ++s) {
            const std::uint8_t type = values.keyTypes[p][s].type;
            const int code = values.slots[p][s].code;
            // Both macro key types count, with the code range inclusive at both ends; the set
            // removes duplicates and sorts.
            if ((type == md::TypeMacro || type == md::TypeMacroWhileHeld) &&
                code >= md::FirstShortcutCode && code <= md::LastShortcutCode)
                codes.insert(code);
        }
    return codes;
}

// For example, {41, 45} gives "41, 45", and an empty list gives "".
std::string codeList(const std::vector<int>& codes) {
    std::string text;
    for (const int code : codes)
        text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}

} // namespace

Expected<MouseConfigModel> MouseModelImage::loadModel(const std::filesystem::path& modelFolder) {
    MouseConfigModel model;
    // Only a Missing configuration falls back to the reset file; any other failure is returned
    // without trying it.
    Outcome outcome = MouseConfigFile::load(MouseConfigFile::configPath(modelFolder), model);
    if (outcome.status == Status::Missing)
        outcome = MouseConfigFile::load(MouseConfigFile::resetPath(modelFolder), model);
    if (!outcome.ok())
        return outcome;
    // The feature profile is applied only after one of the two files loaded.
    model.applyFeatureProfile(MouseFeatureProfile::read(modelFolder));
    return model;
}

Expected<std::vector<MacroRecord>>
MouseModelImage::shortcutsFor(const std::filesystem::path& resourceRoot,
                              const MouseDeviceValues& values, std::vector<std::string>* warnings) {
    const std::filesystem::path file = resourceRoot / MouseShortcutFile;
    std::vector<MacroRecord> shortcuts = MacroStore::ReadMacroList(file);
    std::vector<int> lacking;
    // Code c needs macro c - FirstShortcutCode. With three macros, FirstShortcutCode + 2 is
    // covered and FirstShortcutCode + 3 is lacking.
    for (const int code : shortcutCodesPlayed(values))
        if (std::size_t(code - md::FirstShortcutCode) >= shortcuts.size())
            lacking.push_back(code);
    // When no key needs a missing macro, even an empty list is accepted.
    if (lacking.empty())
        return shortcuts;
    // An empty list with lacking codes refuses the image. The non-throwing exists decides between
    // Invalid (the file exists) and Missing; an error while checking counts as not present.
    if (shortcuts.empty()) {
        std::error_code error;
        const bool present = std::filesystem::exists(file, error);
        return Outcome::failure(
            present ? Status::Invalid : Status::Missing,
            "the shortcut list " + file.string() + (present ? " does not read" : " is missing") +
                "; keys with the shortcut functions " + codeList(lacking) + " would do nothing");
    }
    // A list that reads but is too short still lets the image be built; the caller only gets a
    // warning.
    if (warnings)
        warnings->push_back("the shortcut list " + file.string() + " has no macro for the codes " +
                            codeList(lacking) + "; keys with them do nothing");
    return shortcuts;
}

Expected<ParameterImage> MouseModelImage::applyImage(const std::filesystem::path& resourceRoot,
                                                     const std::filesystem::path& modelFolder,
                                                     const MouseConfigModel& model,
                                                     const std::vector<MacroGroup>& macros,
                                                     std::vector<std::string>* warnings) {
    const MouseDeviceValues values = MouseDeviceValues::fromModel(model, macros);
    // These go to a separate vector because MouseImageBuilder::build overwrites *warnings. They
    // are put at the front afterwards, so they come before the macro area's warnings.
    std::vector<std::string> found;
    const Expected<std::vector<MacroRecord>> shortcuts = shortcutsFor(resourceRoot, values, &found);
    // The shortcut check's Outcome is returned as is, and no image is built.
    if (!shortcuts)
        return shortcuts.outcome();
    const MouseFeatureProfile feature = MouseFeatureProfile::read(modelFolder);
    // The same feature profile decides whether the extended layout is used.
    const MouseImageInput input{values, feature, MouseImageBuilder::extendedLayout(feature), macros,
                                *shortcuts};
    ParameterImage image = MouseImageBuilder::build(input, warnings);
    if (warnings)
        warnings->insert(warnings->begin(), found.begin(), found.end());
    return image;
}

ParameterImage MouseModelImage::build(const std::filesystem::path& resourceRoot,
                                      const std::filesystem::path& modelFolder,
                                      const MouseConfigModel& model,
                                      const std::vector<MacroGroup>& macros,
                                      std::vector<std::string>* warnings) {
    // There is no check of played codes here: an unreadable list simply passes an empty vector to
    // the builder.
    const std::vector<MacroRecord> shortcuts =
        MacroStore::ReadMacroList(resourceRoot / MouseShortcutFile);
    const MouseFeatureProfile feature = MouseFeatureProfile::read(modelFolder);
    const MouseDeviceValues values = MouseDeviceValues::fromModel(model, macros);
    const MouseImageInput input{values, feature, MouseImageBuilder::extendedLayout(feature), macros,
                                shortcuts};
    return MouseImageBuilder::build(input, warnings);
}

Expected<ParameterImage> MouseModelImage::build(const std::filesystem::path& resourceRoot,
                                                const std::filesystem::path& modelFolder,
                                                std::vector<std::string>* warnings) {
    const Expected<MouseConfigModel> model = loadModel(modelFolder);
    // A model that fails to load returns its Outcome before the macro file is read.
    if (!model)
        return model.outcome();
    // Keys that play macros are not written without them: a macro file that does not read
    // refuses the image.
    MacroStore store(resourceRoot);
    // A macro file failure is returned as is; on success, the store's groups feed applyImage.
    if (const Outcome macros = store.LoadMacroFile(); !macros)
        return macros;
    return applyImage(resourceRoot, modelFolder, *model, store.groups, warnings);
}

} // namespace varnix
