// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of page_shots: output folder, languages, pages and the macro-states mode.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace varnix::shots {

// Pages in the order they are shot; "mouse-lighting" and "keyboard-lighting" are the lighting
// views of the mouse and keyboard pages.
inline const QStringList AllPages = {
    QStringLiteral("home"),     QStringLiteral("macro"),
    QStringLiteral("mouse"),    QStringLiteral("mouse-lighting"),
    QStringLiteral("keyboard"), QStringLiteral("keyboard-lighting"),
    QStringLiteral("pad")};

struct ShotOptions {
    QString outDir;
    std::vector<int> languages; // indexes of LanguageTable
    QStringList pages;          // a subset of AllPages, in its order
    bool pageShots = true;      // the languages x pages pictures
    bool macroStates = false;   // the macro page's states in English
};

// The usage text printed by --help and after a wrong argument.
QString usageText();
// The options of `arguments` (without the program name); nothing and `error` set when they are
// wrong. `help` is set for --help.
std::optional<ShotOptions> parseShotOptions(const QStringList& arguments, QString& error,
                                            bool& help);

} // namespace varnix::shots
