// SPDX-License-Identifier: GPL-3.0-or-later
// The model catalogue Ndevice.json (unpacked from Ndevice.zip), as the device list reads it.
#include "device/FindDev.h"
#include "kinds/DeviceKind.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;
namespace fs = std::filesystem;

namespace {

class NoDevices final : public HidBackend {
public:
    std::vector<HidInterfaceInfo> enumerate() override { return {}; }
    HidHandlePtr open(const std::string&, HidAccess) override { return nullptr; }
};

std::vector<std::string> namesOf(const std::vector<DeviceRecord>& records) {
    std::vector<std::string> names;
    for (const DeviceRecord& record : records)
        names.push_back(record.DevName + '\n' + record.DevFolder);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzz::freshFolder("catalogue");
    const fs::path file = folder / "Ndevice.json";
    fuzz::writeFile(file, fuzz::textOf(data, size));
    NoDevices backend;
    SharedWriteHandle target;
    FindDev catalogue(backend, systemClock(), target);
    const std::vector<std::string> builtIn = namesOf(catalogue.DeviceList);
    const std::vector<std::string> builtInTypes = catalogue.TypeNames;

    if (!catalogue.ReadCatalogueFile(file)) {
        // A catalogue that does not read keeps the lists as they were.
        VARNIX_FUZZ_CHECK(namesOf(catalogue.DeviceList) == builtIn);
        VARNIX_FUZZ_CHECK(catalogue.TypeNames == builtInTypes);
        return 0;
    }
    // No row points the program at files outside the model tree.
    const fs::path root = "/res";
    for (const DeviceRecord& record : catalogue.DeviceList) {
        record.identificationText();
        const DeviceKind* kind = deviceKindOf(record.DevType);
        if (!kind)
            continue;
        const fs::path model = kind->modelFolder(root, record).lexically_normal();
        if (model.empty())
            continue;
        const fs::path inside = model.lexically_relative(root);
        VARNIX_FUZZ_CHECK(!inside.empty() && *inside.begin() != "..");
    }
    catalogue.OpenCatalogueDevices();
    return 0;
}
