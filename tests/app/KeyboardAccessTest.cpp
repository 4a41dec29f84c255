// SPDX-License-Identifier: GPL-3.0-or-later
// The window and its popups for keyboard and screen-reader users: every control has a spoken
// name, Tab reaches every control of a popup and Escape closes it, the colour picker works from
// the keyboard, a click leaves the focus where it was made, the focus ring shows on any colour,
// and a right-to-left language mirrors the layout.
#include "app/About.h"
#include "app/CPopTipWnd.h"
#include "app/LanguageTable.h"
#include "app/PopupService.h"
#include "app/skin/SkinButton.h"
#include "app/skin/SkinColorPalette.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinTreeNode.h"
#include "lighting/CPopColorWnd.h"
#include "macro/CPopMacroSetWnd.h"
#include "macro/MacroData.h"
#include "tests/app/PageDriver.h"
#include "tests/app/UiFixture.h"
#include "tests/support/QtWait.h"
#include "update/SoftVersion.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace varnix::test {
namespace {

int languageIndex(std::string_view menuItem) {
    // A menu item the table does not know falls back to the English index.
    return LanguageTable::indexForMenuItem(menuItem).value_or(LanguageTable::EnglishIndex);
}

void click(SkinWindow& window, const char* name) {
    SkinControl* control = window.findControl(QString::fromLatin1(name));
    // ASSERT in a void helper only leaves the helper; the calling test goes on.
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control->widget(), Qt::LeftButton);
    // Lets queued events run so that the click's effects, such as a page switch, have settled
    // before the caller looks.
    pumpEvents(5);
}

QString spokenName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessible interface has an empty name, so it is reported as unnamed.
    return face ? face->text(QAccessible::Name) : QString();
}

// A control a person can act on: it takes the focus, or it is pressed.
bool actionable(QWidget* widget) {
    // A widget that ignores the mouse and takes no focus is decoration, whatever its class.
    if (widget->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        widget->focusPolicy() == Qt::NoFocus)
        return false;
    // SkinButtons count even without focus, because a mouse user can still press them.
    return widget->focusPolicy() != Qt::NoFocus || dynamic_cast<SkinButton*>(widget) != nullptr;
}

// The shown controls of a window a person can act on that have no spoken name.
std::vector<std::string> unnamed(QWidget* window, const std::string& where) {
    std::vector<std::string> found;
    // findChildren searches all descendants, so controls nested inside cards and pages are checked
    // too.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo(window) skips controls on hidden pages. Widgets one pixel wide or high or
        // less are skipped as well.
        if (!widget->isVisibleTo(window) || widget->width() <= 1 || widget->height() <= 1 ||
            !actionable(widget))
            continue;
        // Trimming makes a name of only spaces count as missing.
        if (spokenName(widget).trimmed().isEmpty())
            found.push_back(where + ": " + widget->objectName().toStdString() + " (" +
                            widget->metaObject()->className() + ")");
    }
    return found;
}

// Every popup the pages open, with the clicks that lead to its opener.
struct PopupCase {
    const char* name;
    std::vector<const char*> clicks;
    std::function<void(CMainWnd&)> open;
};

const std::vector<PopupCase>& popups() {
    // The list is built once and shared by both tests that walk the popups.
    static const std::vector<PopupCase> all = {
        {"mouse key popup", {"btn_display0"}, [](CMainWnd& w) { click(w, "btn_MouseKey_Click2"); }},
        {"keyboard key popup",
         {"btn_display1", "opt_KB_ViewKeys"},
         [](CMainWnd& w) { click(w, "btn_KBKey_Q"); }},
        {"colour picker",
         {},
         [](CMainWnd& w) { CPopColorWnd::RunColorPicker(&w, &w, PageCodeHome, 0xFF2080C0); }},
        {"macro item popup",
         {},
         [](CMainWnd& w) {
             const MacroItemView item{4, "A", MacroStatusPress, 20};
             CPopMacroSetWnd::Open(&w, &w, item, 255, &w.language());
         }},
        {"version window", {}, [](CMainWnd& w) { SoftVersion::Open(w); }},
        {"question box",
         {},
         [](CMainWnd& w) { PopupService::question(&w, QStringLiteral("T"), QStringLiteral("Q")); }},
    };
    return all;
}

