// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings/KindSettings.h"

#include "common/Diagnostics.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace varnix::cli {

// A function-local static is built on first use, so KindSettingsRegistration objects in other
// files' static initialisers can fill it whatever order those files initialise in.
std::map<std::string, KindSettings>& kindSettingsTable() {
    static std::map<std::string, KindSettings> table;
    return table;
}

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Compared in lower case, so "ON" and "True" are accepted; anything else, empty text included,
// throws.
bool switchValue(const Assignment& change) {
    const std::string value = lower(change.value);
    if (value == "on" || value == "true" || value == "1")
        return true;
    if (value == "off" || value == "false" || value == "0")
        return false;
    throw UsageError(change.setting + " takes on or off, not \"" + change.value + "\"");
}

int integerValue(const Assignment& change, int low, int high) {
    const std::string& text = change.value;
    long long value = 0;
    // Parsed as long long, so a number past int's range still parses and is reported by the range
    // message; only one past long long's range, or text with a '+' or other characters, gets the
    // "whole number" message.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(change.setting + " takes a whole number, not \"" + text + "\"");
    if (value < low || value > high)
        throw UsageError(formatText("%s takes %d to %d, not %s", change.setting.c_str(), low,
                                    high, text.c_str()));
    return static_cast<int>(value);
}

std::uint32_t colourValue(const Assignment& change) {
    std::string_view text = change.value;
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    std::uint32_t value = 0;
    // Exactly six hex digits after an optional '#': "#ff8000" gives 0xFF8000, while "fff" or
    // "0xff8000" are refused.
    const bool hex = text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex || std::from_chars(text.data(), text.data() + text.size(), value, 16).ec !=
                    std::errc())
        throw UsageError(change.setting + " takes a colour as RRGGBB, not \"" + change.value +
                         "\"");
    return value;
}

// The top byte is masked off, so a stored alpha never shows: 0xFF123456 prints "123456".
std::string colourText(std::uint32_t rgb) { return formatText("%06X", rgb & 0xFFFFFFu); }

std::optional<int> numberedSetting(const std::string& setting, const std::string& prefix,
                                   const std::string& suffix) {
    // At least one character must lie between prefix and suffix.
    if (setting.size() <= prefix.size() + suffix.size() || !setting.starts_with(prefix) ||
        !setting.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = std::string_view(setting).substr(
        prefix.size(), setting.size() - prefix.size() - suffix.size());
    // A leading zero is refused, so "dpi02.value" and "dpi0.value" name nothing.
    if (digits.front() == '0')
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // With an empty suffix, "light.colour3.enabled" leaves "3.enabled" as digits, and the end
    // check refuses it.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

} // namespace varnix::cli
