// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyboardConfig.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/FileLimits.h"
#include "common/IniFile.h"
#include "common/JsonRead.h"
#include "common/UserFile.h"
#include "keyboard/KeyboardConfigRules.h"
#include "keyboard/KeyboardFiles.h"
#include "keyboard/KeyboardKeyList.h"
#include "lighting/LedEffectJson.h"

#include <algorithm>

namespace varnix {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A file that is there but cannot be read.
struct UnreadableFile : std::runtime_error {
    // Keeps the FileProblem next to the message, so LoadKeyboardConfig can store it as
    // userFileProblem as it is instead of building a generic one from the text.
    explicit UnreadableFile(FileProblem why)
        : std::runtime_error(why.reason), problem(std::move(why)) {}
    FileProblem problem;
};

// The rules keep one entry per profile; if KeyboardProfileCount changes, this stops the build
// until KeyboardConfigRules::Profiles has the same number of entries.
static_assert(std::tuple_size_v<KeyboardConfigRules::Profiles> == KeyboardProfileCount);

// Where the refusals place the fields of KBconfig.json.
const std::string KeysPath = std::string(kbfiles::Root) + "." + kbfiles::Keys;
// These dotted prefixes, with member and element indices added by fieldrule, name the field of a
// refused value, so a bad code for a key reads as that key's path under the keys member.
const std::string OtherKeysPath = std::string(kbfiles::Root) + "." + kbfiles::OtherKeys;
const std::string MainPath = std::string(kbfiles::Root) + "." + kbfiles::Main;

// The document of a JSON file, or nothing when it is not there. Parse errors throw, and so does
// a file larger than any keyboard configuration; a file that is there but cannot be read throws
// UnreadableFile.
std::optional<json> readJsonFile(const fs::path& path) {
    // The size refusal comes first and throws a plain runtime_error, so an oversized file is
    // reported like a parse error and is not an UnreadableFile.
    if (std::optional<std::string> why =
            fileSizeRefusal(path, MaxConfigFileBytes, filekind::KeyboardConfig))
        throw std::runtime_error(*why);
    UserFileRead read = readUserFile(path);
    if (read.missing())
        return std::nullopt;
    // A missing file is not an error and gives no document; only a file that exists but cannot be
    // read becomes UnreadableFile with its problem.
    if (!read.read())
        throw UnreadableFile{*read.problem};
    return parseJson(read.bytes);
}

// Row 2, column 15 gives "2_15", which is both the layout ini key and the key of the matrix map.
std::string matrixKey(int row, int column) {
    return formatText("%d_%d", row, column);
}

// Each of these switches gets factory code 0 in buildOtherKeys and the lockSwitch text in
// setOtherKeyTexts, not a function name.
const char* const LockSwitches[] = {kbfiles::AltF4Lock, kbfiles::WinAppLock, kbfiles::AllKeyLock};

bool isLockSwitch(const std::string& name) {
    return std::any_of(std::begin(LockSwitches), std::end(LockSwitches),
                       [&](const char* lock) { return name == lock; });
}

} // namespace

// Each failed step is kept as "step: what" in loadErrors and also printed, so callers can list the
// failures after a load that still finished.
void KeyboardConfig::reportLoadError(const std::string& step, const std::string& what) {
    const std::string text = step + ": " + what;
    loadErrors.push_back(text);
    consoleOutput(text + "\n");
}

// Clearing first leaves exactly twenty slots: slot 0 gives 165, slot 10 gives 175, slot 11 gives
// 184 and slot 19 gives 192.
void KeyboardConfig::fillMacroSlotCodes() {
    macroSlotCodes.clear();
    for (int slot = 0; slot < MacroSlotCodeCount; ++slot)
        macroSlotCodes[slot] = slot < SecondMacroSlotIndex
                                   ? FirstMacroSlotCode + slot
                                   : SecondMacroSlotCode + (slot - SecondMacroSlotIndex);
}

// Reads all 8 × 20 = 160 cells; a cell the ini lacks is stored as 0, so the matrix always has
// every key.
void KeyboardConfig::readLayout(const fs::path& folder) {
    const IniFile ini(folder / kbfiles::LayoutIni);
    matrix.clear();
    for (int row = 0; row < MatrixRows; ++row)
        for (int column = 0; column < MatrixColumns; ++column) {
            const std::string key = matrixKey(row, column);
            matrix[key] = ini.getInt(kbfiles::LayoutSection, key, 0, kbfiles::LayoutReadBuffer);
        }
}