class KeyboardAccessTest : public ::testing::Test {
protected:
    // With a probe that reports the network as unreachable, the version window opens without any
    // network access.
    void SetUp() override {
        // The version window never asks the network here.
        SoftVersion::setReachabilityProbe([] { return std::optional<bool>(false); });
    }
    // The probe is cleared and the direction is reset because a right-to-left language changes the
    // application's layout direction for any test that runs after.
    void TearDown() override {
        SoftVersion::setReachabilityProbe({});
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

TEST_F(KeyboardAccessTest, EveryControlHasASpokenNameInEveryPageAndPopup) {
    // Each language gets a fresh fixture whose settings start in that language. That way the names
    // checked are the ones loaded at start-up, not ones produced by a switch.
    for (const char* language : {"lan_en", "lan_ar", "lan_jp"}) {
        UiFixture ui(demoDevices(), settingsFor(languageIndex(language)));
        CMainWnd& window = ui.open();
        std::vector<std::string> all;
        auto add = [&all](const std::vector<std::string>& found) {
            all.insert(all.end(), found.begin(), found.end());
        };
        // The views' clicks run one after another, so each view is reached from the page the
        // previous one left.
        for (const View& view : views()) {
            for (const char* name : view.clicks)
                click(window, name);
            add(unnamed(&window, view.name));
        }
        for (const PopupCase& popup : popups()) {
            for (const char* name : popup.clicks)
                click(window, name);
            // The popup is checked while its modal loop runs. The expectation fails with "no" and
            // the popup's name when inModalPopup reports that no popup showed.
            EXPECT_TRUE(inModalPopup(
                window, [&] { popup.open(window); },
                [&](SkinWindow& shown) { add(unnamed(&shown, popup.name)); }))
                << language << ": no " << popup.name;
        }
        // The About window is its own top-level window rather than a modal popup, so it is created
        // and checked separately.
        About about(window.language());
        ASSERT_TRUE(about.create());
        about.show();
        pumpEvents(5);
        add(unnamed(&about, "about"));
        // Misses from every page and popup are gathered so that one failure lists them all.
        EXPECT_TRUE(all.empty()) << language << ": " << all.size()
                                 << " controls have no spoken name:" << report(all);
    }
}

TEST_F(KeyboardAccessTest, SpokenNamesFollowALanguageSwitch) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    // A control with a text, and one that shows only an image.
    SkinControl* macros = window.findControl(QStringLiteral("btn_Mac"));
    SkinControl* settings = window.findControl(QStringLiteral("btn_set"));
    ASSERT_NE(macros, nullptr);
    ASSERT_NE(settings, nullptr);
    const QString englishMacros = spokenName(macros->widget());
    const QString englishSettings = spokenName(settings->widget());
    // An image-only control must have a spoken name even though it shows no text.
    ASSERT_FALSE(englishSettings.isEmpty());
    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_ar")));
    pumpEvents(5);
    // After the switch, the text control's spoken name is its new visible text.
    EXPECT_EQ(spokenName(macros->widget()), macros->text());
    EXPECT_NE(spokenName(macros->widget()), englishMacros);
    // The image-only control's name must also be retranslated, not kept from the previous
    // language.
    EXPECT_NE(spokenName(settings->widget()), englishSettings);
    EXPECT_FALSE(spokenName(settings->widget()).isEmpty());
}

// Tab from the popup's first focus walks every shown, enabled control that takes the focus,
// and comes back round to where it started.
std::vector<std::string> tabWalkMisses(SkinWindow& popup) {
    std::set<QWidget*> expected;
    // Only the TabFocus bit of the policy matters; a click-only control is not a Tab stop.
    for (QWidget* widget : popup.findChildren<QWidget*>())
        if (widget->isVisibleTo(&popup) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->width() > 1)
            expected.insert(widget);
    // If the focus is not yet inside the popup, one Tab is meant to bring it there.
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != &popup)
        QTest::keyClick(&popup, Qt::Key_Tab);
    QWidget* start = QApplication::focusWidget();
    std::vector<std::string> misses;
    if (!start || start->window() != &popup)
        return {"no control of the popup takes the focus"};
    std::set<QWidget*> reached{start};
    // With n expected stops, n Tabs from the start should return to it. For stops A, B and C
    // starting at A: B, C, A. A stop left out, or an extra stop in the chain, leaves the focus
    // elsewhere or some stop unreached.
    for (std::size_t step = 0; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (QWidget* widget : expected)
        if (!reached.count(widget))
            misses.push_back("not reached: " + widget->objectName().toStdString());
    if (QApplication::focusWidget() != start)
        misses.push_back("Tab does not come back round to " + start->objectName().toStdString());
    return misses;
}

TEST_F(KeyboardAccessTest, TabReachesEveryControlOfAPopupAndEscapeClosesIt) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    for (const PopupCase& popup : popups()) {
        for (const char* name : popup.clicks)
            click(window, name);
        bool closedByEscape = false;
        std::vector<std::string> misses;
        EXPECT_TRUE(inModalPopup(
            window, [&] { popup.open(window); },
            [&](SkinWindow& shown) {
                misses = tabWalkMisses(shown);
                // Escape goes to the focused control, as a real key would, so a control that
                // swallowed Escape would keep the popup open.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                pumpEvents(5);
                // A popup whose modal loop has ended counts as closed.
                closedByEscape = !shown.isModalRunning();
            }))
            << "no " << popup.name;
        EXPECT_TRUE(misses.empty()) << popup.name << ":" << report(misses);
        EXPECT_TRUE(closedByEscape) << popup.name;
    }
}

