// SPDX-License-Identifier: GPL-3.0-or-later
// Every shipped language on every page and popup: each text from the language file fits its
// control in the language's own font, after the file's width fixes.
#include "app/About.h"
#include "app/LanguageTable.h"
#include "app/Startup.h"
#include "app/skin/FitCheck.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinTree.h"
#include "lighting/CPopColorWnd.h"
#include "macro/CPopMacroSetWnd.h"
#include "macro/MacroData.h"
#include "macro/MacroPage.h"
#include "mouse/PopMouseKeySel.h"
#include "tests/app/PageDriver.h"
#include "tests/app/UiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace varnix {
void PrintTo(const LanguageEntry& entry, std::ostream* out) {
    *out << entry.file;
}
} // namespace varnix

namespace varnix::test {
namespace {

// The shown controls whose text does not fit, as "view: control "text" lacks ...": the language
// texts and the texts the pages set at run time on a page, every text in a popup.
std::vector<std::string> misfits(QWidget* window, const std::string& view, bool everyText = false) {
    std::vector<std::string> found;
    const QStringList lines = FitCheck::textMisfits(window, QString::fromStdString(view),
                                                    everyText ? FitCheck::Scope::EveryText
                                                              : FitCheck::Scope::LanguageTexts);
    for (const QString& line : lines)
        found.push_back(line.toStdString());
    return found;
}

// The shown drop-downs whose opened list hides part of an item.
std::vector<std::string> listMisfits(QWidget* window, const std::string& view) {
    std::vector<std::string> found;
    for (const QString& line : FitCheck::listMisfits(window, QString::fromStdString(view)))
        found.push_back(line.toStdString());
    return found;
}

void click(SkinWindow& window, const QString& name) {
    SkinControl* control = window.findControl(name);
    ASSERT_NE(control, nullptr) << name.toStdString();
    QTest::mouseClick(control->widget(), Qt::LeftButton);
    pumpEvents(5);
}

// Each tab of a popup (its options whose names start with `prefix`) shown in turn.
std::vector<std::string> tabMisfits(SkinWindow& popup, const std::string& view,
                                    const QString& prefix) {
    std::vector<std::string> found;
    QStringList tabs;
    for (QWidget* widget : popup.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<SkinControl*>(widget);
            control && control->name().startsWith(prefix) && widget->isVisibleTo(&popup))
            tabs << control->name();
    EXPECT_FALSE(tabs.isEmpty()) << view << " has no tabs named " << prefix.toStdString();
    for (const QString& tab : tabs) {
        click(popup, tab);
        const auto here = misfits(&popup, view + " " + tab.toStdString(), true);
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

// The window in the program's theme, as a person sees it (lists and scroll strips included).
class LanguageFitTest : public ::testing::TestWithParam<LanguageEntry> {
protected:
    void SetUp() override { qApp->setStyleSheet(themeStyleSheetWithImages()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_P(LanguageFitTest, EveryTextFitsItsControlOnEveryPage) {
    // Chosen at an earlier start, as after a restart.
    UiFixture ui(demoDevices(), settingsFor(GetParam().index));
    CMainWnd& window = ui.open();
    std::vector<std::string> all;
    std::vector<std::string> lists;
    for (const View& view : views()) {
        for (const char* name : view.clicks) {
            SkinControl* control = window.findControl(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            QTest::mouseClick(control->widget(), Qt::LeftButton);
            pumpEvents(5);
        }
        const std::vector<std::string> here = misfits(&window, view.name);
        all.insert(all.end(), here.begin(), here.end());
        const std::vector<std::string> shortLists = listMisfits(&window, view.name);
        lists.insert(lists.end(), shortLists.begin(), shortLists.end());
    }
    EXPECT_TRUE(all.empty()) << GetParam().file << ": " << all.size()
                             << " texts are cut off:" << report(all);
    EXPECT_TRUE(lists.empty()) << GetParam().file << ": " << lists.size()
                               << " drop-down lists hide items:" << report(lists);
}

TEST_P(LanguageFitTest, EveryTextFitsItsControlInEveryPopup) {
    UiFixture ui(demoDevices(), settingsFor(GetParam().index));
    CMainWnd& window = ui.open();
    std::vector<std::string> all;
    auto add = [&all](const std::vector<std::string>& found) {
        all.insert(all.end(), found.begin(), found.end());
    };

    click(window, QStringLiteral("btn_display0"));
    EXPECT_TRUE(inModalPopup(
        window, [&] { click(window, QStringLiteral("btn_MouseKey_Click2")); },
        [&](SkinWindow& popup) {
            add(tabMisfits(popup, "mouse key popup", QStringLiteral("opt_MouseKey_")));
        }))
        << "no mouse key popup";
    EXPECT_TRUE(inModalPopup(
        window, [&] { CPopColorWnd::RunColorPicker(&window, &window, PageCodeMouse, 0xFF2080C0); },
        [&](SkinWindow& popup) { add(misfits(&popup, "colour picker", true)); }))
        << "no colour picker";

    click(window, QStringLiteral("btn_display1"));
    click(window, QStringLiteral("opt_KB_ViewKeys"));
    EXPECT_TRUE(inModalPopup(
        window, [&] { click(window, QStringLiteral("btn_KBKey_Q")); },
        [&](SkinWindow& popup) {
            add(tabMisfits(popup, "keyboard key popup", QStringLiteral("opt_KBSet_")));
            add(listMisfits(&popup, "keyboard key popup"));
        }))
        << "no keyboard key popup";

    const MacroItemView item{4, "A", MacroStatusPress, 20};
    EXPECT_TRUE(inModalPopup(
        window, [&] { CPopMacroSetWnd::Open(&window, &window, item, 255, &window.language()); },
        [&](SkinWindow& popup) {
            auto* types = popup.find<SkinCombo>(QStringLiteral("btn_Modify_ListKeyType"));
            ASSERT_NE(types, nullptr);
            for (int type = 0; type < types->count(); ++type) {
                types->setCurrentIndex(type);
                pumpEvents(5);
                add(misfits(&popup, "macro item popup " + std::to_string(type), true));
                add(listMisfits(&popup, "macro item popup " + std::to_string(type)));
            }
        }))
        << "no macro item popup";

    About about(window.language());
    ASSERT_TRUE(about.create()) << about.skinError().toStdString();
    about.show();
    pumpEvents(5);
    add(misfits(&about, "about", true));

    EXPECT_TRUE(all.empty()) << GetParam().file << ": " << all.size()
                             << " texts are cut off:" << report(all);
}

// Texts the pages write at run time: the keys' names of macros, the lighting panels in each of
// their modes (two, three or four direction buttons), the bound keys of a macro, the version
// window. A text cut short with "…" counts as fitting only when its tooltip holds it whole.
TEST_P(LanguageFitTest, TextsThePagesSetAtRunTimeFit) {
    UiFixture ui(demoDevices(), settingsFor(GetParam().index));
    CMainWnd& window = ui.open();
    std::vector<std::string> all;
    auto add = [&all](const std::vector<std::string>& found) {
        all.insert(all.end(), found.begin(), found.end());
    };

    // Two macros with long names that start alike, on two mouse keys.
    click(window, QStringLiteral("btn_Mac"));
    auto& macros = static_cast<MacroPage&>(window.macroPage());
    const std::string longName = "Macro with a long name that starts alike ";
    ASSERT_EQ(macros.model().renameMacro(0, 0, longName + "1"), longName + "1");
    ASSERT_EQ(macros.model().renameMacro(0, 1, longName + "2"), longName + "2");
    click(window, QStringLiteral("btn_display0"));
    for (const auto& [key, macro] : {std::pair{2, 0}, std::pair{3, 1}}) {
        const int chosen = macro;
        PopMouseKeySel::setResponder([chosen](const KeyOpening&) -> std::optional<MouseKeyChoice> {
            return MouseKeyChoice::macro(0, chosen);
        });
        click(window, QStringLiteral("btn_MouseKey_Click%1").arg(key));
    }
    PopMouseKeySel::setResponder({});
    add(misfits(&window, "mouse with macros"));
    // The keys are told apart: by their texts, and where a text is cut, by the tooltip that
    // names the macro whole (the fit check above holds each key to that).
    const QString first = window.findControl(QStringLiteral("btn_MouseKey_Click2"))->text();
    const QString second = window.findControl(QStringLiteral("btn_MouseKey_Click3"))->text();
    EXPECT_NE(first, second);
    EXPECT_EQ(first, QStringLiteral("M:") + QString::fromStdString(longName) + QLatin1Char('1'));

    // Each effect of each lighting panel.
    const std::vector<View> lit = {
        {"mouse lighting", {"btn_display0", "opt_Mouse_TabLight"}},
        {"keyboard lighting", {"btn_display1", "opt_KB_ViewLight"}},
        {"pad", {"btn_display2"}},
    };
    for (const View& view : lit) {
        for (const char* name : view.clicks)
            click(window, QString::fromLatin1(name));
        auto* modes = [&]() -> SkinCombo* {
            for (SkinCombo* combo : window.findChildren<SkinCombo*>())
                if (combo->name().endsWith(QLatin1String("Led_LedMode")) && combo->isVisible())
                    return combo;
            return nullptr;
        }();
        ASSERT_NE(modes, nullptr) << view.name;
        for (int mode = 0; mode < modes->count(); ++mode) {
            modes->setCurrentIndex(mode);
            pumpEvents(5);
            add(misfits(&window,
                        std::string(view.name) + " " + modes->itemText(mode).toStdString()));
        }
    }
    click(window, QStringLiteral("btn_console"));
    for (int mode = 0; window.findControl(QStringLiteral("opt_PublicLed_Mode%1").arg(mode));
         ++mode) {
        click(window, QStringLiteral("opt_PublicLed_Mode%1").arg(mode));
        add(misfits(&window, "home mode " + std::to_string(mode)));
    }

    // The macro page on the first macro, which the mouse plays: its bound keys are listed.
    click(window, QStringLiteral("btn_Mac"));
    MacroPage& page = macros;
    auto* tree = window.find<SkinTree>(QStringLiteral("tre_Macro_GroupDisplay"));
    ASSERT_NE(tree, nullptr);
    const int node = page.model().treeIndexOf(0, 0);
    ASSERT_GE(node, 0);
    QTest::mouseClick(tree->itemAt(node)->widget(), Qt::LeftButton, {}, QPoint(60, 10));
    pumpEvents(10);
    ASSERT_TRUE(page.model().macroSelected());
    add(misfits(&window, "macros with a macro shown"));

    EXPECT_TRUE(inModalPopup(
        window, [&] { click(window, QStringLiteral("modal_popwnd_btn")); },
        [&](SkinWindow& popup) { add(misfits(&popup, "version window", true)); }))
        << "no version window";

    EXPECT_TRUE(all.empty()) << GetParam().file << ": " << all.size()
                             << " texts are cut off:" << report(all);
}

// A field or drop-down that is off looks off in the theme: its text is dimmer than the same
// one's when it is on.
TEST(ThemeLookTest, DisabledFieldsLookDisabled) {
    qApp->setStyleSheet(themeStyleSheetWithImages());
    auto lightness = [](QWidget& widget) {
        const QImage image = widget.grab().toImage();
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                brightest = std::max(brightest, QColor(image.pixel(x, y)).lightness());
        return brightest;
    };
    QLineEdit edit(QStringLiteral("65535"));
    QComboBox combo;
    combo.addItem(QStringLiteral("Profile 1"));
    for (QWidget* field : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&combo)}) {
        field->resize(120, 30);
        field->setEnabled(true);
        const int on = lightness(*field);
        field->setEnabled(false);
        EXPECT_LT(lightness(*field), on - 40) << field->metaObject()->className();
    }
    qApp->setStyleSheet(QString());
}

std::string languageName(const ::testing::TestParamInfo<LanguageEntry>& info) {
    return std::string(info.param.menuItem);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFitTest, ::testing::ValuesIn(LanguageTable::entries()),
                         languageName);

} // namespace
} // namespace varnix::test
