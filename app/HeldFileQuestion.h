// SPDX-License-Identifier: GPL-3.0-or-later
// The question every page asks about a file of the user's that is there but does not read: leave
// it as it is (nothing is saved to it), or keep it as a dated backup beside it so that new
// settings can take its place.
#pragma once

#include "app/PopupService.h"

class QWidget;

namespace varnix {

class HeldFile;

enum class HeldFileAnswer {
    Left,     // the file stays as it is and stays held
    Replaced, // the file was moved to its backup (the user was told its name)
    Failed,   // the user chose the backup but the file could not be moved (the user was told)
};

// Asks about `file` (which must be held). Nothing is asked when it is not held: Replaced then.
HeldFileAnswer askAboutHeldFile(QWidget* parent, const PopupService::TextLookup& text,
                                HeldFile& file);

// The question's text for a held file: "File_Unreadable" with the file and the reason.
QString heldFileQuestion(const PopupService::TextLookup& text, const HeldFile& file);

} // namespace varnix