TEST_F(KeyboardAccessTest, TheMouseKeyPopupsCloseButtonIsATabStop) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    click(window, "btn_display0");
    bool reached = false;
    EXPECT_TRUE(inModalPopup(
        window, [&] { click(window, "btn_MouseKey_Click2"); },
        [&](SkinWindow& popup) {
            QWidget* close = popup.findControl(QStringLiteral("btn_MouseKey_Close"))->widget();
            // The walk is capped at 200 Tabs so that a chain that never reaches the close button
            // ends the loop. When nothing has the focus, the key goes to the popup itself.
            for (int step = 0; step < 200 && !reached; ++step) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&popup),
                                Qt::Key_Tab);
                reached = QApplication::focusWidget() == close;
            }
        }));
    EXPECT_TRUE(reached);
}

TEST_F(KeyboardAccessTest, AboutClosesOnEscape) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    About about(window.language());
    ASSERT_TRUE(about.create());
    about.show();
    about.activateWindow();
    pumpEvents(5);
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(KeyboardAccessTest, TheColourPickerPicksByArrowsAndEnter) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    struct Case {
        std::uint32_t start;
        Qt::Key key;
        int presses;
        std::uint32_t wanted;
    };
    // The field is 24 hue columns by 8 saturation rows; Page Down darkens in tenths.
    const std::vector<Case> cases = {
        {0xFFFF0000, Qt::Key_Right, 8, 0xFF00FF00},
        {0xFFFF0000, Qt::Key_Left, 8, 0xFF0000FF},
        {0x80FF0000, Qt::Key_Down, 8, 0x80FFFFFF},
        {0xFF00FF00, Qt::Key_PageDown, 10, 0xFF000000},
    };
    for (const Case& c : cases) {
        std::optional<std::uint32_t> chosen;
        bool closedByEnter = false;
        EXPECT_TRUE(inModalPopup(
            window,
            [&] { chosen = CPopColorWnd::RunColorPicker(&window, &window, PageCodeHome, c.start); },
            [&](SkinWindow& popup) {
                auto* palette = popup.find<SkinColorPalette>(QStringLiteral("Pallet"));
                ASSERT_NE(palette, nullptr);
                // Up to 20 Tabs bring the focus to the palette. The arrows only work while it has
                // the focus.
                for (int step = 0; step < 20 && QApplication::focusWidget() != palette; ++step)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), palette) << "Tab does not reach the palette";
                for (int press = 0; press < c.presses; ++press)
                    QTest::keyClick(palette, c.key);
                QTest::keyClick(palette, Qt::Key_Return);
                // Enter picks the colour and ends the popup's modal loop, which makes
                // RunColorPicker return the choice.
                closedByEnter = !popup.isModalRunning();
            }));
        EXPECT_TRUE(closedByEnter);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, c.wanted) << std::hex << c.start;
    }
}

