// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseConfigFile.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FileLimits.h"
#include "common/JsonRead.h"
#include "common/UserFile.h"
#include "common/Utf16.h"
#include "mouse/MouseConfigRules.h"

#include <algorithm>
#include <cwctype>

namespace varnix {
namespace {

using nlohmann::json;
namespace mf = mousefile;

// Every failure detail goes to the debug channel before it is wrapped, so each caller that builds
// its failure here is logged in one place.
Outcome failure(Status status, std::string detail) {
    debugOutput(detail);
    return Outcome::failure(status, std::move(detail));
}

// A refused import: the page shows the "Error"/"ImportErr" message.
Outcome refusal(Status status, std::string detail) {
    // Builds on failure(), so a refusal is logged like any other failure and also carries the two
    // message keys the page looks up.
    return failure(status, std::move(detail)).shown(messagekey::Error, messagekey::ImportErr);
}

// Invalid, naming the limit, for a file too large to be a mouse configuration.
std::optional<Outcome> sizeRefusal(const std::filesystem::path& file) {
    // Runs before any read, so an oversized file is refused as Invalid with the limit in its
    // detail and its content is never looked at.
    if (std::optional<std::string> why =
            fileSizeRefusal(file, MaxConfigFileBytes, filekind::MouseConfig))
        return failure(Status::Invalid, file.string() + ": " + *why);
    return std::nullopt;
}

// The parsed file, or Missing or Invalid.
Expected<json> parseFile(const std::filesystem::path& file) {
    // The order sets the status: too large gives Invalid, absent gives Missing, present but
    // unreadable gives the read's own outcome, and only then can bad JSON give Invalid.
    if (std::optional<Outcome> tooLarge = sizeRefusal(file))
        return *tooLarge;
    const UserFileRead read = readUserFile(file);
    if (read.missing())
        return Outcome::failure(Status::Missing, "cannot open " + file.string());
    if (!read.read())
        return unreadableOutcome(*read.problem);
    try {
        // parseJson's json::exception becomes Invalid with the library's message; nothing else is
        // caught here.
        return parseJson(read.bytes);
    } catch (const json::exception& error) {
        return failure(Status::Invalid, file.string() + ": " + error.what());
    }
}

Outcome writeDocument(const std::filesystem::path& file, const json& document) {
    // Four-space indent, non-ASCII left unescaped, and invalid UTF-8 inside strings replaced with
    // U+FFFD instead of making dump throw.
    const std::string text = document.dump(mf::Indent, ' ', false, json::error_handler_t::replace);
    // The write's own status is kept (for example a write failure), and only its detail gets the
    // path prefix.
    if (const Outcome written = writeFileAtomically(file, text); !written)
        return failure(written.status, "cannot write " + file.string() + ": " + written.detail);
    return Outcome::done();
}

// Writes the bytes unchanged, so reset and import keep the source's exact text, including members
// the reader ignores such as MouseName.
Outcome copyOver(const std::filesystem::path& target, const std::string& bytes) {
    if (const Outcome written = writeFileAtomically(target, bytes); !written)
        return failure(written.status, "cannot write " + target.string() + ": " + written.detail);
    return Outcome::done();
}

// The library's own conversion: numbers and booleans convert, anything else is its type error.
std::int32_t readInt(const json& value) {
    return jsonNumber<std::int32_t>(value);
}
std::uint32_t readUnsigned(const json& value) {
    return jsonNumber<std::uint32_t>(value);
}

// Each element keeps only its low 16 bits, so 0x10041 becomes 0x0041. Under the JSON library's
// iteration a lone number counts as one unit and null as none.
std::u16string nameUnits(const json& array) {
    std::u16string units;
    for (const json& unit : array)
        units.push_back(static_cast<char16_t>(jsonNumber<std::uint32_t>(unit) & 0xFFFF));
    return units;
}

} // namespace

std::filesystem::path MouseConfigFile::configPath(const std::filesystem::path& modelFolder) {
    return modelFolder / mf::ConfigFile;
}

std::filesystem::path MouseConfigFile::resetPath(const std::filesystem::path& modelFolder) {
    return modelFolder / mf::ResetFile;
}

void MouseConfigFile::fromJson(const json& document, MouseConfigModel& model) {
    // Members that are absent read as null, so a missing number is the library's type error.
    json root = document;
    // Works on a copy because only the non-const operator[] can be used for members that may be
    // absent: it inserts them as null.
    json& config = root[mf::Root];

    // Every profile restarts from the template, so a binding the file does not name keeps its
    // template code and macro.
    model.profiles.fill(MouseConfigModel::templateProfile());
    // Entry i of each name's array belongs to profile i. Extra entries, and names the template
    // lacks, are skipped. An absent "mousekey" reads as null and yields no items, so every binding
    // stays as in the template.
    for (auto& [name, codes] : config[mf::Keys].items()) {
        for (std::size_t i = 0; i < codes.size() && i < model.profiles.size(); ++i) {
            const auto found = model.profiles[i].find(name);
            if (found != model.profiles[i].end())
                found->second.code = readInt(codes[i]);
        }
    }
    for (auto& [name, macros] : config[mf::KeyMacros].items()) {
        for (std::size_t i = 0; i < macros.size() && i < model.profiles.size(); ++i) {
            const auto found = model.profiles[i].find(name);
            if (found == model.profiles[i].end())
                continue;
            // get<std::string>() throws on null, so every macro entry that is read must hold both
            // GUID strings.
            found->second.grpGuid = macros[i][mf::GroupGuid].get<std::string>();
            found->second.macGuid = macros[i][mf::MacroGuid].get<std::string>();
        }
    }

    json& advanced = config[mf::Advanced];
    model.cruseldpi = readUnsigned(advanced[mf::CurrentDpi]);
    model.firevalue = readUnsigned(advanced[mf::Fire]);
    model.rateusbvalue = readUnsigned(advanced[mf::PollingRate]);
    // Exactly DpiLevelCount levels are rebuilt whatever the file holds. A missing level reads as
    // null, and its elements then fail as type errors.
    model.dpiLevels.clear();
    for (int n = 0; n < mousemodel::DpiLevelCount; ++n) {
        json& level = advanced[mf::DpiLevelPrefix + std::to_string(n)];
        model.dpiLevels.push_back({readInt(level[0]), readInt(level[1]), readUnsigned(level[2])});
    }

    json& led = config[mf::Led];
    // The same for the LED slots: LedSlotCount entries, each [enabled, colour].
    model.ledColours.clear();
    for (int n = 0; n < mousemodel::LedSlotCount; ++n) {
        json& slot = led[mf::LedSlotPrefix + std::to_string(n)];
        model.ledColours.push_back({readInt(slot[0]), readUnsigned(slot[1])});
    }
    model.brightnessvalue = readUnsigned(led[mf::Brightness]);
    model.curselmode = readUnsigned(led[mf::Mode]);
    model.directionsel = readUnsigned(led[mf::Direction]);
    model.frequencyvalue = readUnsigned(led[mf::Speed]);
    // get<bool>() accepts only a JSON boolean, so 0 or 1 here is a type error, unlike the numeric
    // members above.
    model.issysmetry = led[mf::Symmetry].get<bool>();

    json& main = config[mf::Main];
    model.ver = readUnsigned(main[mf::Version]);
    model.curporfile = readUnsigned(main[mf::CurrentProfile]);

    // Every value read is one the model allows.
    MouseConfigRules::check(document);
}

json MouseConfigFile::toJson(const MouseConfigModel& model) {
    json config = json::object();
    json keys = json::object();
    json keyMacros = json::object();
    // Key names come from profile 0. Arrays list the profiles in order and skip any profile that
    // lacks the name.
    for (const auto& [name, first] : model.profiles[0]) {
        json codes = json::array();
        json macros = json::array();
        for (const MouseKeyProfile& profile : model.profiles) {
            const auto found = profile.find(name);
            if (found == profile.end())
                continue;
            codes.push_back(found->second.code);
            macros.push_back(
                {{mf::GroupGuid, found->second.grpGuid}, {mf::MacroGuid, found->second.macGuid}});
        }
        keys[name] = codes;
        keyMacros[name] = macros;
    }
    // nlohmann::json objects keep their keys sorted, so the file lists members alphabetically, not
    // in the order they are assigned.
    config[mf::Keys] = keys;
    config[mf::KeyMacros] = keyMacros;

    json advanced = {{mf::CurrentDpi, model.cruseldpi},
                     {mf::Fire, model.firevalue},
                     {mf::PollingRate, model.rateusbvalue}};
    // Writes as many levels as the model holds, while the reader needs DpiLevelCount of them.
    for (std::size_t n = 0; n < model.dpiLevels.size(); ++n) {
        const DpiLevel& level = model.dpiLevels[n];
        advanced[mf::DpiLevelPrefix + std::to_string(n)] = {level.enabled, level.dpiIndex,
                                                            level.colour};
    }
    config[mf::Advanced] = advanced;

    json led = {{mf::Mode, model.curselmode},
                {mf::Brightness, model.brightnessvalue},
                {mf::Speed, model.frequencyvalue},
                {mf::Symmetry, model.issysmetry},
                {mf::Direction, model.directionsel}};
    for (std::size_t n = 0; n < model.ledColours.size(); ++n)
        led[mf::LedSlotPrefix + std::to_string(n)] = {model.ledColours[n].enabled,
                                                      model.ledColours[n].colour};
    config[mf::Led] = led;
    config[mf::Main] = {{mf::Version, model.ver}, {mf::CurrentProfile, model.curporfile}};
    // No MouseName member: only exportTo adds one.
    return {{mf::Root, config}};
}

Outcome MouseConfigFile::load(const std::filesystem::path& file, MouseConfigModel& model) {
    const Expected<json> document = parseFile(file);
    if (!document)
        return document.outcome();
    // Starts from the current model, not a default one, so fields fromJson does not touch keep
    // their present values.
    MouseConfigModel loaded = model;
    try {
        fromJson(*document, loaded);
    } catch (const json::exception& error) {
        return failure(Status::Invalid, file.string() + ": " + error.what());
    } catch (const FieldRuleError& broken) {
        return failure(Status::Invalid, file.string() + ": " + broken.what());
    }
    // The model changes only after both the read and the rule check succeeded.
    model = std::move(loaded);
    return Outcome::done();
}

Outcome MouseConfigFile::save(const std::filesystem::path& file, const MouseConfigModel& model,
                              const std::function<void()>& saved) {
    Outcome outcome = writeDocument(file, toJson(model));
    // An empty std::function is skipped, and so is any failed write.
    if (outcome.ok() && saved)
        saved();
    return outcome;
}

Outcome MouseConfigFile::reset(const std::filesystem::path& modelFolder) {
    const std::filesystem::path factory = resetPath(modelFolder);
    if (std::optional<Outcome> tooLarge = sizeRefusal(factory))
        return *tooLarge;
    // The factory file is not parsed: its bytes are copied as they are. An absent file and an
    // unreadable one both give Missing.
    const std::optional<std::string> bytes = readWholeFile(factory);
    if (!bytes)
        return failure(Status::Missing, "cannot open " + factory.string());
    return copyOver(configPath(modelFolder), *bytes);
}

Outcome MouseConfigFile::exportTo(const std::filesystem::path& modelFolder,
                                  const std::filesystem::path& target,
                                  const std::string& mouseName) {
    // Reads the file on disk rather than a model, so only what has been saved is exported.
    Expected<json> document = parseFile(configPath(modelFolder));
    if (!document)
        return document.outcome();
    // Needed because operator[] with a string key throws a type error on an array or a number, and
    // exportTo catches no exceptions.
    if (!document->is_object())
        return failure(Status::Invalid,
                       configPath(modelFolder).string() + " does not hold a configuration object");
    // One number per UTF-16 code unit: "Ab" becomes [65, 98], and a character outside the BMP
    // takes two entries.
    json name = json::array();
    for (const char16_t unit : utf8ToUtf16(mouseName))
        name.push_back(static_cast<std::uint32_t>(unit));
    (*document)[mf::MouseName] = name;
    return writeDocument(target, *document);
}

Outcome MouseConfigFile::importFrom(const std::filesystem::path& modelFolder,
                                    const std::filesystem::path& source,
                                    const std::string& mouseName) {
    if (std::optional<Outcome> tooLarge = sizeRefusal(source))
        return tooLarge->shown(messagekey::Error, messagekey::ImportErr);
    const std::optional<std::string> bytes = readWholeFile(source);
    if (!bytes)
        return failure(Status::Missing, "cannot open " + source.string());
    try {
        const json document = parseJson(*bytes);
        // Checking contains() first is what makes the const operator[] below valid, since that
        // operator must not be used with an absent key.
        if (!document.is_object() || !document.contains(mf::MouseName))
            return refusal(Status::NoName, source.string() + " has no \"MouseName\"");
        if (!sameName(nameUnits(document[mf::MouseName]), utf8ToUtf16(mouseName)))
            return refusal(Status::OtherModel, source.string() + " was made for another mouse");
        // Only a file that reads as a configuration may replace the current one.
        MouseConfigModel scratch;
        fromJson(document, scratch);
    } catch (const json::exception& error) {
        return refusal(Status::Invalid, source.string() + ": " + error.what());
    } catch (const FieldRuleError& broken) {
        return refusal(Status::Invalid, source.string() + ": " + broken.what());
    }
    // The whole file, MouseName included, replaces the configuration. fromJson ignores that member
    // on the next load.
    return copyOver(configPath(modelFolder), *bytes);
}

bool MouseConfigFile::sameName(const std::u16string& a, const std::u16string& b) {
    auto fold = [](char16_t unit) {
        return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(unit)));
    };
    // Sizes are compared first, so std::equal never reads past b. Each unit goes through towlower,
    // so "Mouse" and "MOUSE" match. How letters beyond ASCII fold depends on the C locale in
    // effect.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

} // namespace varnix
