// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's scenario file (varnix --simulate, varnixctl --simulate): every fault in it is
// a ScenarioError with a message, and the devices it describes enumerate.
#include "device/SimulatedBackend.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<VirtualDeviceSetup> setups;
    try {
        setups = parseScenario(fuzz::textOf(data, size));
    } catch (const ScenarioError&) {
        return 0;
    }
    std::size_t plugged = 0;
    for (VirtualDeviceSetup& setup : setups) {
        plugged += setup.plugged ? 1 : 0;
        // The parse is what is under test: no file of the machine is read or written, no frame
        // waits and no script plugs devices in or out behind the check.
        setup.memoryFile.clear();
        setup.frameDelayMs = 0;
        setup.script.clear();
    }
    SimulatedBackend backend(std::move(setups));
    // Two collections (read and write) per plugged device.
    VARNIX_FUZZ_CHECK(backend.enumerate().size() == 2 * plugged);
    return 0;
}