TEST_F(KeyboardAccessTest, AClickedCardOrTabKeepsTheFocusAndSpaceStaysOnThePage) {
    struct Case {
        const char* click;
        const char* tab; // the tab selected afterwards
    };
    const std::vector<Case> cases = {{"btn_display0", "btn_Null"},
                                     {"btn_display1", "btn_kb"},
                                     {"btn_display2", "btn_pad"},
                                     {"btn_Mac", "btn_Mac"},
                                     {"btn_console", "btn_console"}};
    // Of these tabs, only the one the case expects may hold the focus after the click.
    const QStringList tabs = {"btn_console", "btn_Mac", "btn_Null", "btn_kb", "btn_pad"};
    for (const Case& c : cases) {
        UiFixture ui;
        CMainWnd& window = ui.open();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // A keyboard user was on the home tab before reaching for the mouse.
        window.findControl(QStringLiteral("btn_console"))->widget()->setFocus(Qt::TabFocusReason);
        // Except for the home tab itself, the macro tab is clicked first, so the click under test
        // happens away from the page the focus started on.
        if (QString::fromLatin1(c.click) != QLatin1String("btn_console"))
            click(window, "btn_Mac");
        click(window, c.click);
        auto* pages = window.find<SkinTabLayout>(QStringLiteral("tab_main"));
        ASSERT_NE(pages, nullptr);
        const int page = pages->currentSel();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << c.click;
        for (const QString& tab : tabs) {
            if (tab != QLatin1String(c.tab)) {
                EXPECT_NE(focus->objectName(), tab) << "after a click on " << c.click;
            }
        }
        // Space on whatever holds the focus must not switch the page. A focus left on another tab
        // would select that tab.
        QTest::keyClick(focus, Qt::Key_Space);
        pumpEvents(5);
        EXPECT_EQ(pages->currentSel(), page) << "Space after a click on " << c.click;
        auto* selected = window.find<SkinOption>(QString::fromLatin1(c.tab));
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->isSelected()) << c.click;
    }
}

TEST_F(KeyboardAccessTest, AFocusedKeyShowsTheBubbleHoverShows) {
    UiFixture ui(demoDevices());
    CMainWnd& window = ui.open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click(window, "btn_display1");
    click(window, "opt_KB_ViewKeys");
    SkinControl* key = window.findControl(QStringLiteral("btn_KBKey_Q"));
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->widget()->isVisible());
    key->widget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(key->widget()->hasFocus());
    // Only the keyboard focus shows the bubble here, since no hover is simulated. It appears after
    // a delay, hence the waiting check.
    QTRY_VERIFY(window.tipWindow()->isVisible());
    EXPECT_FALSE(window.tipWindow()->findControl(QStringLiteral("displaytext"))->text().isEmpty());
    // The bubble sits above the key: its bottom is no lower than the key's top edge on screen.
    EXPECT_LE(window.tipWindow()->geometry().bottom(),
              key->widget()->mapToGlobal(QPoint(0, 0)).y());
    // The focus leaves the keys (for the view's tab): the bubble goes with it.
    QWidget* tab = window.findControl(QStringLiteral("opt_KB_ViewKeys"))->widget();
    tab->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(tab->hasFocus());
    QTRY_VERIFY(!window.tipWindow()->isVisible());
}

