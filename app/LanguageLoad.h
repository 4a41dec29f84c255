// SPDX-License-Identifier: GPL-3.0-or-later
// The language the window shows: the chosen language file, with English for whatever it lacks.
#pragma once

#include "app/LanguageFile.h"

#include <filesystem>
#include <string>

namespace varnix {

struct LoadedLanguage {
    // The chosen file's texts; every text it lacks (it did not read, was cut short, or held a
    // value of the wrong form) is English's.
    LanguageFile texts;
    // English: the folder's English file, and for what that lacks the copy built into the
    // program, so that no text is missing from it.
    LanguageFile english;
    // The chosen file when it could not be read whole (the window says so); empty when it read.
    std::filesystem::path brokenFile;
};

// Reads the file of language `index` (LanguageTable's, English outside the table) from `folder`.
// The files are only read.
LoadedLanguage loadLanguage(const std::filesystem::path& folder, int index);

} // namespace varnix
