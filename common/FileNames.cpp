// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileNames.h"

#include <algorithm>
#include <cctype>

namespace varnix {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal returns false for texts of different length, so no
    // length test is needed; tolower gets unsigned char because a negative char value is undefined
    // for it.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
    // The size test comes first so that substr never starts before the beginning of the text.
    return tail.size() <= text.size() &&
           equalsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

std::string withExchangeExtension(std::string_view fileName, std::string_view extension,
                                  std::string_view defaultSuffix) {
    if (endsWithIgnoringCase(fileName, extension))
        return std::string(fileName);
    std::string stem(fileName);
    if (!defaultSuffix.empty()) {
        const std::string dotSuffix = "." + std::string(defaultSuffix);
        // The suffix is dropped only when the extension ends with it too, so the extension brings
        // it back: "pad.Config" with ".Light.Config" and "Config" loses ".Config" and becomes
        // "pad.Light.Config".
        if (endsWithIgnoringCase(stem, dotSuffix) && endsWithIgnoringCase(extension, dotSuffix))
            stem.resize(stem.size() - dotSuffix.size());
    }
    return stem + std::string(extension);
}

} // namespace varnix
