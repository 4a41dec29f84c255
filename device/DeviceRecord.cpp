// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceRecord.h"

#include "common/Diagnostics.h"

namespace varnix {

// Only spaces are trimmed: "  Mouse X  " gives "Mouse X", and an empty or all-blank name gives "".
std::string DeviceRecord::shownName() const {
    const std::size_t first = UITextName.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return UITextName.substr(first, UITextName.find_last_not_of(' ') - first + 1);
}

std::string DeviceRecord::identificationText() const {
    // Upper-case hex without padding: Vid 0x3151 and Pid 0x2A give "VID_3151&PID_2A".
    return formatText("VID_%X&PID_%X", static_cast<unsigned>(Vid), static_cast<unsigned>(Pid));
}

// Each handle is closed before its pointer is dropped, so any other holder of the same handle sees
// it closed too.
void DeviceRecord::closeConnection() {
    if (WriteHandle)
        WriteHandle->close();
    if (ReadHandle)
        ReadHandle->close();
    WriteHandle.reset();
    ReadHandle.reset();
    Connected = 0;
    DevicePath.clear();
    BaseAddress = UnknownBaseAddress;
}

} // namespace varnix
