// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseFunctionTable.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/JsonRead.h"
#include "macro/KeyNames.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

namespace varnix {

namespace {

// The leading decimal digits of a member name as a code: 0 when there are none, nothing when
// they do not fit.
std::optional<int> codeFromName(const std::string& name) {
    // Digits are summed in a long long and checked against INT_MAX after each one, so overflow is
    // caught before the cast. For example, "12ab" gives 12, "" and "x" give 0, and "2147483648"
    // gives nullopt.
    long long value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            break;
        // value is at most INT_MAX before this step, so value * 10 + 9 cannot overflow a long
        // long.
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    return static_cast<int>(value);
}

const std::string* textAt(const nlohmann::ordered_json& texts, std::size_t index) {
    // A value that is not an array, is too short, or holds a non-string at this position gives
    // null, and load then skips the member.
    if (!texts.is_array() || index >= texts.size() || !texts[index].is_string())
        return nullptr;
    // The pointer points into texts, so it is only good while the parsed document lives; load
    // copies both strings into a Row before the document goes out of scope.
    return texts[index].get_ptr<const std::string*>();
}

} // namespace

MouseFunctionTable::LoadResult MouseFunctionTable::load(const std::filesystem::path& file,
                                                        std::string* problems) {
    std::string report;
    auto note = [&](const std::string& text) { report += file.string() + ": " + text + "\n"; };
    // The report goes to the debug channel only when it is non-empty. *problems is always
    // assigned, even with an empty string, so the caller sees just this load's problems.
    auto finish = [&](LoadResult result) {
        if (!report.empty())
            debugOutput(report);
        if (problems)
            *problems = report;
        return result;
    };

    const std::optional<std::string> bytes = readWholeFile(file);
    // Read and parse failures return before the clear below, so fileRows_ and rows_ keep their
    // previous contents.
    if (!bytes) {
        note("cannot be read");
        return finish(LoadResult::FileMissing);
    }
    nlohmann::ordered_json document;
    try {
        document = parseJson<nlohmann::ordered_json>(*bytes);
    } catch (const nlohmann::json::exception& error) {
        note(error.what());
        return finish(LoadResult::ParseError);
    }

    // Clearing comes before the type checks, so a WrongType result leaves both maps empty; the
    // language maps are kept.
    fileRows_.clear();
    rows_.clear();
    if (!document.is_object()) {
        note("the file is not a JSON object");
        return finish(LoadResult::WrongType);
    }
    const auto member = document.find(kMemberName);
    if (member == document.end()) {
        note(std::string("no \"") + kMemberName + "\" member");
        // A file without the member still counts as Loaded, with an empty table and a note.
        return finish(LoadResult::Loaded);
    }
    if (!member->is_object()) {
        note(std::string("\"") + kMemberName + "\" is not an object");
        return finish(LoadResult::WrongType);
    }
    // ordered_json iterates in file order and emplace does not replace an existing key. So of "5"
    // and "05", which both give code 5, the one written first wins.
    for (const auto& [name, texts] : member->items()) {
        const std::optional<int> code = codeFromName(name);
        if (!code) {
            note("\"" + name + "\" is too large for a code");
            continue;
        }
        const std::string* first = textAt(texts, kFirstTextIndex);
        const std::string* second = textAt(texts, kSecondTextIndex);
        if (!first || !second) {
            note("\"" + name + "\" has no texts at positions 1 and 3");
            continue;
        }
        fileRows_.emplace(*code, Row{*first, *second});
    }
    // Rebuilds rows_ so the stored language texts are applied over the newly read rows.
    mergeRows();
    return finish(LoadResult::Loaded);
}

void MouseFunctionTable::setLanguageTexts(std::map<int, std::string> firstTexts,
                                          std::map<int, std::string> secondTexts) {
    languageFirst_ = std::move(firstTexts);
    languageSecond_ = std::move(secondTexts);
    // Merging here lets new language texts take effect at once without another load.
    mergeRows();
}

void MouseFunctionTable::mergeRows() {
    // rows_ starts as a copy of the file rows, and language entries only replace texts of codes
    // already present. A code that appears only in a language map gets no row.
    rows_ = fileRows_;
    for (auto& [code, row] : rows_) {
        if (const auto first = languageFirst_.find(code); first != languageFirst_.end())
            row.firstText = first->second;
        if (const auto second = languageSecond_.find(code); second != languageSecond_.end())
            row.secondText = second->second;
    }
}

std::string MouseFunctionTable::secondText(int code) const {
    auto it = rows_.find(code);
    return it == rows_.end() ? std::string(kUnknownKeyName) : it->second.secondText;
}

std::string MouseFunctionTable::firstText(int code) const {
    auto it = rows_.find(code);
    return it == rows_.end() ? std::string(kUnknownKeyName) : it->second.firstText;
}

} // namespace varnix
