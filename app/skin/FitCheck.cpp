// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/FitCheck.h"

#include "app/skin/SkinCombo.h"
#include "app/skin/SkinControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

namespace varnix {
namespace {

// Controls whose texts the pages set at run time from names and the language: the device
// tabs, key caps and key buttons, the bound keys list, the version window's buttons.
const char* const RunTimeTextPrefixes[] = {
    "btn_Null", "btn_kb",     "btn_pad",      "btn_KBKey_", "btn_MouseKey_",
    "btn_scr",  "DeviceName", "DeviceConfig", "DeviceKey",  "btn_DownVersion"};

// Builds one report line from the view name, the control's name, the text and the shortfall, with
// the widget's current width last; a 120 px wide control lacking 14 px gives "…lacks 14 px of
// 120".
QString misfitLine(const QString& view, const SkinControl& control, const QString& text,
                   int lacking) {
    return QStringLiteral("%1: %2 \"%3\" lacks %4 px of %5")
        .arg(view, control.name(), text)
        .arg(lacking)
        .arg(control.widget()->width());
}

// The mean lightness (0..255) of what `widget` shows.
int meanLightness(QWidget* widget) {
    // grab() renders the widget as it is drawn now, so the style and palette in force are
    // measured; a null or empty image gives 0, which reads as dark and is never reported as light.
    const QImage image = widget->grab().toImage();
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return 0;
    // The sum is 64-bit because large widgets overflow int: 3000 × 3000 pixels at lightness 255
    // add up to about 2.3 billion.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    return int(sum / (qint64(image.width()) * image.height()));
}

// Several rounds let events posted while earlier ones are handled run too, so the popup has opened
// or closed before anything is measured.
void pump() {
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
}

} // namespace

// In EveryText every control counts; otherwise only one with a language text id or whose name
// starts with one of the prefixes, compared case-sensitively, so "btn_kbLayout" counts through
// "btn_kb".
bool FitCheck::counts(const SkinControl& control, Scope scope) {
    if (scope == Scope::EveryText || !control.textId().isEmpty())
        return true;
    for (const char* prefix : RunTimeTextPrefixes)
        if (control.name().startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Both sides are trimmed before comparing, so the tooltip "Save\nCtrl+S" holds the text "Save ";
// blank text is never held, so it cannot excuse an overflow.
bool FitCheck::toolTipHolds(const QString& toolTip, const QString& text) {
    const QString whole = text.trimmed();
    if (whole.isEmpty())
        return false;
    for (const QString& line : toolTip.split(QLatin1Char('\n')))
        if (line.trimmed() == whole)
            return true;
    return false;
}

QStringList FitCheck::textMisfits(QWidget* root, const QString& view, Scope scope) {
    QStringList found;
    // findChildren searches all descendants, not just direct children.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        auto* control = dynamic_cast<SkinControl*>(widget);
        // isVisibleTo(root) skips controls on hidden pages even while root itself is not yet
        // shown.
        if (!control || !widget->isVisibleTo(root) || widget->width() <= 0)
            continue;
        // Drop-downs are checked before counts(), so their items are reported in every scope and
        // the drop-down's own text is not checked separately.
        if (auto* combo = dynamic_cast<SkinCombo*>(widget)) {
            for (int item = 0; item < combo->count(); ++item)
                if (const int lacking = combo->itemOverflow(item); lacking > 0)
                    found << misfitLine(view, *control, combo->itemText(item), lacking);
            continue;
        }
        if (!counts(*control, scope) || control->text().isEmpty())
            continue;
        const int lacking = control->textOverflow();
        if (lacking <= 0)
            continue;
        // A shortened text passes only when its control elides and the tooltip holds it whole; a
        // plain overflow is always reported.
        if (control->elidesText() && toolTipHolds(widget->toolTip(), control->text()))
            continue;
        found << misfitLine(view, *control, control->text(), lacking);
    }
    return found;
}

// An empty drop-down returns at once without opening its list.
QString FitCheck::listMisfit(SkinCombo& combo, const QString& view, const OpenList& whileOpen) {
    if (combo.count() == 0)
        return {};
    static_cast<QComboBox&>(combo).showPopup();
    pump();
    QAbstractItemView* list = combo.view();
    QWidget* viewport = list->viewport();
    QString problem;
    int hidden = 0;
    int cut = 0;
    for (int row = 0; row < combo.count(); ++row) {
        // Both rectangles are in viewport coordinates: a row outside the viewport counts as
        // hidden, one clipped in height or narrower than its text counts as cut.
        const QRect rect = list->visualRect(combo.model()->index(row, combo.modelColumn()));
        const QRect shown = rect.intersected(viewport->rect());
        if (shown.isEmpty())
            ++hidden;
        else if (shown.height() < rect.height())
            ++cut;
        else if (list->fontMetrics().horizontalAdvance(combo.itemText(row)) > rect.width())
            ++cut;
    }
    // With 12 items and at most 10 visible rows, 2 hidden rows are expected, and they pass only
    // while the vertical scroll strip is shown.
    const bool longList = combo.count() > combo.maxVisibleItems();
    // Only the first problem in this order is reported, so a list that does not open hides every
    // other finding.
    if (!list->isVisible())
        problem = QStringLiteral("the list does not open");
    else if (list->horizontalScrollBar()->isVisible())
        problem = QStringLiteral("the list scrolls sideways");
    else if (cut > 0)
        problem = QStringLiteral("%1 of %2 items are cut").arg(cut).arg(combo.count());
    else if (hidden > 0 && !longList)
        problem = QStringLiteral("%1 of %2 items are hidden in a list of at most %3 rows")
                      .arg(hidden)
                      .arg(combo.count())
                      .arg(combo.maxVisibleItems());
    else if (hidden > 0 && !list->verticalScrollBar()->isVisible())
        problem = QStringLiteral("%1 of %2 items are hidden without a scroll strip")
                      .arg(hidden)
                      .arg(combo.count());
    else if (list->verticalScrollBar()->isVisible() &&
             meanLightness(list->verticalScrollBar()) > 128)
        problem = QStringLiteral("the scroll strip is light");
    else if (viewport->palette().color(viewport->backgroundRole()).lightness() > 128)
        problem = QStringLiteral("the list is light");
    // The callback runs only while the list is really open, and gets the list's top-level popup
    // window.
    if (whileOpen && list->isVisible())
        whileOpen(combo, *list->window());
    // The list is closed and events pumped before returning, so the next drop-down opens from a
    // settled state.
    combo.hidePopup();
    pump();
    if (problem.isEmpty())
        return {};
    return QStringLiteral("%1: %2 list: %3").arg(view, combo.name(), problem);
}

QStringList FitCheck::listMisfits(QWidget* root, const QString& view, const OpenList& whileOpen) {
    QStringList found;
    // Each shown drop-down's list is opened and closed in turn, one at a time.
    for (SkinCombo* combo : root->findChildren<SkinCombo*>())
        if (combo->isVisibleTo(root) && combo->width() > 0)
            if (QString line = listMisfit(*combo, view, whileOpen); !line.isEmpty())
                found << line;
    return found;
}

} // namespace varnix