// Entries are gathered in a local map and assigned only when all of them read. One bad entry
// leaves extKeys empty, because it was cleared above, and the error is reported. A repeated name
// keeps its last entry.
void KeyboardConfig::readExtKeys(const fs::path& folder) {
    extKeys.clear();
    try {
        const std::optional<json> document = readJsonFile(folder / kbfiles::ExtKeysJson);
        if (!document || !document->contains(kbfiles::ExtKeysMember))
            return;
        std::map<std::string, ExtKey> read;
        for (const json& entry : document->at(kbfiles::ExtKeysMember)) {
            ExtKey key;
            key.name = entry.at(kbfiles::ExtKeyName).get<std::string>();
            key.number = jsonNumber<std::int32_t>(entry.at(kbfiles::ExtKeyNumber));
            key.map = jsonNumber<std::int32_t>(entry.at(kbfiles::ExtKeyMap));
            read[key.name] = key;
        }
        extKeys = std::move(read);
    } catch (const std::exception& error) {
        reportLoadError(kbfiles::ExtKeysJson, error.what());
    }
}

// Listed keys are added first, then extended keys, so an extended key with a listed key's name
// replaces it. Every profile is reset to this template, so this must run after readExtKeys and
// before readKeys.
void KeyboardConfig::buildKeyTemplate() {
    keyTemplate.clear();
    for (const KeyboardKeyDefinition& definition : keyboardKeyList()) {
        KeyBinding binding;
        binding.name = definition.name;
        binding.defaultCode = definition.defaultCode;
        // Only keys marked as assigned at start carry their default code; the others start
        // unassigned.
        binding.code = definition.assignedAtStart ? definition.defaultCode : UnassignedKeyCode;
        keyTemplate[binding.name] = binding;
    }
    for (const auto& [name, extKey] : extKeys) {
        KeyBinding binding;
        binding.name = name;
        binding.defaultCode = extKey.number;
        binding.code = UnassignedKeyCode;
        keyTemplate[name] = binding;
    }
    for (BindingMap& profile : keys)
        profile = keyTemplate;
}

// Works on a copy and assigns keys only at the end, so a throw from a JSON type or a rule check
// leaves every profile as built. Names the template does not know are skipped.
void KeyboardConfig::readKeys(const json& root) {
    std::array<BindingMap, KeyboardProfileCount> read = keys;
    if (root.contains(kbfiles::Keys))
        for (const auto& [name, codes] : root.at(kbfiles::Keys).items()) {
            if (!keyTemplate.contains(name))
                continue;
            // Extra entries beyond four are ignored. For example, codes [5, 6] set profiles 0 and
            // 1, and profiles 2 and 3 keep the codes they already had.
            const std::size_t count = std::min<std::size_t>(codes.size(), KeyboardProfileCount);
            for (std::size_t p = 0; p < count; ++p) {
                read[p][name].code = jsonNumber<std::int32_t>(codes.at(p));
                KeyboardConfigRules::checkKeyCode(
                    codes.at(p), fieldrule::element(fieldrule::member(KeysPath, name), p),
                    keyTemplate.at(name), extKeys);
            }
        }
    if (root.contains(kbfiles::KeyMacros))
        for (const auto& [name, links] : root.at(kbfiles::KeyMacros).items()) {
            if (!keyTemplate.contains(name))
                continue;
            const std::size_t count = std::min<std::size_t>(links.size(), KeyboardProfileCount);
            for (std::size_t p = 0; p < count; ++p) {
                KeyBinding& binding = read[p][name];
                // at() throws when a link lacks the group or macro member, which drops the whole
                // keys step.
                binding.grpGuid = links.at(p).at(kbfiles::KeyMacroGroup).get<std::string>();
                binding.macGuid = links.at(p).at(kbfiles::KeyMacroMacro).get<std::string>();
            }
        }
    // The macro rule is checked over all profiles at once, after codes and links are both read.
    KeyboardConfigRules::checkMacroKeys(read, KeysPath);
    keys = std::move(read);
}

// Gives each binding the first matrix cell whose code equals its default code, or
// NoMatrixPosition. The map is ordered by its string keys, so "0_10" is tried before "0_2".
void KeyboardConfig::assignPositions() {
    for (BindingMap& profile : keys)
        for (auto& [name, binding] : profile) {
            binding.position = NoMatrixPosition;
            for (const auto& [position, code] : matrix)
                if (code == binding.defaultCode) {
                    binding.position = position;
                    break;
                }
        }
}

