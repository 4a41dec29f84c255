// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseConfigRules.h"

#include "mouse/MouseConfigFile.h"
#include "mouse/MouseConfigModel.h"

#include <algorithm>

namespace varnix {

using nlohmann::json;
namespace mf = mousefile;
namespace mr = mouserule;
using fieldrule::element;
using fieldrule::member;
using fieldrule::require;

namespace {

// The name must round-trip: its index must be in range, and that index must name back to exactly
// the same string.
bool isBindingName(const std::string& name) {
    const int index = MouseConfigModel::bindingIndex(name);
    return index >= 0 && index < mousemodel::BindingCount &&
           MouseConfigModel::bindingName(index) == name;
}

void checkKeys(const json& keys, const std::string& path) {
    for (const auto& [name, codes] : keys.items()) {
        if (!isBindingName(name))
            continue; // the reader ignores it
        // Only the first ProfileCount codes are checked, because the reader takes no more. With
        // six codes, entries 0 to 3 are checked.
        const std::size_t count = std::min<std::size_t>(codes.size(), mousemodel::ProfileCount);
        for (std::size_t p = 0; p < count; ++p)
            require(codes[p], element(member(path, name), p), mr::KeyCode);
    }
}

void checkAdvanced(const json& advanced, const std::string& path) {
    // at() throws on an absent member. That is a json::exception, which load and import turn into
    // Invalid.
    require(advanced.at(mf::CurrentDpi), member(path, mf::CurrentDpi), mr::DpiLevel);
    require(advanced.at(mf::Fire), member(path, mf::Fire), mr::Fire);
    require(advanced.at(mf::PollingRate), member(path, mf::PollingRate), mr::PollingRate);
    // All DpiLevelCount levels must be present, as the reader requires.
    for (int n = 0; n < mousemodel::DpiLevelCount; ++n) {
        const std::string name = mf::DpiLevelPrefix + std::to_string(n);
        const json& level = advanced.at(name);
        const std::string field = member(path, name);
        require(level.at(0), element(field, 0), fieldrule::Flag);
        require(level.at(1), element(field, 1), mr::DpiIndex);
        require(level.at(2), element(field, 2), fieldrule::Colour);
    }
}

void checkLed(const json& led, const std::string& path) {
    // Every slot must exist and hold at least two elements, which at() enforces.
    for (int n = 0; n < mousemodel::LedSlotCount; ++n) {
        const std::string name = mf::LedSlotPrefix + std::to_string(n);
        const json& slot = led.at(name);
        require(slot.at(0), element(member(path, name), 0), fieldrule::Flag);
        require(slot.at(1), element(member(path, name), 1), fieldrule::Colour);
    }
    require(led.at(mf::Brightness), member(path, mf::Brightness), mr::LedBrightness);
    require(led.at(mf::Mode), member(path, mf::Mode), mr::LedMode);
    require(led.at(mf::Direction), member(path, mf::Direction), mr::LedDirection);
    require(led.at(mf::Speed), member(path, mf::Speed), mr::LedSpeed);
}

} // namespace

void MouseConfigRules::check(const json& document) {
    const std::string root = mf::Root;
    const json& config = document.at(mf::Root);
    // "mousekey" is optional here because the reader keeps the template bindings without it. The
    // other sections are required.
    if (const auto keys = config.find(mf::Keys); keys != config.end())
        checkKeys(*keys, member(root, mf::Keys));
    checkAdvanced(config.at(mf::Advanced), member(root, mf::Advanced));
    checkLed(config.at(mf::Led), member(root, mf::Led));
    const json& main = config.at(mf::Main);
    // The version is only limited to an unsigned 32-bit value.
    require(main.at(mf::Version), member(member(root, mf::Main), mf::Version), fieldrule::UInt32);
    require(main.at(mf::CurrentProfile), member(member(root, mf::Main), mf::CurrentProfile),
            mr::Profile);
}

} // namespace varnix
