// SPDX-License-Identifier: GPL-3.0-or-later
// What "show" and "set" do for one kind: every saved setting under the name "set" takes, and
// changes made through the kind's page model, so that the command line keeps the rules the
// window keeps. Each kind's source file under cli/settings registers itself.
#pragma once

#include "cli/CliContext.h"
#include "common/Outcome.h"
#include "device/DeviceRecord.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace varnix::cli {

// Where a kind's settings live.
struct SettingsScope {
    CliContext& context;
    DeviceRecord* record = nullptr;      // the catalogue row; null for "shared"
    int deviceIndex = -1;                // its catalogue index; -1 for "shared"
    std::optional<int> profile;          // --profile P (1 to 4); none: the current profile
    std::filesystem::path resourceRoot;  // the resolved resource root
    std::filesystem::path modelFolder;   // the model's resource folder; empty for "shared"
};

// One SETTING=VALUE of the command line, split at the first '='.
struct Assignment {
    std::string setting;
    std::string value;
};

// Setting names are lower case and dotted ("dpi2.value", "light.colour3"); numbered items count
// from 1. Values: numbers in decimal, switches as on/off, colours as RRGGBB, choices by name.
struct KindSettings {
    // Every setting of the saved configuration, in a fixed order: an object whose keys are the
    // names "set" takes and whose values are numbers, booleans or strings. Throws UsageError
    // for a scope the kind does not take (a profile out of range) and when the saved files
    // cannot be read.
    nlohmann::ordered_json (*show)(const SettingsScope& scope);
    // Makes the changes in order through the kind's page model and saves once, after all of
    // them held. Throws UsageError for an unknown setting or a value of the wrong form. A
    // change a rule refuses returns Status::Refused with the rule named, and nothing is saved;
    // a file that cannot be written returns Status::Failed.
    Outcome (*set)(const SettingsScope& scope, const std::vector<Assignment>& changes);
};

// "mouse", "keyboard", "pad", "shared".
std::map<std::string, KindSettings>& kindSettingsTable();

struct KindSettingsRegistration {
    KindSettingsRegistration(const std::string& kind, KindSettings settings) {
        kindSettingsTable().emplace(kind, std::move(settings));
    }
};

// Value readers every kind uses; each throws UsageError naming the setting.
bool switchValue(const Assignment& change);                   // on/off, true/false, 1/0
int integerValue(const Assignment& change, int low, int high); // decimal, within [low, high]
std::uint32_t colourValue(const Assignment& change);          // RRGGBB (an optional '#')
std::string colourText(std::uint32_t rgb);                    // RRGGBB, upper case
// The 1-based number in a setting name after `prefix` and before `suffix` ("dpi2.value" with
// "dpi" and ".value" gives 2); none when the name has another form.
std::optional<int> numberedSetting(const std::string& setting, const std::string& prefix,
                                   const std::string& suffix);

} // namespace varnix::cli
