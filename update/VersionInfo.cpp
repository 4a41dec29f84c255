// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/VersionInfo.h"

#include "common/AtomicFile.h"
#include "common/JsonRead.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace varnix {

using nlohmann::json;

namespace {

// The text as JSON through the depth-checked reader; a discarded value when it does not read.
json parseOutsideJson(std::string_view text) {
    // Turns any json::exception from the reader into nlohmann's discarded value, so callers test
    // one flag and never need to catch.
    try {
        return parseJson(text);
    } catch (const json::exception&) {
        return json(json::value_t::discarded);
    }
}

} // namespace

// Reports Missing when the file cannot be read and Invalid when it is not a JSON object or when
// one of the three keys holds something other than a string.
Expected<VersionInfo> readVersionInfo(const std::filesystem::path& file) {
    const std::optional<std::string> text = readWholeFile(file);
    if (!text)
        return Outcome::failure(Status::Missing, "cannot open " + file.string());
    const json document = parseOutsideJson(*text);
    if (document.is_discarded() || !document.is_object())
        return Outcome::failure(Status::Invalid, file.string() + " is not a JSON object");
    VersionInfo info;
    // An absent or null key is accepted and leaves the field as the default VersionInfo holds.
    // Only a value that is present and not a string returns false.
    auto read = [&](const char* key, std::string& into) {
        const auto found = document.find(key);
        if (found == document.end() || found->is_null())
            return true;
        if (!found->is_string())
            return false;
        into = found->get<std::string>();
        return true;
    };
    // The checks stop at the first bad key, and the partly filled info is then thrown away.
    if (!read(versioninfo::ProductNameKey, info.productName) ||
        !read(versioninfo::VersionKey, info.version) ||
        !read(versioninfo::UpdateUrlKey, info.updateUrl))
        return Outcome::failure(Status::Invalid, file.string() + ": a value is not a string");
    return info;
}

std::string versionQueryUrl(const VersionInfo& info) {
    // The parts are joined as they are, with no separator added after updateUrl. For example,
    // "a/", "b" and "1.2" give "a/b/1.2".
    return info.updateUrl + info.productName + "/" + info.version;
}

// `why` may be null. It is written only on failure and is left untouched when a count is returned.
std::optional<long long> newerReleaseCount(std::string_view body, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<long long> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const json answer = parseOutsideJson(body);
    if (answer.is_discarded())
        return fail("the answer is not JSON (or nests too deep)");
    if (!answer.is_object())
        return fail("the answer is not a JSON object");
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object())
        return fail("the answer has no object \"data\"");
    const auto total = data->find("total");
    // is_number_integer holds for both signed and unsigned numbers, so this check refuses floats,
    // strings and booleans.
    if (total == data->end() || !total->is_number_integer())
        return fail("the answer has no integer \"data.total\"");
    // A count beyond the signed range would read as a negative one: it is refused, not wrapped.
    if (total->is_number_unsigned() &&
        total->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long long>::max()))
        return fail("the answer's \"data.total\" is out of range");
    // A json::exception thrown by the conversion is reported as the same out-of-range failure.
    try {
        return jsonNumber<long long>(*total);
    } catch (const json::exception&) {
        return fail("the answer's \"data.total\" is out of range");
    }
}

} // namespace varnix
