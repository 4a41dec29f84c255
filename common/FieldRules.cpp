// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FieldRules.h"

#include <cmath>

namespace varnix::fieldrule {

using nlohmann::json;

// Booleans count as 0 and 1. Unsigned values are tested before the signed test because nlohmann's
// is_number_integer is also true for unsigned ones, and get<int64_t> would wrap any above
// INT64_MAX.
std::optional<std::int64_t> integerOf(const json& value) {
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // The range test below is written negated so that NaN, for which every comparison is
        // false, also gives nothing, as infinities do; 3.9 becomes 3 and -3.9 becomes -3.
        const double number = std::trunc(value.get<double>());
        // -2^63 is exact as a double; 2^63 is the first value past the range.
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

void broken(const std::string& field, const std::string& rule) {
    throw FieldRuleError(field + ": " + rule);
}

std::int64_t require(const json& value, const std::string& field, FieldRange range) {
    // The replace handler turns invalid UTF-8 inside a string into U+FFFD instead of throwing, so
    // any value can be quoted in the message; the text is cut to 40 bytes followed by "...".
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    constexpr std::size_t ShownCharacters = 40;
    if (text.size() > ShownCharacters)
        text = text.substr(0, ShownCharacters) + "...";
    // Tested first so that a string or an object reports "is not a number" rather than a range; -1
    // against Byte gives "field: -1 is outside 0..255".
    if (!value.is_number() && !value.is_boolean())
        broken(field, text + " is not a number");
    const std::optional<std::int64_t> number = integerOf(value);
    if (!number || !range.contains(*number))
        broken(field, text + " is outside " + std::to_string(range.low) + ".." +
                          std::to_string(range.high));
    return *number;
}

std::string member(const std::string& path, const std::string& name) {
    // An empty path is the top level, so no leading dot appears: member("", "mouseconfig") is
    // "mouseconfig".
    return path.empty() ? name : path + "." + name;
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

} // namespace varnix::fieldrule