TEST_F(KeyboardAccessTest, ARightToLeftLanguageMirrorsPlacesAndAnotherTurnsThemBack) {
    UiFixture ui(demoDevices(), settingsFor(languageIndex("lan_ar")));
    CMainWnd& window = ui.open();
    // Cards the pages' position files place at the left edge, and the tab that shows each.
    struct Placed {
        const char* tab;
        const char* name;
        SkinControl* control = nullptr;
        QRect logical;
    };
    std::vector<Placed> cards = {{"btn_console", "PublicLed_Show", nullptr, {}},
                                 {"btn_Mac", "Macro_Groups", nullptr, {}}};
    for (Placed& card : cards) {
        click(window, card.tab);
        card.control = window.findControl(QString::fromLatin1(card.name));
        ASSERT_NE(card.control, nullptr) << card.name;
        QWidget* widget = card.control->widget();
        // posRect is the position from the page's position file, before any mirroring.
        card.logical = card.control->posRect();
        ASSERT_EQ(card.logical.left(), 0) << card.name;
        EXPECT_EQ(widget->layoutDirection(), Qt::RightToLeft) << card.name;
        // Mirrored, a card placed at x 0 ends at its parent's right edge. For example, with a
        // parent 800 wide and a card 200 wide, the card spans 600 to 799.
        EXPECT_EQ(widget->geometry().right(), widget->parentWidget()->width() - 1) << card.name;
        EXPECT_EQ(widget->width(), card.logical.width()) << card.name;
    }
    // A caption button laid out in a row: the close button goes to the left end.
    QWidget* close = window.findControl(QStringLiteral("btn_close"))->widget();
    QWidget* minimise = window.findControl(QStringLiteral("btn_min"))->widget();
    // In the mirrored caption row, close ends up left of minimise. The English check below
    // reverses the order.
    EXPECT_LT(close->mapTo(&window, QPoint()).x(), minimise->mapTo(&window, QPoint()).x());

    ASSERT_TRUE(window.SelectLanguage(QStringLiteral("lan_en")));
    pumpEvents(5);
    for (const Placed& card : cards) {
        EXPECT_EQ(card.control->widget()->layoutDirection(), Qt::LeftToRight) << card.name;
        // Back in a left-to-right language, the widget's geometry is again exactly its logical
        // rectangle.
        EXPECT_EQ(card.control->widget()->geometry(), card.logical) << card.name;
    }
    EXPECT_GT(close->mapTo(&window, QPoint()).x(), minimise->mapTo(&window, QPoint()).x());
}

// The keyboard drawing keeps its left-to-right order in a right-to-left language, legends
// included: "[" is drawn as "[" (a right-to-left paragraph would mirror the glyph to "]").
TEST_F(KeyboardAccessTest, KeyLegendsReadLeftToRightInARightToLeftLanguage) {
    UiFixture ui(demoDevices(), settingsFor(languageIndex("lan_ar")));
    CMainWnd& window = ui.open();
    click(window, "btn_display1");
    click(window, "opt_KB_ViewKeys");
    SkinControl* bracket = window.findControl(QStringLiteral("btn_KBKey_LBrace"));
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->widget()->layoutDirection(), Qt::LeftToRight);
    // The ink of "[" is heavier on its left (the upright) than on its right (the serifs).
    const QImage image = bracket->widget()->grab().toImage();
    long left = 0, right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() > 180)
                (x < image.width() / 2 ? left : right) += 1;
    ASSERT_GT(left + right, 0) << "no legend drawn";
    EXPECT_GT(left, right) << "the legend is drawn mirrored";
}

