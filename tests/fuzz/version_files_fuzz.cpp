// SPDX-License-Identifier: GPL-3.0-or-later
// The version files (VersionInfo.json, LocalVersion.json, SeverVersion.json) and the version
// service's answer, which comes from the network.
#include "tests/fuzz/FuzzSupport.h"
#include "update/VersionInfo.h"
#include "update/VersionRecord.h"

using namespace varnix;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    newerReleaseCount(text);

    const fs::path file = fuzz::freshFolder("version") / "version.json";
    fuzz::writeFile(file, text);
    if (const Expected<VersionInfo> info = readVersionInfo(file))
        versionQueryUrl(*info);
    VersionRecord record;
    readLocalVersion(file, record);
    readServerVersion(file, record);
    versionLabelText("%s -> %s %s", record);
    return 0;
}
