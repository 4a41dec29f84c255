// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the values a file holds against what the model allows. A broken rule is thrown as a
// FieldRuleError whose text names the field by its path in the file and the rule:
// "mouseconfig.mouseadv.firevalue: -1 is outside 0..255".
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnix {

class FieldRuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An inclusive range of integers.
struct FieldRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool contains(std::int64_t value) const { return value >= low && value <= high; }
};

namespace fieldrule {

inline constexpr FieldRange Byte{0, 0xFF};
inline constexpr FieldRange Word{0, 0xFFFF};
inline constexpr FieldRange Flag{0, 1};
inline constexpr FieldRange Colour{0, 0xFFFFFFFF}; // 0xAARRGGBB
inline constexpr FieldRange Int32{INT32_MIN, INT32_MAX};
inline constexpr FieldRange UInt32{0, UINT32_MAX};

// The integer a number of a file stands for, as the readers convert it: booleans 0 and 1,
// floating values cut toward zero. Nothing for a non-number and for a value past 64 bits.
std::optional<std::int64_t> integerOf(const nlohmann::json& value);

// Throws "FIELD: RULE".
[[noreturn]] void broken(const std::string& field, const std::string& rule);

// The value's integer; throws "FIELD: VALUE is outside LOW..HIGH" for one outside the range (and
// "FIELD: VALUE is not a number" for a non-number).
std::int64_t require(const nlohmann::json& value, const std::string& field, FieldRange range);

// "a.b" from a path and a member name, "a[3]" for an index.
std::string member(const std::string& path, const std::string& name);
std::string element(const std::string& path, std::size_t index);

} // namespace fieldrule
} // namespace varnix
