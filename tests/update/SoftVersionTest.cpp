// SPDX-License-Identifier: GPL-3.0-or-later
// The version window: every button, the download of the server's version file from a real
// local HTTP server, and its opening from the main window.
#include "update/SoftVersion.h"

#include "app/BuildInfo.h"
#include "app/PopupService.h"
#include "app/skin/SkinControl.h"
#include "tests/app/UiFixture.h"
#include "tests/update/FakeUpdater.h"
#include "tests/update/TestHttpServer.h"
#include "tests/support/QtWait.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace varnix {
namespace {

namespace fs = std::filesystem;

// Answers every popup with 0 and records it instead of showing a dialog; the destructor clears the
// responder so later tests get the default again.
struct Popups {
    Popups() {
        PopupService::setResponder([this](const PopupRequest& request) {
            requests.push_back(request);
            return 0;
        });
    }
    ~Popups() { PopupService::setResponder({}); }
    std::vector<PopupRequest> requests;
};

class SoftVersionTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body runs, so no test talks to a server that did
    // not start.
    void SetUp() override { ASSERT_TRUE(server.running()); }
    // Probe, opener and limits are set through static SoftVersion calls, so they would carry into
    // the next test unless reset here.
    void TearDown() override {
        SoftVersion::setReachabilityProbe({});
        SoftVersion::setOpener({});
        SoftVersion::setDownloadLimits(downloadLimits());
    }

    LanguageFile language(const char* file = "lan_en.ini") {
        return LanguageFile::read(test::sourceResDir() / "Language" / file);
    }
    // Looks the key up in the OthersUI section and falls back to the key itself, so a missing
    // entry makes the comparison fail against the key's name.
    QString text(const char* key, const char* file = "lan_en.ini") {
        return QString::fromStdString(language(file).text("OthersUI", key).value_or(key));
    }
    // The version and URL are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes; the URL is where btn_DownVersion downloads from.
    void localVersion(const std::string& url, const std::string& current = "1.2.0") {
        fs::create_directories(folder / "Version");
        test::writeTextFile(folder / "Version" / "LocalVersion.json",
                            "{\"LocalVersion\": {\"CurVersion\": \"" + current +
                                "\", \"SeverCenterURL\": \"" + url + "\"}}");
    }
    // Replaces any window already open, so a second call reads the folder afresh; EXPECT is used
    // because the helper returns a reference, and a failure prints the skin's error.
    SoftVersion& open(const char* languageFile = "lan_en.ini") {
        window = std::make_unique<SoftVersion>(language(languageFile), folder.path());
        EXPECT_TRUE(window->create(QStringLiteral("SoftVersion")))
            << window->skinError().toStdString();
        window->show();
        return *window;
    }
    // The ASSERT returns only from this helper; the calling test goes on.
    void click(const char* name) {
        SkinControl* control = window->findControl(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control->widget(), Qt::LeftButton);
    }
    // label() and enabled() dereference findControl unchecked: the name must exist in the skin.
    QString label() { return window->findControl(QStringLiteral("lab_IndexVersion"))->text(); }
    bool enabled(const char* name) {
        return window->findControl(QString::fromLatin1(name))->isControlEnabled();
    }

    test::TestHttpServer server;
    test::UiFixture ui; // the skin root and images
    test::TempDir folder;
    Popups popups;
    // Members are destroyed in reverse order, so the window goes first while popups are still
    // recorded, the folder still exists and the server still runs.
    std::unique_ptr<SoftVersion> window;
};

TEST_F(SoftVersionTest, OnlineButtonSaysWhatTheSystemReports) {
    struct Case {
        std::optional<bool> online;
        const char* key;
    };
    open("lan_cn.ini");
    // true, false and nullopt map to the online, offline and unknown keys; each case sets the
    // probe before clicking, so each popup answers that case.
    for (const Case& c : {Case{true, "SoftVersion_Online"}, Case{false, "SoftVersion_Offline"},
                          Case{std::nullopt, "SoftVersion_OnlineUnknown"}}) {
        SoftVersion::setReachabilityProbe([&] { return c.online; });
        click("btn_Online");
        ASSERT_FALSE(popups.requests.empty());
        EXPECT_EQ(popups.requests.back().title, QStringLiteral("提示框"));
        EXPECT_EQ(popups.requests.back().text, text(c.key, "lan_cn.ini"));
    }
    // Pins the first two texts to literals as well, so a wrong lookup that agrees with text() is
    // still caught.
    EXPECT_EQ(popups.requests[0].text, QStringLiteral("有网"));
    EXPECT_EQ(popups.requests[1].text, QStringLiteral("无网"));
    // The system's own backend (or its absence) gives one of the three answers.
    SoftVersion::setReachabilityProbe({});
    click("btn_Online");
    const QStringList answers = {QStringLiteral("有网"), QStringLiteral("无网"),
                                 text("SoftVersion_OnlineUnknown", "lan_cn.ini")};
    EXPECT_TRUE(answers.contains(popups.requests.back().text));
}

