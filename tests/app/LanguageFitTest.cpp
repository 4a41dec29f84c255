// SPDX-License-Identifier: GPL-3.0-or-later
// Every shipped language on every page: each text from the language file fits its control in the
// language's own font, after the file's width fixes.
#include "app/LanguageTable.h"
#include "app/skin/SkinControl.h"
#include "app/skin/SkinTabLayout.h"
#include "tests/app/UiFixture.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace varnix {
void PrintTo(const LanguageEntry& entry, std::ostream* out) {
    *out << entry.file;
}
} // namespace varnix

namespace varnix::test {
namespace {

// A page or view as a person reaches it: the controls clicked from the home page on.
struct View {
    const char* name;
    std::vector<const char*> clicks;
};

const std::vector<View>& views() {
    static const std::vector<View> all = {
        {"home", {"btn_console"}},
        {"macros", {"btn_Mac"}},
        {"mouse", {"btn_display0", "opt_Mouse_TabAdv"}},
        {"mouse lighting", {"btn_display0", "opt_Mouse_TabLight"}},
        {"keyboard", {"btn_display1", "opt_KB_ViewKeys"}},
        {"keyboard lighting", {"btn_display1", "opt_KB_ViewLight"}},
        {"pad", {"btn_display2"}},
    };
    return all;
}

// The shown controls whose language text does not fit, as "view: control "text"".
std::vector<std::string> misfits(QWidget* window, const char* view) {
    std::vector<std::string> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        auto* control = dynamic_cast<SkinControl*>(widget);
        if (!control || control->textId().isEmpty() || control->text().isEmpty() ||
            !widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        if (const int lacking = control->textOverflow(); lacking > 0)
            found.push_back(std::string(view) + ": " + control->name().toStdString() + " \"" +
                            control->text().toStdString() + "\" lacks " + std::to_string(lacking) +
                            " px of " + std::to_string(widget->width()));
    }
    return found;
}

class LanguageFitTest : public ::testing::TestWithParam<LanguageEntry> {};

TEST_P(LanguageFitTest, EveryTextFitsItsControlOnEveryPage) {
    // Chosen at an earlier start, as after a restart.
    UiFixture ui(demoDevices(),
                 "[Set]\nLanguage=" + std::to_string(GetParam().index) + "\nDpiPopEn=0\n");
    CMainWnd& window = ui.open();
    std::vector<std::string> all;
    for (const View& view : views()) {
        for (const char* name : view.clicks) {
            SkinControl* control = window.findControl(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            QTest::mouseClick(control->widget(), Qt::LeftButton);
            pumpEvents(5);
        }
        const std::vector<std::string> here = misfits(&window, view.name);
        all.insert(all.end(), here.begin(), here.end());
    }
    std::string report;
    for (const std::string& line : all)
        report += "\n  " + line;
    EXPECT_TRUE(all.empty()) << GetParam().file << ": " << all.size()
                             << " texts are cut off:" << report;
}

std::string languageName(const ::testing::TestParamInfo<LanguageEntry>& info) {
    return std::string(info.param.menuItem);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFitTest, ::testing::ValuesIn(LanguageTable::entries()),
                         languageName);

} // namespace
} // namespace varnix::test
