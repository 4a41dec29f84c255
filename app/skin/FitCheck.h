// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what a person sees of the texts and drop-down lists of a window: texts cut off
// without their whole on hover, lists whose items are hidden or scroll strips that do not
// follow the dark theme. The window's tests and the screenshot tool report the same lines.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace varnix {

class SkinCombo;
class SkinControl;

class FitCheck {
public:
    enum class Scope {
        // Texts from the language and the texts the pages put on controls at run time.
        LanguageTexts,
        // Every text of every control (popups, where all texts are the language's).
        EveryText,
    };

    // Every shown control under `root` whose text does not fit, as one line each:
    // "view: control "text" lacks N px of W". A text drawn cut short with "…" fits when the
    // control's tooltip holds the whole text. Items of drop-downs count each.
    static QStringList textMisfits(QWidget* root, const QString& view, Scope scope);
    // Opens the list of every shown drop-down under `root` and closes it again: a line for
    // each list that hides part of an item, scrolls sideways, or has a light scroll strip.
    // `whileOpen`, when given, is called with each drop-down while its list is open.
    using OpenList = std::function<void(SkinCombo& combo, QWidget& list)>;
    static QStringList listMisfits(QWidget* root, const QString& view,
                                   const OpenList& whileOpen = {});
    // The same for one drop-down (empty when its list is right).
    static QString listMisfit(SkinCombo& combo, const QString& view,
                              const OpenList& whileOpen = {});

    // Whether a control's text counts in `scope`.
    static bool counts(const SkinControl& control, Scope scope);
    // Whether `toolTip` shows `text` whole (the tooltip or one of its lines is the text).
    static bool toolTipHolds(const QString& toolTip, const QString& text);
};

} // namespace varnix