// The file says 0.0.1, yet the label shows this build's version; the index button stays off until
// a server file exists, and the download lands under the URL's last part in the folder.
TEST_F(SoftVersionTest, DownloadThenIndexShowsTheBuildsVersionAndTheLatest) {
    // The local file's version is an older installation's: the window shows this build's.
    localVersion(server.url("/serverversion/1.3.1/SeverVersion.json"), "0.0.1");
    open("lan_cn.ini");
    const QString current = QString::fromLatin1(buildinfo::Version);
    EXPECT_EQ(label(), QStringLiteral("当前版本%1，最新版本：暂不可知").arg(current));
    EXPECT_FALSE(enabled("btn_IndexVersion")) << "nothing downloaded to show yet";
    QSignalSpy finished(window.get(), &SoftVersion::downloadFinished);
    click("btn_DownVersion");
    // Waits up to 10 s for downloadFinished; its first argument is true on success.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(fs::exists(folder / "SeverVersion.json"));
    EXPECT_TRUE(enabled("btn_IndexVersion"));
    click("btn_IndexVersion");
    EXPECT_EQ(label(), QStringLiteral("当前版本%1，最新版本：1.3.1").arg(current));
    EXPECT_TRUE(popups.requests.empty());
    EXPECT_EQ(window->record().serverUrl, server.url("/serverversion/1.3.1/SeverVersion.json"));

    // Opened again, the version fetched before is known at once.
    open("lan_cn.ini");
    EXPECT_EQ(label(), QStringLiteral("当前版本%1，最新版本：1.3.1").arg(current));
}

// Each unavailable control is off, its tooltip names what is missing (a file name in parentheses
// for the two file buttons), and clicking it starts nothing and shows no popup.
TEST_F(SoftVersionTest, WhatTheInstallationLacksIsOffAndSaysWhy) {
    // An installation with none of the version files, no Upgrade and no manual.
    open();
    EXPECT_EQ(label(), QStringLiteral("Current version %1, latest version: not known yet")
                           .arg(QString::fromLatin1(buildinfo::Version)));
    struct Case {
        const char* control;
        QString why;
    };
    const Case cases[] = {
        {"btn_DownVersion", text("SoftVersion_NoFile") + " (Version/LocalVersion.json)"},
        {"btn_IndexVersion", text("SoftVersion_NoFile") + " (SeverVersion.json)"},
        {"btn_StartUpdata", text("SoftVersion_NoUpgrade")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(enabled(c.control)) << c.control;
        EXPECT_EQ(window->findControl(QString::fromLatin1(c.control))->widget()->toolTip(), c.why)
            << c.control;
        click(c.control);
    }
    EXPECT_TRUE(popups.requests.empty()) << "an unavailable control did something";
    EXPECT_FALSE(window->downloading());
    EXPECT_FALSE(window->upgradeStarted());
    EXPECT_FALSE(window->findControl(QStringLiteral("HLayout_Manual"))->isControlVisible());
    EXPECT_TRUE(enabled("btn_Online"));
}

TEST_F(SoftVersionTest, BrokenDownloadKeepsNoFileAndSaysSo) {
    // The server drops the connection mid-transfer: one failure popup, no file kept, and the
    // button on again for another try.
    localVersion(server.url("/drop/200000/SeverVersion.json"));
    open();
    QSignalSpy finished(window.get(), &SoftVersion::downloadFinished);
    click("btn_DownVersion");
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_TRUE(popups.requests[0].text.startsWith(text("SoftVersion_DownFailed")));
    EXPECT_FALSE(fs::exists(folder / "SeverVersion.json"));
    EXPECT_TRUE(window->findControl(QStringLiteral("btn_DownVersion"))->isControlEnabled());
}

TEST_F(SoftVersionTest, RunningDownloadShowsProgressAndEndsWithTheWindow) {
    // The hanging path never answers, so the download is still running when the window is
    // destroyed.
    localVersion(server.url("/hang/SeverVersion.json"));
    open();
    click("btn_DownVersion");
    EXPECT_TRUE(window->downloading());
    // A second click while it runs starts nothing: the button is off.
    EXPECT_FALSE(window->findControl(QStringLiteral("btn_DownVersion"))->isControlEnabled());
    EXPECT_TRUE(window->findControl(QStringLiteral("progress_DownVersion"))->isControlVisible());
    EXPECT_EQ(window->findControl(QStringLiteral("lab_DownState"))->text(),
              text("SoftVersion_Downloading"));
    // Waits until the server logged the request, so the transfer has really started before the
    // window goes.
    QTRY_COMPARE(server.requests().size(), std::size_t(1));
    window.reset(); // cancels the transfer
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "Version"); // no temporary file left
}

