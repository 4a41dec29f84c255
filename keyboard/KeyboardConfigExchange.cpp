// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of the keyboard exchange file (*.KB.Config).
#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "common/Utf16.h"
#include "keyboard/KeyboardConfig.h"
#include "keyboard/KeyboardFiles.h"

#include <cmath>

namespace varnix {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// One UTF-16 code unit of "KBName": any number (booleans too, as the library converts them);
// anything else throws "type must be number, but is ...".
char16_t codeUnitOf(const json& element) {
    if (element.is_number_float()) {
        const double value = element.get<double>();
        if (!std::isfinite(value))
            return 0;
        return static_cast<char16_t>(static_cast<std::int64_t>(std::fmod(value, 65536.0)));
    }
    if (element.is_number_unsigned())
        return static_cast<char16_t>(element.get<std::uint64_t>() & 0xFFFFu);
    return static_cast<char16_t>(static_cast<std::uint64_t>(element.get<std::int64_t>()) & 0xFFFFu);
}

char16_t foldCase(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool sameNameIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

} // namespace

Outcome KeyboardConfig::ExportKeyboardConfig(const fs::path& folder, const std::string& modelName,
                                             const fs::path& target) {
    const fs::path source = folder / kbfiles::UserJson;
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    if (std::optional<std::string> why =
            fileSizeRefusal(source, MaxConfigFileBytes, filekind::KeyboardConfig))
        return Outcome::failure(Status::Invalid, source.string() + ": " + *why);
    const std::optional<std::string> bytes = readWholeFile(source);
    // A read failure reports Missing, kept apart from the Invalid status used for size and parse
    // refusals.
    if (!bytes)
        return Outcome::failure(Status::Missing, "cannot read " + source.string());
    json document;
    try {
        document = parseJson(*bytes);
    } catch (const std::exception& error) {
        return Outcome::failure(Status::Invalid, source.string() + ": " + error.what());
    }
    if (!document.is_object())
        return Outcome::failure(Status::Invalid,
                                source.string() + " holds no keyboard configuration");
    // The model name is stored as an array of UTF-16 code units rather than a string: "K7" becomes
    // [75, 55], and a character outside the BMP becomes its two surrogate units.
    // ImportKeyboardConfig reads them back through codeUnitOf. Any name already in the document is
    // replaced.
    json name = json::array();
    for (char16_t unit : utf8ToUtf16(modelName))
        name.push_back(static_cast<std::uint16_t>(unit));
    document[kbfiles::ModelName] = std::move(name);
    // With error_handler_t::replace, invalid UTF-8 in a string is written as U+FFFD instead of
    // making dump throw. This matters because the dump sits outside the try block.
    if (const Outcome written = writeFileAtomically(
            target, document.dump(kbfiles::JsonIndent, ' ', false, json::error_handler_t::replace));
        !written)
        return Outcome::failure(written.status,
                                "cannot write " + target.string() + ": " + written.detail);
    return Outcome::done();
}

Outcome KeyboardConfig::ImportKeyboardConfig(const fs::path& folder, const std::string& modelName,
                                             const fs::path& source) {
    // Every refusal is logged through debugOutput and returned with the Error/ImportErr message
    // keys, so the user sees one kind of message whatever the cause.
    auto refuse = [](Status status, const std::string& why) {
        debugOutput("keyboard import refused: " + why + "\n");
        return Outcome::failure(status, messagekey::Error, messagekey::ImportErr, why);
    };
    if (std::optional<std::string> why =
            fileSizeRefusal(source, MaxConfigFileBytes, filekind::KeyboardConfig))
        return refuse(Status::Invalid, source.string() + ": " + *why);
    const std::optional<std::string> bytes = readWholeFile(source);
    if (!bytes)
        return refuse(Status::Missing, "cannot read " + source.string());
    try {
        const json document = parseJson(*bytes);
        // An array, a scalar or an object without the name member is refused as NoName before any
        // other check.
        if (!document.is_object() || !document.contains(kbfiles::ModelName))
            return refuse(Status::NoName,
                          source.string() + " has no \"" + kbfiles::ModelName + "\"");
        std::u16string name;
        // Each element goes through codeUnitOf. A non-numeric element throws, and the catch below
        // turns that into an Invalid refusal.
        for (const json& element : document.at(kbfiles::ModelName))
            name.push_back(codeUnitOf(element));
        // Names match when they differ only in ASCII letter case. Otherwise the refusal names the
        // model the file carries.
        if (!sameNameIgnoringCase(name, utf8ToUtf16(modelName)))
            return refuse(Status::OtherModel, source.string() + " belongs to " + utf16ToUtf8(name));
        // The file replaces the user's configuration only when every part of it reads as one and
        // every value keeps its rule (KeyboardConfigRules, LedEffectRules).
        if (!document.contains(kbfiles::Root) || !document.at(kbfiles::Root).is_object())
            return refuse(Status::Invalid,
                          source.string() + " has no \"" + kbfiles::Root + "\" object");
        // The root is read into a copy, so a file that fails partway leaves this configuration
        // untouched. The copy is discarded, and any exception from the reads becomes an Invalid
        // refusal.
        KeyboardConfig probe = *this;
        const json& root = document.at(kbfiles::Root);
        probe.readKeys(root);
        probe.readOtherKeys(root);
        probe.readMainAndLighting(root);
    } catch (const std::exception& error) {
        return refuse(Status::Invalid, source.string() + ": " + error.what());
    }
    // Only after every check passes are the original bytes, not a re-serialised document, written
    // over the user's file. The stored file therefore keeps its model name, and this object's
    // in-memory configuration is not changed here.
    if (const Outcome written = writeFileAtomically(folder / kbfiles::UserJson, *bytes); !written)
        return refuse(written.status, "cannot write " + (folder / kbfiles::UserJson).string() +
                                          ": " + written.detail);
    return Outcome::done();
}

} // namespace varnix
