// SPDX-License-Identifier: GPL-3.0-or-later
// The list of extra fonts res/Language/ExFont.json.
#include "app/ExtraFontList.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExtraFontList::parse(fuzz::textOf(data, size));
    return 0;
}