// Opened on the fake's folder directly, not through open(), so the Upgrade it holds decides the
// button's state.
TEST_F(SoftVersionTest, StartUpgradeRunsUpgradeAndEndsOrSaysItIsMissing) {
    test::FakeUpdater fake("Upgrade");
    window = std::make_unique<SoftVersion>(language("lan_cn.ini"), fake.folder());
    ASSERT_TRUE(window->create(QStringLiteral("SoftVersion")));
    window->show();
    ASSERT_TRUE(enabled("btn_StartUpdata"));
    // Gone after the window opened: said when pressed.
    const fs::path upgrade = fake.folder() / "Upgrade";
    // The button was enabled when the window opened; a press after the rename gives a popup and
    // starts nothing.
    fs::rename(upgrade, fake.folder() / "Upgrade.away");
    click("btn_StartUpdata");
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].text, QStringLiteral("找不到 Upgrade"));
    EXPECT_FALSE(window->upgradeStarted());

    // With Upgrade back, the press starts it and closes the window once.
    fs::rename(fake.folder() / "Upgrade.away", upgrade);
    QSignalSpy closed(window.get(), &SkinWindow::windowClosed);
    click("btn_StartUpdata");
    EXPECT_TRUE(window->upgradeStarted());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(fake.waitForStarts(1));
}

TEST_F(SoftVersionTest, ManualButtonOpensTheFileItsTextNames) {
    QStringList opened;
    SoftVersion::setOpener([&](const QString& file) {
        opened.append(file);
        return true;
    });
    // The first window only supplies the manual's name from the button text; the second one,
    // opened after the file exists, shows the manual row.
    open();
    const QString name = window->findControl(QStringLiteral("btn_OpenPdf"))->text();
    ASSERT_FALSE(name.isEmpty());
    test::writeTextFile(folder / name.toStdString(), "%PDF-1.4\n");
    open();
    EXPECT_TRUE(window->findControl(QStringLiteral("HLayout_Manual"))->isControlVisible());
    click("btn_OpenPdf");
    EXPECT_TRUE(popups.requests.empty());
    EXPECT_EQ(opened, QStringList{QString::fromStdString((folder / name.toStdString()).string())});
    // Removed while the window is open: said when pressed.
    fs::remove(folder / name.toStdString());
    click("btn_OpenPdf");
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_TRUE(popups.requests[0].text.startsWith(text("SoftVersion_NoFile")));
}

TEST_F(SoftVersionTest, MainWindowOpensItModalAndCentred) {
    CMainWnd& main = ui.open();
    QRect shown;
    bool modal = false;
    QString className;
    // Runs once the modal loop started by the click processes events, records the window and
    // closes it; the click on the main window's button returns only after that.
    QTimer::singleShot(0, [&] {
        auto* version = dynamic_cast<SoftVersion*>(QApplication::activeModalWidget());
        if (!version)
            return;
        className = version->windowClassName();
        shown = version->geometry();
        modal = version->isModalRunning() && version->windowModality() == Qt::ApplicationModal;
        QTest::mouseClick(version->findControl(QStringLiteral("closebtn"))->widget(),
                          Qt::LeftButton);
    });
    SkinControl* button = main.findControl(QStringLiteral("modal_popwnd_btn"));
    ASSERT_TRUE(button && button->widget()->isVisible());
    QTest::mouseClick(button->widget(), Qt::LeftButton);
    EXPECT_EQ(className, QStringLiteral("SoftVersion"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown.size(), QSize(SoftVersion::Width, SoftVersion::Height));
    // One pixel of slack allows for integer rounding of the two centres.
    EXPECT_LE(std::abs(shown.center().x() - main.frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - main.frameGeometry().center().y()), 1);
}

} // namespace
} // namespace varnix
