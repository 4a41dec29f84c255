// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a mouse's image from its files: feature profile, configuration, macros, shortcuts.
#pragma once

#include "common/Outcome.h"
#include "device/ParameterImage.h"
#include "macro/MacroGroup.h"
#include "mouse/MouseConfigModel.h"
#include "mouse/MouseDeviceValues.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnix {

// The mouse's shortcut macros (function codes 40..49, macro i for code 40 + i), relative to the
// resource root.
inline constexpr const char* MouseShortcutFile = "MouseKorv/ShortCutMac.json";

class MouseModelImage {
public:
    // The saved configuration of a model folder: MouseConfig.json, or the factory file when
    // there is none yet, with the feature profile applied; the reason when neither reads.
    static Expected<MouseConfigModel> loadModel(const std::filesystem::path& modelFolder);

    // The image of a model as an apply writes it, with the macro store and the shortcut list
    // of the resource root; the reason when the model cannot be read.
    static Expected<ParameterImage> build(const std::filesystem::path& resourceRoot,
                                          const std::filesystem::path& modelFolder,
                                          std::vector<std::string>* warnings = nullptr);
    // The same for a model and macros already in memory, as an apply writes it: keys that play
    // shortcuts are not written without them (see shortcutsFor).
    static Expected<ParameterImage> applyImage(const std::filesystem::path& resourceRoot,
                                               const std::filesystem::path& modelFolder,
                                               const MouseConfigModel& model,
                                               const std::vector<MacroGroup>& macros,
                                               std::vector<std::string>* warnings = nullptr);
    // The same without that check, for the parts of an image that do not hold the keys (the
    // lighting addresses).
    static ParameterImage build(const std::filesystem::path& resourceRoot,
                                const std::filesystem::path& modelFolder,
                                const MouseConfigModel& model,
                                const std::vector<MacroGroup>& macros,
                                std::vector<std::string>* warnings = nullptr);

    // The shortcut list of the resource root for the keys of `values`. A key that plays a
    // shortcut the list lacks would do nothing on the device: when the list does not read
    // (missing, not JSON, no macros) that refuses the image, naming the file and the codes; when
    // it reads but has no macro for a code, `warnings` names the code.
    static Expected<std::vector<MacroRecord>>
    shortcutsFor(const std::filesystem::path& resourceRoot, const MouseDeviceValues& values,
                 std::vector<std::string>* warnings);
};

} // namespace varnix
