// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheets: every language's picture of one page at half size in one image.
#pragma once

#include <QDir>
#include <QString>
#include <vector>

namespace varnix::shots {

// Reads OUT/<page>/<lan_xx>.png of each language and writes OUT/<page>-sheet.png: four columns,
// each picture at half size with its language's menu name and file name under it. A missing
// picture leaves a marked gap. Returns an error text, empty on success.
QString writeContactSheet(const QDir& outDir, const QString& page,
                          const std::vector<int>& languages);

} // namespace varnix::shots
