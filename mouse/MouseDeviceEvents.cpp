// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseDeviceEvents.h"

#include <algorithm>

namespace varnix {
namespace {

int currentCode(const MouseConfigModel& model, const MouseReport& report) {
    const MouseKeyBinding* binding =
        model.binding(static_cast<int>(model.curporfile & 3), report.button);
    return binding ? binding->code : -1;
}

} // namespace

bool switchesDpiStage(const MouseConfigModel& model, const MouseReport& report) {
    const int code = currentCode(model, report);
    // A stage past the levels would be stored as a current level the page cannot show.
    return std::find(std::begin(DpiSwitchCodes), std::end(DpiSwitchCodes), code) !=
               std::end(DpiSwitchCodes) &&
           report.value >= 0 && report.value < mousemodel::DpiLevelCount;
}

bool switchesProfile(const MouseConfigModel& model, const MouseReport& report) {
    const int code = currentCode(model, report);
    // A profile past the four would be stored as one the file may not hold.
    return code >= FirstProfileSwitchCode && code <= LastProfileSwitchCode && report.value >= 0 &&
           report.value < mousemodel::ProfileCount;
}

} // namespace varnix
