// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/MouseLedModes.h"

#include <array>

namespace varnix {
namespace {

using namespace mouseled;

// By code. The texts name what the mouse shows: modes without colour controls play the mouse's
// own colours, 13 switches the lights off.
constexpr std::array<MouseLedMode, ModeCount> Modes = {{
    {"Led_Mode_Neon", Bright | Speed},                                                  // 0
    {"Led_Mode_Breathing", Colour | Bright | Speed},                                    // 1
    {"Led_Mode_Response", Bright},                                                      // 2
    {"Led_Mode_Flow", Colour | Bright | Speed | Symmetry | Direction | TwoWay | Cover}, // 3
    {"Led_Mode_CometTail", Colour | Bright | Speed | Symmetry | Direction | TwoWay},    // 4
    {"Led_Mode_Single", Colour | Bright | Speed | Symmetry | Direction | TwoWay},       // 5
    {"Led_Mode_Flashing", Bright | Speed},                                              // 6
    {"Led_Mode_Ambilight", Bright | Speed | Symmetry | Direction},                      // 7
    {"Led_Mode_Rainbow", Bright | Speed},                                               // 8
    {"Led_Mode_Partition", Bright},                                                     // 9
    {"Led_Mode_Wave", Bright | Speed | Direction},                                      // 10
    {"Led_Mode_BreathingAll", Colour | Bright | Speed},                                 // 11
    {"Led_Mode_Constant", Colour | Bright},                                             // 12
    {"Led_Mode_Mute", 0},                                                               // 13
}};

} // namespace

// Rejects negative codes and codes of ModeCount or more; the pointer is to a static table and
// stays valid.
const MouseLedMode* mouseLedMode(int code) {
    if (code < 0 || code >= ModeCount)
        return nullptr;
    // The table is in code order, so the code is the index.
    return &Modes[std::size_t(code)];
}

std::string mouseLedModeItem(int code) {
    // There is no range check: for example, 7 gives "Mode7", and any int gives a name.
    return ItemPrefix + std::to_string(code);
}

} // namespace varnix
