// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/VersionRecord.h"

#include "common/AtomicFile.h"
#include "common/JsonRead.h"

#include <nlohmann/json.hpp>

namespace varnix {
namespace {

using nlohmann::json;

// The string members of one object of a version file; false when the file or object is wrong.
Outcome readObject(const std::filesystem::path& file, const char* objectName,
                   std::initializer_list<std::pair<const char*, std::string*>> members) {
    // Every failure comes back as an Outcome with a message naming the file. The members are
    // written only when the whole object checks out.
    const std::optional<std::string> text = readWholeFile(file);
    if (!text)
        return Outcome::failure(Status::Missing, "cannot open " + file.string());
    // The server's version file comes from outside: read with the depth check.
    json document;
    try {
        document = parseJson(*text);
    } catch (const json::exception&) {
        return Outcome::failure(Status::Invalid, file.string() + " is not JSON");
    }
    if (!document.is_object())
        return Outcome::failure(Status::Invalid, file.string() + " is not a JSON object");
    const auto object = document.find(objectName);
    if (object == document.end() || !object->is_object())
        return Outcome::failure(Status::Invalid,
                                file.string() + " has no object \"" + objectName + "\"");
    // The first pass checks every member before any is written, so a failure leaves the record
    // exactly as it was, with no partial update.
    for (const auto& [key, into] : members) {
        const auto value = object->find(key);
        if (value == object->end() || !value->is_string())
            return Outcome::failure(Status::Invalid,
                                    file.string() + ": \"" + key + "\" is missing or not a string");
    }
    for (const auto& [key, into] : members)
        *into = object->at(key).get<std::string>();
    return Outcome::done();
}

} // namespace

// The keys are matched exactly as they are spelled here.
Outcome readLocalVersion(const std::filesystem::path& file, VersionRecord& record) {
    return readObject(
        file, "LocalVersion",
        {{"SeverCenterURL", &record.serverUrl}, {"CurVersion", &record.currentVersion}});
}

Outcome readServerVersion(const std::filesystem::path& file, VersionRecord& record) {
    return readObject(file, "SeverVersion", {{"MaxVersion", &record.latestVersion}});
}

// Only the first two "%s" are replaced, by currentVersion and then latestVersion. A third "%s" and
// any other '%' are copied as they are. For example, "%s -> %s (%s)" with "1" and "2" gives "1 ->
// 2 (%s)".
std::string versionLabelText(std::string_view format, const VersionRecord& record) {
    std::string text;
    const std::string* values[] = {&record.currentVersion, &record.latestVersion};
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 's' && next < 2) {
            text += *values[next++];
            // Skips the 's' so that it is not copied after the value.
            ++at;
        } else {
            text += format[at];
        }
    }
    return text;
}

} // namespace varnix
