// SPDX-License-Identifier: GPL-3.0-or-later
// One language file: window title, UI font, control texts, message texts, width fixes.
#pragma once

#include "common/IniFile.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnix {

namespace languagefile {
inline constexpr std::string_view WindowNameSection = "WindowName";
inline constexpr std::string_view WindowNameKey = "WindowName";
inline constexpr std::string_view FontNameSection = "FontName";
inline constexpr std::string_view FontNameKey = "FontName";
inline constexpr std::string_view FontSizeSection = "FontSize";
inline constexpr std::string_view ControlsSection = "Controls";
// Control texts valid on every page, then those of each page and popup.
inline constexpr std::string_view OthersUI = "OthersUI";
inline constexpr std::string_view PublicLedUI = "PublicLedUI";
inline constexpr std::string_view MacroUI = "MacroUI";
inline constexpr std::string_view MouseUI = "MouseUI";
inline constexpr std::string_view KeyboardUI = "KeyboardUI";
inline constexpr std::string_view PadUI = "PadUI";
inline constexpr std::string_view KeyboardPopUI = "KeyboardPopUI";
inline constexpr std::string_view MacroPopUI = "MacroPopUI";
inline constexpr std::array<std::string_view, 8> TextSections{
    OthersUI, PublicLedUI, MacroUI, MouseUI, KeyboardUI, PadUI, KeyboardPopUI, MacroPopUI};
// Message texts of each page.
inline constexpr std::array<std::string_view, 5> MessageSections{"Mouse", "Keyboard", "Macro",
                                                                 "Pad", "PublicLed"};
// Names of the functions of mouse buttons and keyboard keys, by code: "MouseFunc_<decimal>"
// (the long name), "MouseKey_<decimal>" (the name on the button), "KeyFunc_<hex>".
inline constexpr std::string_view KeyFunctionsSection = "KeyFunctions";
inline constexpr std::string_view MouseFunctionPrefix = "MouseFunc_";
inline constexpr std::string_view MouseKeyPrefix = "MouseKey_";
inline constexpr std::string_view KeyFunctionPrefix = "KeyFunc_";
// Section lines are read into a line buffer of this many characters (NUL included):
// a longer line is cut to 199 characters.
inline constexpr std::size_t SectionLineBuffer = 200;
// Kinds of the "Controls" lines.
inline constexpr std::string_view OptionKind = "option";
inline constexpr std::string_view LabelKind = "label";
inline constexpr std::string_view ButtonKind = "button";
inline constexpr std::string_view EditKind = "edit";
} // namespace languagefile

// One "Controls" line: control name = kind , number.
struct ControlsEntry {
    std::string controlName;
    std::string kind;
    int number = 0;
    bool operator==(const ControlsEntry&) const = default;
};

enum class ControlWidthAction {
    Unchanged,  // leave the control as the skin made it
    FixedWidth, // give the control the fixed width `width`
    FitToText,  // resize the control to its text, keeping its left and top
};

struct ControlsAction {
    std::string controlName;
    ControlWidthAction action = ControlWidthAction::Unchanged;
    int width = 0;
    bool operator==(const ControlsAction&) const = default;
};

class LanguageFile {
public:
    std::string windowName;
    std::string fontName;
    std::map<int, int> fontSizes; // UI font number -> size
    std::vector<ControlsEntry> controls;

    // What is wrong with the file as read, one line each: it did not read, a value has the wrong
    // form (a size or width that is no number, a text that is no UTF-8; such a value is left
    // out). Empty for a sound file.
    std::vector<std::string> faults;

    // A missing file gives an empty language: no title, no texts, no font changes, and a fault.
    static LanguageFile read(const std::filesystem::path& file);
    static LanguageFile fromIni(const IniFile& ini);

    // Adds a fault for every section of `reference` this file lacks (a file cut short).
    void checkSections(const LanguageFile& reference);
    // Takes every text this language lacks from `fallback`: the window title and the texts of
    // the text and message sections. Face, sizes, widths and function names stay its own.
    void fillFrom(const LanguageFile& fallback);

    // The text of an id in one text or message section, compared ignoring case.
    std::optional<std::string> text(std::string_view section, std::string_view id) const;
    // A message text: the message sections first, then OthersUI.
    std::optional<std::string> messageText(std::string_view id) const;

    // The texts of the "KeyFunctions" ids that start with `prefix` (ignoring case) followed by
    // a number in `base`, by that number; ids with anything else after the prefix are left out.
    std::map<int, std::string> codeTexts(std::string_view prefix, int base) const;

    // What one "Controls" line asks for: option, button and edit get a fixed width when the
    // number is not 0; a label is fitted to its text for 0, else gets the fixed width; other
    // kinds change nothing.
    static ControlsAction actionFor(const ControlsEntry& entry);
    // The actions of all lines in the order they are applied: options, labels, buttons, edits,
    // each kind in file order; lines of other kinds are left out.
    std::vector<ControlsAction> controlsActions() const;

private:
    // Section name (lower case) -> text id (lower case) -> text; the first line of an id wins.
    std::map<std::string, std::map<std::string, std::string>> texts_;
    // The sections the file has (lower case).
    std::vector<std::string> sections_;
};

} // namespace varnix
