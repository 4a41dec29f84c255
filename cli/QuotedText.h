// SPDX-License-Identifier: GPL-3.0-or-later
// Names from files and devices in command output: one line each, whatever they hold.
#pragma once

#include "common/Diagnostics.h"

#include <algorithm>
#include <string>

namespace varnix::cli {

// The text in double quotes, with quote and backslash escaped by a backslash and control
// characters as \xNN.
inline std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            out += formatText("\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else
            out += c;
    }
    return out + "\"";
}

// A text from outside (a path, a model name out of a file) on one line, without control
// characters that would move the terminal's cursor.
inline std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return text;
}

} // namespace varnix::cli
