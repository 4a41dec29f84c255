// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LanguageTable.h"

#include <algorithm>

namespace varnix {

// Each row's index equals its position, so fileName can look up a row by the index directly.
const std::array<LanguageEntry, LanguageTable::Count>& LanguageTable::entries() {
    static constexpr std::array<LanguageEntry, Count> table{{
        {0, "lan_cn", "lan_cn.ini"},      {1, "lan_en", "lan_en.ini"},
        {2, "lan_fr", "lan_fr.ini"},      {3, "lan_bili", "lan_bili.ini"},
        {4, "lan_de", "lan_de.ini"},      {5, "lan_sp", "lan_sp.ini"},
        {6, "lan_it", "lan_it.ini"},      {7, "lan_ru", "lan_ru.ini"},
        {8, "lan_tu", "lan_tu.ini"},      {9, "lan_po", "lan_po.ini"},
        {10, "lan_th", "lan_th.ini"},     {11, "lan_kr", "lan_kr.ini"},
        {12, "lan_jp", "lan_jp.ini"},     {13, "lan_ar", "lan_ar.ini"},
        {14, "lan_pl", "lan_pl.ini"},     {15, "lan_cz", "lan_cz.ini"},
        {16, "lan_se", "lan_se.ini"},     {17, "lan_nl", "lan_nl.ini"},
        {18, "lan_pobr", "lan_pobr.ini"}, {19, "lan_cntw", "lan_cntw.ini"},
        {20, "lan_nlbe", "lan_nlbe.ini"}, {21, "lan_da", "lan_da.ini"},
        {22, "lan_sl", "lan_sl.ini"},
    }};
    return table;
}

// fileName turns any index outside the table into the English file, so such an index is never
// right to left.
bool LanguageTable::rightToLeft(int index) {
    // Arabic is the one right-to-left language shipped; any index outside the table is English.
    return fileName(index) == "lan_ar.ini";
}

std::string_view LanguageTable::fileName(int index) {
    // Out-of-range indexes fall back to English: -1 and 23 both give "lan_en.ini".
    if (index < 0 || index >= Count)
        index = EnglishIndex;
    return entries()[static_cast<std::size_t>(index)].file;
}

std::optional<int> LanguageTable::indexForMenuItem(std::string_view menuItem) {
    // Only ASCII letters are folded to lower case; every other byte must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (const LanguageEntry& entry : entries()) {
        // The lengths are compared first because the three-iterator std::equal reads as many entry
        // characters as menuItem has.
        if (entry.menuItem.size() == menuItem.size() &&
            std::equal(menuItem.begin(), menuItem.end(), entry.menuItem.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return entry.index;
    }
    return std::nullopt;
}

namespace {

struct LocaleLanguage {
    std::string_view language; // ISO 639 code
    std::string_view region;   // ISO 3166 code; empty: any region
    int index;
};

// The more specific row first: a region row ahead of its language's catch-all.
constexpr LocaleLanguage LocaleLanguages[] = {
    {"zh", "TW", 19}, {"zh", "HK", 19}, {"zh", "MO", 19}, {"zh", "", 0},    {"en", "", 1},
    {"fr", "", 2},    {"id", "", 3},    {"in", "", 3},    {"de", "", 4},    {"es", "", 5},
    {"it", "", 6},    {"ru", "", 7},    {"tr", "", 8},    {"pt", "BR", 18}, {"pt", "", 9},
    {"th", "", 10},   {"ko", "", 11},   {"ja", "", 12},   {"ar", "", 13},   {"pl", "", 14},
    {"cs", "", 15},   {"sv", "", 16},   {"nl", "BE", 20}, {"nl", "", 17},   {"da", "", 21},
    {"sl", "", 22},
};

bool isNeutralLocale(std::string_view locale) {
    // Unset, "C", "POSIX" and any "C.<codeset>" such as "C.UTF-8" count as neutral.
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

} // namespace

std::optional<int> LanguageTable::indexForLocale(std::string_view locale) {
    // language[_REGION][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (isNeutralLocale(locale))
        return std::nullopt;
    // Either '_' or '-' splits language from region: "pt-BR" gives language "pt" and region "BR".
    // Both parts are compared with case.
    const std::size_t underscore = locale.find_first_of("_-");
    const std::string_view language = locale.substr(0, underscore);
    const std::string_view region =
        underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
    // The first matching row wins, so row order decides. "pt_BR" hits index 18 before the "pt"
    // catch-all, while "pt_PT" skips that row and falls through to 9.
    for (const LocaleLanguage& row : LocaleLanguages)
        if (row.language == language && (row.region.empty() || row.region == region))
            return row.index;
    return std::nullopt;
}

std::optional<int> LanguageTable::desktopIndex(const Environment& environment) {
    std::string_view locale;
    // Takes the first variable that is set and not empty; an empty LC_ALL does not hide LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = environment(name); value && *value) {
            locale = value;
            break;
        }
    // A neutral or unset locale stops here, before LANGUAGE is looked at. Only '@' is cut off here
    // because "C." codesets are caught by isNeutralLocale.
    if (isNeutralLocale(locale.substr(0, locale.find('@'))))
        return std::nullopt;
    if (const char* list = environment("LANGUAGE")) {
        std::string_view rest(list);
        // Entries are tried in list order and the first one with a file wins: "xx:de_AT" gives 4.
        // An empty entry gives nothing and the search goes on.
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            if (auto index = indexForLocale(rest.substr(0, colon)))
                return index;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // If no LANGUAGE entry has a file, the locale variable itself decides.
    return indexForLocale(locale);
}

} // namespace varnix
