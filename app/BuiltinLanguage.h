// SPDX-License-Identifier: GPL-3.0-or-later
// The English language file built into the program: the last source of every text when the
// language files on disk cannot be read.
#pragma once

#include <string_view>

namespace varnix {

// The text of res/Language/lan_en.ini as the build found it.
std::string_view builtinEnglishLanguage();

} // namespace varnix
