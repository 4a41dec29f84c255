// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pages in each language asked: OUT/<page>/<lan_xx>.png.
#pragma once

#include "tools/page-shots/ShotOptions.h"
#include "tools/page-shots/ShotSession.h"

namespace varnix::shots {

// Shows each page asked in each language asked and saves the window; failures go to the log.
void shootPages(ShotSession& session, const ShotOptions& options);

// Shows a page of AllPages; the widget that shows it, or null when it could not be shown, with a
// failure that names `shot` (the picture it was shown for).
QWidget* showPage(ShotSession& session, const QString& page, const QString& shot);

} // namespace varnix::shots