// Builds the Fn settings, the two knob directions and the lock switches from the layout ini; each
// binding's factory code is also its code, and all four profiles get the same map.
void KeyboardConfig::buildOtherKeys(const fs::path& folder) {
    const IniFile ini(folder / kbfiles::LayoutIni);
    auto read = [&](const std::string& key) {
        return ini.getInt(kbfiles::LayoutSection, key, 0, kbfiles::LayoutReadBuffer);
    };
    otherKeyTemplate.clear();
    for (int i = 1; i <= FnKeyCount; ++i) {
        const std::string key = formatText(kbfiles::FnKeyFormat, i);
        otherKeyTemplate[key] = read(key);
    }
    otherKeyTemplate[kbfiles::Scroll0Key] = read(kbfiles::Scroll0Key);
    otherKeyTemplate[kbfiles::Scroll1Key] = read(kbfiles::Scroll1Key);
    // Each knob setting starts from the layout value of its knob key.
    otherKeyTemplate[kbfiles::Scroll0Setting] = otherKeyTemplate[kbfiles::Scroll0Key];
    otherKeyTemplate[kbfiles::Scroll1Setting] = otherKeyTemplate[kbfiles::Scroll1Key];

    BindingMap profile;
    auto add = [&](const std::string& name, std::int32_t factory) {
        KeyBinding binding;
        binding.name = name;
        binding.defaultCode = factory;
        binding.code = factory;
        profile[name] = binding;
    };
    for (int i = 1; i <= FnKeyCount; ++i) {
        const std::string name = formatText(kbfiles::FnKeyFormat, i);
        add(name, otherKeyTemplate[name]);
    }
    add(kbfiles::Scroll0Setting, otherKeyTemplate[kbfiles::Scroll0Setting]);
    add(kbfiles::Scroll1Setting, otherKeyTemplate[kbfiles::Scroll1Setting]);
    for (const char* lock : LockSwitches)
        add(lock, 0);
    for (BindingMap& map : otherKeys)
        map = profile;
}

// With no member in the document, the built factory settings stay. Otherwise names missing from
// profile 0 are skipped, and the copy is kept only if every code passes.
void KeyboardConfig::readOtherKeys(const json& root) {
    if (!root.contains(kbfiles::OtherKeys))
        return;
    std::array<BindingMap, KeyboardProfileCount> read = otherKeys;
    for (const auto& [name, codes] : root.at(kbfiles::OtherKeys).items()) {
        if (!read[0].contains(name))
            continue;
        const std::size_t count = std::min<std::size_t>(codes.size(), KeyboardProfileCount);
        for (std::size_t p = 0; p < count; ++p) {
            // The code is stored before the check because the check is given the binding itself; a
            // refusal throws and the copy is dropped.
            read[p][name].code = jsonNumber<std::int32_t>(codes.at(p));
            KeyboardConfigRules::checkSettingCode(
                codes.at(p), fieldrule::element(fieldrule::member(OtherKeysPath, name), p),
                read[p][name]);
        }
    }
    otherKeys = std::move(read);
}

// The text depends on the kind of setting and its current code; a missing callback gives empty
// text. LoadKeyboardConfig calls this after readOtherKeys, so the texts follow the loaded codes.
void KeyboardConfig::setOtherKeyTexts() {
    for (BindingMap& profile : otherKeys)
        for (auto& [name, binding] : profile) {
            if (isLockSwitch(name))
                binding.displayText = texts.lockSwitch;
            else if (name == kbfiles::Scroll0Setting || name == kbfiles::Scroll1Setting)
                binding.displayText =
                    texts.scrollFunction ? texts.scrollFunction(binding.code) : std::string();
            else
                binding.displayText =
                    texts.keyFunction ? texts.keyFunction(binding.code) : std::string();
        }
}

// The locals start from the current values, so a document without the main member keeps version
// and profile. With it, both members must exist, and nothing is assigned until the checks and the
// lighting read pass.
void KeyboardConfig::readMainAndLighting(const json& root) {
    std::int32_t readVersion = version;
    std::int32_t readProfile = currentProfile;
    LedEffect readLighting = lighting;
    if (root.contains(kbfiles::Main)) {
        const json& main = root.at(kbfiles::Main);
        readVersion = jsonNumber<std::int32_t>(main.at(kbfiles::MainVersion));
        readProfile = jsonNumber<std::int32_t>(main.at(kbfiles::MainProfile));
        // Every profile map is indexed by the profile: a value outside 0..3 would reach past them.
        KeyboardConfigRules::checkMain(main, MainPath);
    }
    if (root.contains(kbfiles::Lighting))
        readLighting = readLedEffect(root.at(kbfiles::Lighting), LedJsonForm::Keyboard);
    version = readVersion;
    currentProfile = readProfile;
    lighting = readLighting;
}

