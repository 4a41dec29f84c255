// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LanguageFile.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace varnix {
namespace {

// Only ASCII letters are lowered; bytes of UTF-8 characters stay as they are, so section and id
// lookups ignore case for ASCII letters only.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view text) {
    // Blanks are spaces and tabs only; an all-blank text gives an empty view.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number with an optional sign and blanks around it; none for anything else.
std::optional<int> decimal(std::string_view text) {
    text = trim(text);
    // std::from_chars takes no leading '+', so it is removed here; " +12 " gives 12, while "12a",
    // "", "+" and values beyond int give none.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF): a file cut inside a character, or one in another encoding, is not.
bool wellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0x80 to 0xC1 start no character (continuation bytes and overlong two-byte leads), and
        // 0xF5 and up would lie past U+10FFFF.
        const int length = lead < 0x80   ? 1
                           : lead < 0xC2 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF5 ? 4
                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The lead keeps only its payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The least value for each length rejects overlong forms: E0 80 80 decodes to 0, below
        // 0x800; ED A0 80 is U+D800, a surrogate.
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

struct SplitLine {
    std::string key;
    std::string value;
};

// The lines of a section as the program reads them: each cut to the line buffer and split at
// its first "="; lines without "=" carry nothing and are skipped.
std::vector<SplitLine> splitSection(const IniFile& ini, std::string_view section) {
    std::vector<SplitLine> result;
    for (const std::string& line : ini.sectionLines(section)) {
        const std::string cut = IniFile::fitToBuffer(line, languagefile::SectionLineBuffer);
        // The line is split at the first '=', so the value may hold more: "a=b=c" gives key "a"
        // and value "b=c"; neither side is trimmed.
        const auto equals = cut.find('=');
        if (equals == std::string::npos)
            continue;
        result.push_back({cut.substr(0, equals), cut.substr(equals + 1)});
    }
    return result;
}

} // namespace

LanguageFile LanguageFile::read(const std::filesystem::path& file) {
    const IniFile ini(file);
    LanguageFile language = fromIni(ini);
    // A file that does not read still goes through fromIni(); its fault is put first in the list.
    if (!ini.wasRead())
        language.faults.insert(language.faults.begin(),
                               file.filename().string() + " does not read");
    return language;
}

LanguageFile LanguageFile::fromIni(const IniFile& ini) {
    using namespace languagefile;
    LanguageFile language;
    for (const std::string& section : ini.sections())
        language.sections_.push_back(lowered(section));
    auto fault = [&](std::string_view section, const std::string& line, const char* what) {
        language.faults.push_back("[" + std::string(section) + "] " + line + ": " + what);
    };
    auto wellFormed = [&](std::string_view section, std::string text) {
        // Ill-formed text is replaced by an empty string, and the fault line quotes the raw bytes.
        if (wellFormedUtf8(text))
            return text;
        fault(section, text, "not UTF-8");
        return std::string();
    };
    language.windowName =
        wellFormed(WindowNameSection, ini.getString(WindowNameSection, WindowNameKey));
    language.fontName = wellFormed(FontNameSection, ini.getString(FontNameSection, FontNameKey));
    for (const SplitLine& line : splitSection(ini, FontSizeSection)) {
        const std::optional<int> font = decimal(line.key);
        const std::optional<int> size = decimal(line.value);
        // Both sides must be whole decimals: "3 = 12" gives font 3 at size 12; emplace keeps the
        // first of two lines for one font number.
        if (font && size)
            language.fontSizes.emplace(*font, *size);
        else
            fault(FontSizeSection, line.key + "=" + line.value, "not a font number and size");
    }

    auto readTexts = [&](std::string_view section) {
        // Sections and ids are stored lowered; operator[] makes the section's map even when it has
        // no valid line, and emplace keeps the first of duplicate ids.
        auto& texts = language.texts_[lowered(section)];
        for (const SplitLine& line : splitSection(ini, section)) {
            // A line with an ill-formed key or value is dropped whole; the fault names only its
            // key.
            if (wellFormedUtf8(line.key) && wellFormedUtf8(line.value))
                texts.emplace(lowered(line.key), line.value);
            else
                fault(section, line.key, "not UTF-8");
        }
    };
    for (std::string_view section : TextSections)
        readTexts(section);
    for (std::string_view section : MessageSections)
        readTexts(section);
    readTexts(KeyFunctionsSection);

    for (const SplitLine& line : splitSection(ini, ControlsSection)) {
        ControlsEntry entry;
        entry.controlName = line.key;
        const auto comma = line.value.find(',');
        // The kind is the trimmed text before the first comma and the number the decimal after it:
        // "Label, 120" is kind Label with 120; a value without a comma fails.
        entry.kind = trim(std::string_view(line.value).substr(0, comma));
        const std::optional<int> number =
            comma == std::string::npos ? std::nullopt
                                       : decimal(std::string_view(line.value).substr(comma + 1));
        if (!number) {
            fault(ControlsSection, line.key + "=" + line.value, "not a kind and width");
            continue;
        }
        entry.number = *number;
        language.controls.push_back(std::move(entry));
    }
    return language;
}

void LanguageFile::checkSections(const LanguageFile& reference) {
    // Each section of the reference that is absent here adds one fault; names are compared lowered
    // on both sides.
    for (const std::string& section : reference.sections_)
        if (std::find(sections_.begin(), sections_.end(), section) == sections_.end())
            faults.push_back("no section [" + section + "]");
}

void LanguageFile::fillFrom(const LanguageFile& fallback) {
    // Only the window name and the texts are filled; font name, font sizes and controls stay as
    // this file has them.
    if (windowName.empty())
        windowName = fallback.windowName;
    for (const auto& [section, texts] : fallback.texts_) {
        // Function names the file lacks keep the function table's own (LanguageText.json).
        if (section == lowered(languagefile::KeyFunctionsSection))
            continue;
        auto& own = texts_[section];
        for (const auto& [id, text] : texts)
            own.emplace(id, text); // an id this file has keeps its own text
    }
}

std::optional<std::string> LanguageFile::messageText(std::string_view id) const {
    // The message sections are searched in their listed order and the first hit wins; OthersUI is
    // the last resort.
    for (std::string_view section : languagefile::MessageSections)
        if (auto found = text(section, id))
            return found;
    return text(languagefile::OthersUI, id);
}

std::optional<std::string> LanguageFile::text(std::string_view section, std::string_view id) const {
    const auto texts = texts_.find(lowered(section));
    if (texts == texts_.end())
        return std::nullopt;
    const auto found = texts->second.find(lowered(id));
    if (found == texts->second.end())
        return std::nullopt;
    return found->second;
}

ControlsAction LanguageFile::actionFor(const ControlsEntry& entry) {
    using namespace languagefile;
    ControlsAction action{entry.controlName, ControlWidthAction::Unchanged, 0};
    // Label with 0 fits its text; Label, Option, Button or Edit with another number gets that
    // width; anything else, Option with 0 among them, stays unchanged.
    if (entry.kind == LabelKind && entry.number == 0) {
        action.action = ControlWidthAction::FitToText;
    } else if ((entry.kind == LabelKind || entry.kind == OptionKind || entry.kind == ButtonKind ||
                entry.kind == EditKind) &&
               entry.number != 0) {
        action.action = ControlWidthAction::FixedWidth;
        action.width = entry.number;
    }
    return action;
}

std::map<int, std::string> LanguageFile::codeTexts(std::string_view prefix, int base) const {
    std::map<int, std::string> texts;
    const auto section = texts_.find(lowered(languagefile::KeyFunctionsSection));
    if (section == texts_.end())
        return texts;
    const std::string start = lowered(prefix);
    for (const auto& [id, text] : section->second) {
        // The id must be longer than the prefix and start with it; the rest is parsed in `base`:
        // prefix "key_" and base 16 turn "key_1a" into 26.
        if (id.size() <= start.size() || id.compare(0, start.size(), start) != 0)
            continue;
        const char* first = id.data() + start.size();
        const char* last = id.data() + id.size();
        int code = 0;
        const auto [end, error] = std::from_chars(first, last, code, base);
        // The whole rest must parse. Ids come sorted, so of "key_01" and "key_1" (both 1) the
        // first in that order, "key_01", keeps the code.
        if (error == std::errc() && end == last)
            texts.emplace(code, text);
    }
    return texts;
}

std::vector<ControlsAction> LanguageFile::controlsActions() const {
    using namespace languagefile;
    std::vector<ControlsAction> actions;
    // Entries are grouped by kind in the order Option, Label, Button, Edit, in file order within
    // each kind; entries of other kinds are left out.
    for (std::string_view kind : {OptionKind, LabelKind, ButtonKind, EditKind})
        for (const ControlsEntry& entry : controls)
            if (entry.kind == kind)
                actions.push_back(actionFor(entry));
    return actions;
}

} // namespace varnix
