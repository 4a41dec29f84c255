// SPDX-License-Identifier: GPL-3.0-or-later
// The languages of the user interface: settings-menu item names and their language files.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace varnix {

struct LanguageEntry {
    int index;
    std::string_view menuItem; // name of the settings-menu item
    std::string_view file;     // file name inside LanguageTable::Folder
};

class LanguageTable {
public:
    static constexpr int Count = 23;
    static constexpr int EnglishIndex = 1;
    // Folder of the language files, as a resource name.
    static constexpr std::string_view Folder = "res/Language/";

    static const std::array<LanguageEntry, Count>& entries();
    // The file of a language index; any index outside the table gives the English file.
    static std::string_view fileName(int index);
    // Whether the language of an index is written right to left (its windows are mirrored).
    static bool rightToLeft(int index);
    // The index of a menu item name, compared ignoring case; nothing for an unknown name.
    static std::optional<int> indexForMenuItem(std::string_view menuItem);

    // The language of a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh_TW@x", "sv"); nothing for
    // "C", "POSIX" or a language without a file.
    static std::optional<int> indexForLocale(std::string_view locale);
    // The desktop's language for the user interface, looked up with `environment` (getenv): the
    // first of LANGUAGE's list that has a file, then LC_ALL, LC_MESSAGES or LANG, whichever is
    // set first. LANGUAGE counts only when the locale is not "C" or "POSIX", as gettext has it.
    using Environment = std::function<const char*(const char*)>;
    static std::optional<int> desktopIndex(const Environment& environment);
};

} // namespace varnix
