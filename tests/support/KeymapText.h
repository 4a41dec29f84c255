// SPDX-License-Identifier: GPL-3.0-or-later
// The xkb text of a keymap with given layouts, as a Wayland compositor sends it. The including
// test target links xkbcommon.
#pragma once

#include <cstdlib>
#include <string>
#include <xkbcommon/xkbcommon.h>

namespace varnix::test {

inline std::string keymapText(const char* layouts) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    std::string result = text ? text : "";
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return result;
}

} // namespace varnix::test
