// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter image text files varnixctl apply-image reads ("ADDR BYTE" lines).
#include "device/ParameterImage.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace varnix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Expected<ParameterImage> image = ParameterImage::fromText(fuzz::textOf(data, size));
    if (!image)
        return 0;
    fuzz::checkDeviceAddresses(*image);
    // The text an image writes reads back as the same image.
    const Expected<ParameterImage> again = ParameterImage::fromText(image->toText());
    VARNIX_FUZZ_CHECK(again && *again == *image);
    return 0;
}