// Resets the scalars and used codes, then rebuilds from the folder's files in a fixed order. Each
// template is built before the user file's matching step overlays it.
void KeyboardConfig::LoadKeyboardConfig(const fs::path& folder, bool withUserFile) {
    loadErrors.clear();
    version = 0;
    currentProfile = 0;
    lighting = LedEffect{};
    for (auto& used : usedMacroCodes)
        used.clear();

    fillMacroSlotCodes();
    readLayout(folder);
    readExtKeys(folder);
    buildKeyTemplate();

    // One parse of the user file; each reading step below is all-or-nothing.
    std::optional<json> document;
    const fs::path userFile = folder / kbfiles::UserJson;
    userFileProblem.reset();
    try {
        if (withUserFile)
            document = readJsonFile(userFile);
    } catch (const UnreadableFile& unreadable) {
        userFileProblem = unreadable.problem;
        reportLoadError(kbfiles::UserJson, unreadable.what());
    } catch (const std::exception& error) {
        userFileProblem = FileProblem{userFile, false, error.what()};
        reportLoadError(kbfiles::UserJson, error.what());
    }
    // A document that parsed but is not an object holding the root member is recorded as a
    // problem, and no reading step runs below.
    if (document && (!document->is_object() || !document->contains(kbfiles::Root)) &&
        !userFileProblem) {
        userFileProblem =
            FileProblem{userFile, false, std::string("no \"") + kbfiles::Root + "\" object"};
        reportLoadError(kbfiles::UserJson, userFileProblem->reason);
    }
    const json* root = nullptr;
    if (document && document->is_object() && document->contains(kbfiles::Root))
        root = &document->at(kbfiles::Root);
    // Runs one reading step only when a root exists; a failure is reported with the file and step
    // name, and only the first problem is kept in userFileProblem.
    auto step = [&](const char* what, const std::function<void(const json&)>& read) {
        if (!root)
            return;
        try {
            read(*root);
        } catch (const std::exception& error) {
            reportLoadError(std::string(kbfiles::UserJson) + " " + what, error.what());
            if (!userFileProblem)
                userFileProblem =
                    FileProblem{userFile, false, std::string(what) + ": " + error.what()};
        }
    };

    step(kbfiles::Keys, [this](const json& r) { readKeys(r); });
    feature = KeyboardFeatureProfile::read(folder, feature.capacity);
    // Runs after readKeys, because that step replaces keys with its copy and positions must be set
    // on the final bindings.
    assignPositions();
    buildOtherKeys(folder);
    step(kbfiles::OtherKeys, [this](const json& r) { readOtherKeys(r); });
    // Runs after readOtherKeys so each text matches the code read from the user file.
    setOtherKeyTexts();
    step(kbfiles::Main, [this](const json& r) { readMainAndLighting(r); });
    // Rebuilds the used slot codes from the codes just loaded, since they were cleared at the
    // start.
    refreshUsedMacroCodes();
}

// Key names come from profile 0. A profile without a name writes profile 0's binding instead, so
// every array has four entries, and empty macro links are written too.
json KeyboardConfig::toJson() const {
    json keyCodes = json::object();
    json keyMacros = json::object();
    for (const auto& [name, binding] : keys[0]) {
        json codes = json::array();
        json links = json::array();
        for (const BindingMap& profile : keys) {
            const auto found = profile.find(name);
            const KeyBinding& entry = found != profile.end() ? found->second : binding;
            codes.push_back(entry.code);
            links.push_back(
                {{kbfiles::KeyMacroGroup, entry.grpGuid}, {kbfiles::KeyMacroMacro, entry.macGuid}});
        }
        keyCodes[name] = std::move(codes);
        keyMacros[name] = std::move(links);
    }
    json otherCodes = json::object();
    for (const auto& [name, binding] : otherKeys[0]) {
        json codes = json::array();
        for (const BindingMap& profile : otherKeys) {
            const auto found = profile.find(name);
            codes.push_back(found != profile.end() ? found->second.code : binding.code);
        }
        otherCodes[name] = std::move(codes);
    }
    json root = json::object();
    root[kbfiles::Main] = {{kbfiles::MainVersion, version}, {kbfiles::MainProfile, currentProfile}};
    root[kbfiles::Keys] = std::move(keyCodes);
    root[kbfiles::KeyMacros] = std::move(keyMacros);
    root[kbfiles::OtherKeys] = std::move(otherCodes);
    root[kbfiles::Lighting] = writeLedEffect(lighting, LedJsonForm::Keyboard);
    return json{{kbfiles::Root, std::move(root)}};
}

