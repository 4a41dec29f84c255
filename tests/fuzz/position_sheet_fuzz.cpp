// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' position files (res/*/Position/*.json): container, skins and control records, and
// the attributes the records give the skin's controls.
#include "app/PositionSheet.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PositionSheet sheet;
    ParsePositionSheet(fuzz::textOf(data, size), sheet);
    sheet.containerAssignment();
    PositionedControlNames(sheet);
    for (const auto& record : sheet.controls) {
        record->attributePairs(sheet.skinPaths());
        record->attributePairs(SkinPaths{});
    }
    return 0;
}