// The rightmost column of a row's text (light pixels on the dark list), or -1 without text.
int textRightEdge(QWidget* row) {
    // Grabbed from the window, so that the row lies on the list's own dark fill.
    QWidget* window = row->window();
    // The area is grabbed from the window rather than from the row, so transparent parts of the
    // row show the list's dark fill instead of nothing.
    const QImage image =
        window->grab(QRect(row->mapTo(window, QPoint(0, 0)), row->size())).toImage();
    int edge = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() > 180)
                edge = std::max(edge, x);
    return edge;
}

TEST_F(KeyboardAccessTest, ARightToLeftTreeIndentsAndFoldsFromTheRight) {
    UiFixture ui(demoDevices(), settingsFor(languageIndex("lan_ar")));
    CMainWnd& window = ui.open();
    click(window, "btn_Mac");
    SkinTreeNode* group = nullptr;
    // The last visible expanded group with children is used. Any one of them would do.
    for (SkinTreeNode* node : window.findChildren<SkinTreeNode*>())
        if (node->isVisible() && node->childCount() > 0 && node->isExpanded())
            group = node;
    ASSERT_NE(group, nullptr);
    SkinTreeNode* macro = group->childNode(0);
    ASSERT_TRUE(macro->isVisible());
    // A macro's name shows whole, its indent short of the right edge.
    const int edge = textRightEdge(macro);
    EXPECT_GT(edge, 0) << macro->itemText().toStdString();
    // The text must end more than 32 pixels short of the row's right end, which leaves room for
    // the indent on the right.
    EXPECT_LT(edge, macro->width() - 2 * 16) << macro->itemText().toStdString();
    // The fold arrow sits at the right end of the group's row.
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 12, group->height() / 2));
    pumpEvents(5);
    EXPECT_FALSE(group->isExpanded());
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour) {
    auto channel = [](double value) {
        // Each channel is scaled to 0..1 and linearised. Values at or below 0.03928 are divided by
        // 12.92; larger ones follow the 2.4 power curve.
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so white gives 1.0 and black gives 0.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // Ordering the two makes the ratio at least 1. White against black gives 1.05 / 0.05 = 21.
    return std::max(la, lb) / std::min(la, lb);
}

// The best contrast of the ring's pixels along the left edge against the control's middle.
double ringContrast(QWidget* control) {
    const QImage image = control->grab().toImage();
    // The fill is sampled mid-width, six pixels above the bottom, to stay clear of the ring at the
    // edge.
    const QColor fill = image.pixelColor(image.width() / 2, image.height() - 6);
    double best = 0;
    // The ring's position within the first five columns is not fixed, so the best contrast among
    // them counts.
    for (int x = 0; x < 5; ++x)
        best = std::max(best, contrast(image.pixelColor(x, image.height() / 2), fill));
    return best;
}

TEST_F(KeyboardAccessTest, TheFocusRingStandsOutOnEveryColour) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click(window, "btn_console");
    SkinControl* swatch = window.findControl(QStringLiteral("btn_PublicLed_ColVal0"));
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(swatch->widget()->isVisible());
    // The swatch is refilled with bright and dark colours, white and black among them, so a single
    // ring colour cannot pass on all of them.
    for (const char* colour : {"#FFFFFF00", "#FF00FFFF", "#FFFFFFFF", "#FF000000", "#FF3D8BFD"}) {
        swatch->setAttribute(QStringLiteral("bkcolor"), QString::fromLatin1(colour));
        swatch->widget()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(swatch->widget()->hasFocus());
        // A ratio of 3 is WCAG's minimum contrast for user-interface components.
        EXPECT_GE(ringContrast(swatch->widget()), 3.0) << colour;
    }
    // A selected option, filled with the accent colour.
    auto* tab = window.find<SkinOption>(QStringLiteral("btn_console"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isSelected());
    // The selected tab is filled with the accent colour, so the ring must stand out against that
    // fill too.
    tab->setFocus(Qt::TabFocusReason);
    EXPECT_GE(ringContrast(tab), 3.0) << "selected tab";
}

} // namespace
} // namespace varnix::test