Outcome KeyboardConfig::SaveKeyboardConfig(const fs::path& folder) {
    // The replace handler writes invalid UTF-8 in strings as replacement characters instead of
    // throwing during the dump.
    const std::string bytes =
        toJson().dump(kbfiles::JsonIndent, ' ', false, json::error_handler_t::replace);
    // A failed write keeps its status and adds the target path to the detail.
    if (const Outcome written = writeFileAtomically(folder / kbfiles::UserJson, bytes); !written) {
        Outcome failed = Outcome::failure(written.status,
                                          "cannot save " + (folder / kbfiles::UserJson).string() +
                                              ": " + written.detail);
        debugOutput(failed.detail + "\n");
        return failed;
    }
    return Outcome::done();
}

// Every key gets its factory code and loses its macro link, and every setting gets its factory
// code. A missing or broken reset file only keeps the current main values and lighting; the save
// still runs.
Outcome KeyboardConfig::ResetKeyboardConfig(const fs::path& folder) {
    for (BindingMap& profile : keys)
        for (auto& [name, binding] : profile) {
            binding.code = binding.defaultCode;
            binding.grpGuid.clear();
            binding.macGuid.clear();
        }
    for (auto& used : usedMacroCodes)
        used.clear();
    for (BindingMap& profile : otherKeys)
        for (auto& [name, binding] : profile)
            binding.code = binding.defaultCode;
    try {
        const std::optional<json> factory = readJsonFile(folder / kbfiles::ResetJson);
        if (factory && factory->contains(kbfiles::Root))
            readMainAndLighting(factory->at(kbfiles::Root));
    } catch (const std::exception& error) {
        reportLoadError(kbfiles::ResetJson, error.what());
    }
    return SaveKeyboardConfig(folder);
}

// An out-of-range profile gives an empty map. A name present in both maps takes the otherKeys
// mark, since that map is read second.
std::map<std::string, bool> KeyboardConfig::MarkChangedKeys(int profile) const {
    std::map<std::string, bool> marks;
    if (profile < 0 || profile >= KeyboardProfileCount)
        return marks;
    const auto index = static_cast<std::size_t>(profile);
    for (const BindingMap* map : {&keys[index], &otherKeys[index]})
        for (const auto& [name, binding] : *map)
            marks[name] = binding.changed();
    return marks;
}

// Linear search over the twenty slots; for example, 184 gives slot 11 and 176 gives nothing.
std::optional<int> KeyboardConfig::macroSlotOf(std::int32_t code) const {
    for (const auto& [slot, slotCode] : macroSlotCodes)
        if (slotCode == code)
            return slot;
    return std::nullopt;
}

// Slots are tried in index order, so with 165 and 166 used in a profile the next call takes and
// records 167.
std::optional<std::int32_t> KeyboardConfig::takeFreeMacroCode(int profile) {
    if (profile < 0 || profile >= KeyboardProfileCount)
        return std::nullopt;
    std::vector<std::int32_t>& used = usedMacroCodes[static_cast<std::size_t>(profile)];
    if (used.size() >= static_cast<std::size_t>(MacroSlotCodeCount))
        return std::nullopt;
    for (const auto& [slot, code] : macroSlotCodes)
        if (std::find(used.begin(), used.end(), code) == used.end()) {
            used.push_back(code);
            return code;
        }
    return std::nullopt;
}

// Each profile's list follows slot order, and a code carried by several keys is counted once. The
// slot codes are filled first if they are empty.
void KeyboardConfig::refreshUsedMacroCodes() {
    if (macroSlotCodes.empty())
        fillMacroSlotCodes();
    for (std::size_t p = 0; p < keys.size(); ++p) {
        std::vector<std::int32_t>& used = usedMacroCodes[p];
        used.clear();
        for (const auto& [slot, code] : macroSlotCodes) {
            const bool carried = std::any_of(keys[p].begin(), keys[p].end(), [&](const auto& key) {
                return key.second.code == code;
            });
            if (carried)
                used.push_back(code);
        }
    }
}

} // namespace varnix
