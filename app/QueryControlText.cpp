// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QueryControlText.h"

#include "device/DeviceRecord.h"

namespace varnix {

// The page checks come before the device type, so pages 0 and 1 ignore it. Every other
// non-negative page is sorted by device type, and any type that is neither mouse nor keyboard
// gives PadUI.
std::string_view pageTextSection(int selectedMainPage, std::int32_t selectedDeviceType) {
    using namespace languagefile;
    if (selectedMainPage < 0)
        return {};
    if (selectedMainPage == PublicLedMainPage)
        return PublicLedUI;
    if (selectedMainPage == MacroMainPage)
        return MacroUI;
    if (selectedDeviceType == DevTypeMouse)
        return MouseUI;
    if (selectedDeviceType == DevTypeKeyboard)
        return KeyboardUI;
    return PadUI;
}

std::optional<std::string> QueryControlText(const LanguageFile& language, std::string_view textId,
                                            int selectedMainPage, std::int32_t selectedDeviceType) {
    // An id found in OthersUI hides the same id in the page's section.
    if (auto text = language.text(languagefile::OthersUI, textId))
        return text;
    const std::string_view section = pageTextSection(selectedMainPage, selectedDeviceType);
    if (section.empty())
        return std::nullopt;
    return language.text(section, textId);
}

std::optional<std::string> QuerySpokenText(const LanguageFile& language, std::string_view textId) {
    // Sections are tried in TextSections order and the first section holding the id wins.
    for (std::string_view section : languagefile::TextSections)
        if (auto text = language.text(section, textId))
            return text;
    return std::nullopt;
}

} // namespace varnix
