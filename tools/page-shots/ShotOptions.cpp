// SPDX-License-Identifier: GPL-3.0-or-later
// Parses the command line of page_shots.
#include "tools/page-shots/ShotOptions.h"

#include "app/LanguageTable.h"

#include <algorithm>

namespace varnix::shots {
namespace {

// Turns the --languages value into LanguageTable indexes. A whole value of "all", in any case,
// gives every entry in table order. Anything else is read as a comma list of menu names, each
// trimmed and looked up. On the first unknown name, `error` is set and nothing is returned.
std::optional<std::vector<int>> parseLanguages(const QString& value, QString& error) {
    std::vector<int> result;
    if (value.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (const LanguageEntry& entry : LanguageTable::entries())
            result.push_back(entry.index);
        return result;
    }
    for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<int> index =
            LanguageTable::indexForMenuItem(name.trimmed().toStdString());
        if (!index) {
            error = QStringLiteral("unknown language \"%1\" (menu names like lan_en, lan_de)")
                        .arg(name.trimmed());
            return std::nullopt;
        }
        // A name given twice is kept once, where it was first named: "lan_de, lan_en,lan_de" gives
        // the index of lan_de, then that of lan_en.
        if (std::find(result.begin(), result.end(), *index) == result.end())
            result.push_back(*index);
    }
    // Reached when the value holds only commas or spaces between commas, such as "," or "",
    // because SkipEmptyParts leaves no names to look up.
    if (result.empty()) {
        error = QStringLiteral("--languages names no language");
        return std::nullopt;
    }
    return result;
}

// Turns the --pages value into a subset of AllPages. Each name is trimmed and lowercased before it
// is matched. "all" stands for every page, and "keyboard" or "mouse" also bring their lighting
// view. Naming only a lighting view does not bring its main page.
std::optional<QStringList> parsePages(const QString& value, QString& error) {
    QStringList asked;
    for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString page = name.trimmed().toLower();
        if (page == QLatin1String("all")) {
            // This replaces what was asked so far. Pages named after "all" are appended again, and
            // the ordering below removes those repeats.
            asked = AllPages;
        } else if (AllPages.contains(page)) {
            asked.append(page);
            // The mouse and keyboard pages come with their lighting views.
            if (page == QLatin1String("keyboard"))
                asked.append(QStringLiteral("keyboard-lighting"));
            if (page == QLatin1String("mouse"))
                asked.append(QStringLiteral("mouse-lighting"));
        } else {
            error = QStringLiteral("unknown page \"%1\" (pages: %2)")
                        .arg(page, AllPages.join(QLatin1Char(',')));
            return std::nullopt;
        }
    }
    // The result is rebuilt in AllPages order, whatever order the pages were named in. This also
    // drops repeats. For example, "pad,mouse,home,mouse" gives home, mouse, mouse-lighting, pad.
    QStringList ordered;
    for (const QString& page : AllPages)
        if (asked.contains(page))
            ordered.append(page);
    // An empty value or one made only of commas leaves nothing asked, because every part was
    // skipped.
    if (ordered.isEmpty()) {
        error = QStringLiteral("--pages names no page");
        return std::nullopt;
    }
    return ordered;
}

} // namespace

// The same text is printed on stdout for --help and on stderr after the error of a wrong command
// line.
QString usageText() {
    return QStringLiteral(
        "usage: page_shots --out DIR [--languages all|lan_en,lan_de,...] "
        "[--pages home,macro,mouse,mouse-lighting,keyboard,keyboard-lighting,pad]\n"
        "  [--macro-states]\n"
        "  Saves DIR/<page>/<lan_xx>.png for every language and page asked (default: all of\n"
        "  both) and a contact sheet DIR/<page>-sheet.png of each page.\n"
        "  --macro-states  the macro page's states in English to DIR/macro-states/ instead;\n"
        "                  with --languages or --pages the pages are shot as well.\n"
        "  Each page is measured as the window's tests measure it: texts cut off without\n"
        "  their whole in the tooltip and drop-down lists that hide items are written to\n"
        "  DIR/misfits.txt and stderr; each opened list is saved as\n"
        "  DIR/<page>/<lan_xx>-list-<control>.png.\n"
        "  Exit status 0 when every picture was saved and nothing misfits, 1 otherwise (one\n"
        "  line per failure or misfit on stderr), 2 for a wrong command line.\n");
}

// Reads the arguments in one pass and keeps the language and page lists as raw text, defaulting to
// "all". They are parsed only after the whole line is read, so a later --languages or --pages
// replaces an earlier one. List errors are reported only when no argument was wrong. --help or -h
// stops the pass with `help` set, and arguments after it are not read.
std::optional<ShotOptions> parseShotOptions(const QStringList& arguments, QString& error,
                                            bool& help) {
    ShotOptions options;
    help = false;
    QString languages = QStringLiteral("all");
    QString pages = QStringLiteral("all");
    bool pagesNamed = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the option's value in either "--out=DIR" or "--out DIR" form. The second form
        // advances `i`, so the value is not read again as an argument. Whatever follows is taken
        // as the value, even text that starts with "--". "--out=" gives an empty value.
        auto value = [&](const char* option) -> std::optional<QString> {
            if (argument.startsWith(QLatin1String(option) + QLatin1Char('=')))
                return argument.mid(int(qstrlen(option)) + 1);
            if (i + 1 < arguments.size())
                return arguments[++i];
            error = QStringLiteral("%1 needs a value").arg(QLatin1String(option));
            return std::nullopt;
        };
        // Matches the option alone or followed by "=", so "--outdir" is not taken for --out and
        // ends as an unknown argument.
        auto is = [&](const char* option) {
            return argument == QLatin1String(option) ||
                   argument.startsWith(QLatin1String(option) + QLatin1Char('='));
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
            return std::nullopt;
        } else if (argument == QLatin1String("--macro-states")) {
            options.macroStates = true;
        } else if (is("--out")) {
            const std::optional<QString> out = value("--out");
            if (!out)
                return std::nullopt;
            options.outDir = *out;
        } else if (is("--languages")) {
            const std::optional<QString> list = value("--languages");
            if (!list)
                return std::nullopt;
            languages = *list;
            // Naming languages counts as well: --macro-states together with --languages still
            // keeps the page pictures.
            pagesNamed = true;
        } else if (is("--pages")) {
            const std::optional<QString> list = value("--pages");
            if (!list)
                return std::nullopt;
            pages = *list;
            pagesNamed = true;
        } else {
            error = QStringLiteral("unknown argument \"%1\"").arg(argument);
            return std::nullopt;
        }
    }
    // Checked after the pass, so --out may appear anywhere. "--out=" with nothing after it also
    // counts as missing.
    if (options.outDir.isEmpty()) {
        error = QStringLiteral("--out DIR is required");
        return std::nullopt;
    }
    std::optional<std::vector<int>> languageList = parseLanguages(languages, error);
    if (!languageList)
        return std::nullopt;
    std::optional<QStringList> pageList = parsePages(pages, error);
    if (!pageList)
        return std::nullopt;
    options.languages = std::move(*languageList);
    options.pages = std::move(*pageList);
    // Page pictures are taken unless --macro-states comes alone. "--macro-states" alone gives
    // false, "--macro-states --pages home" gives true, and no options give true.
    options.pageShots = !options.macroStates || pagesNamed;
    return options;
}

} // namespace varnix::shots
