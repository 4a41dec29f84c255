// SPDX-License-Identifier: GPL-3.0-or-later
// How the keyboard's settings name its keys and the functions a key or Fn+F key carries.
//
// Keys: a key's name is its control name after "btn_KBKey_", lower case, blanks and '=' as '_'
// ("btn_KBKey_Esc" is "esc", "btn_KBKey_KeyPad7" "keypad7", the extra key "btn_KBKey_Calc"
// "calc"). The names follow the key list, not the keyboard layout, so they are the same on every
// machine. A keyboard has the keys its matrix wires (the keys its page shows).
//
// Functions, in the order a value is looked up:
//   default          the key's factory function (the popup's Default tab)
//   macro:GROUP/NAME a macro of the macro file
//   a key name       the function of that key's legend ("esc", "a", "lctrl", "keypad7")
//   an ITEMVALUE     of varnixctl keyfunctions ("ItemValue0xCB_VolAdd", "ItemValue0xFF_NoFunction")
//   0xNN             a function code in hexadecimal
//   a display text   of varnixctl keyfunctions ("Volume Up"), when it names one code
// Show prints a function by its ITEMVALUE, an ordinary key by its key name, a macro as
// macro:GROUP/NAME (macro:none when its macro is gone) and anything else as 0xNN.
#pragma once

#include "cli/settings/KindSettings.h"
#include "keyboard/KeyboardPageModel.h"

#include <string>
#include <vector>

namespace varnix::cli::kbsettings {

// "btn_KBKey_Esc" -> "esc".
std::string keyName(const std::string& control);

// The control names of the keys the keyboard has, in key-list order, then its extra keys.
std::vector<std::string> modelKeys(const KeyboardPageModel& model);

// What a key's binding does, in the form a key setting takes.
std::string keyFunctionText(const KeyboardPageModel& model, const KeyBinding& binding);
// A function code in the form a key or Fn setting takes.
std::string codeText(const KeyboardPageModel& model, int code);

// The key popup's choice for a value of a key setting. Throws UsageError for a value that names
// no function, or a function the popup does not offer for a key.
KeyChoice keyChoiceOf(const KeyboardPageModel& model, const KeyBinding& binding,
                      const Assignment& change);

// The item of the Fn function list a value names. Throws UsageError for a value that names no
// function, or one the list does not hold.
std::string fnItemOf(const KeyboardPageModel& model, const Assignment& change);

} // namespace varnix::cli::kbsettings
