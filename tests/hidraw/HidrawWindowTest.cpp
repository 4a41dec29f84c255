// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it, on the real hidapi backend and udev monitor, with devices
// emulated on hidraw (hidbed_host.py): it starts with nothing attached, a mouse plugged in later
// gets its card, Apply writes into it, and pulled out it takes its card and tab with it.
#include "app/CMainWnd.h"
#include "app/PopupService.h"
#include "app/Startup.h"
#include "app/skin/SkinControl.h"
#include "device/HidapiBackend.h"
#include "tests/app/UiFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace varnix::test {
namespace {

// Long enough for a loaded machine; reaching it fails the test instead of hanging it.
constexpr int HangLimitMs = 30000;

// The bed's control channel: one command a line, one answer a line.
class Bed {
public:
    Bed() {
        if (const char* fd = std::getenv("HIDBED_CONTROL_FD"))
            fd_ = std::atoi(fd);
    }
    bool present() const { return fd_ >= 0; }
    std::string ask(const std::string& command) {
        const std::string line = command + "\n";
        if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            return "error the bed is gone";
        std::string reply;
        char c = 0;
        while (::recv(fd_, &c, 1, 0) == 1 && c != '\n')
            reply.push_back(c);
        return reply;
    }

private:
    int fd_ = -1;
};

bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < HangLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

struct WindowLook {
    std::vector<int> cards;
    bool homeEnabled = false;
    bool mouseTab = false;
};

WindowLook look(CMainWnd& window) {
    WindowLook seen;
    seen.cards = window.barPositions();
    SkinControl* home = window.findControl(QStringLiteral("btn_console"));
    seen.homeEnabled = home && home->isControlEnabled();
    SkinControl* tab = window.findControl(QStringLiteral("btn_Null"));
    seen.mouseTab = tab && tab->isControlVisible();
    return seen;
}

void click(CMainWnd& window, const QString& name) {
    SkinControl* control = window.findControl(name);
    ASSERT_NE(control, nullptr) << name.toStdString();
    QTest::mouseClick(control->widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// What the window went through, checked once it has ended.
void drive(CMainWnd& window, Bed& bed) {
    // Nothing attached: no card, no demo, only the home page's frame.
    EXPECT_EQ(dynamic_cast<HidapiBackend*>(&window.backend()) != nullptr, true);
    const SkinControl* demo = window.findControl(QStringLiteral("lab_demo"));
    EXPECT_TRUE(demo && !demo->isControlVisible());
    WindowLook empty = look(window);
    EXPECT_TRUE(empty.cards.empty());
    EXPECT_FALSE(empty.homeEnabled);

    // The window listens to udev from its start; the mouse plugged in later gets its card.
    ASSERT_EQ(bed.ask("monitor"), "ok");
    ASSERT_EQ(bed.ask("plug mouse"), "ok");
    ASSERT_TRUE(waitUntil([&] { return !window.barPositions().empty(); }))
        << "the mouse plugged in never got its card";
    const WindowLook plugged = look(window);
    ASSERT_EQ(plugged.cards, std::vector<int>{0});
    EXPECT_TRUE(plugged.homeEnabled);
    EXPECT_EQ(window.catalogue().DeviceList[0].DevName, "Tavro_Quenra-Rum1");

    // Its page, and Apply: the whole image reaches the device and nothing is said.
    Popups popups(0);
    click(window, QStringLiteral("btn_display0"));
    EXPECT_TRUE(look(window).mouseTab);
    click(window, QStringLiteral("btn_Mouse_Apply"));
    EXPECT_TRUE(waitUntil([&] { return bed.ask("activations mouse") == "1"; }))
        << "activations: " << bed.ask("activations mouse");
    EXPECT_GT(std::stoi(bed.ask("frames mouse")), 100);
    for (const PopupRequest& request : popups.requests)
        ADD_FAILURE() << "shown: " << request.text.toStdString();

    // Pulled out: the card and the tab go, the home page's frame is all there is again.
    ASSERT_EQ(bed.ask("unplug mouse"), "ok");
    EXPECT_TRUE(waitUntil([&] { return window.barPositions().empty(); }))
        << "the card of the mouse pulled out stayed";
    const WindowLook gone = look(window);
    EXPECT_FALSE(gone.mouseTab);
    EXPECT_FALSE(gone.homeEnabled);
}

TEST(HidrawWindowTest, FromAnEmptyStartAMousePluggedInGetsItsCardTakesApplyAndGoes) {
    Bed bed;
    if (!bed.present())
        GTEST_SKIP() << "runs on the emulated-hidraw bed: tests/hidraw/run-case.sh";
    namespace fs = std::filesystem;
    TempDir dir;
    fs::copy(sourceResDir(), dir.path() / "res", fs::copy_options::recursive);
    writeTextFile(dir.path() / "res" / "Set.ini", "[Set]\nLanguage=1\nDpiPopEn=0\nUpdateCheck=0\n");
    // As a user starts it: no choice of backend, so the attached devices.
    ScopedEnvironment backend("VARNIX_BACKEND", nullptr);
    ScopedEnvironment scenario("VARNIX_SIM", nullptr);
    ScopedEnvironment res("VARNIX_RES", (dir.path() / "res").string());
    ScopedEnvironment screenshot("VARNIX_SCREENSHOT", nullptr);

    StartOptions options;
    options.instanceName = QStringLiteral("varnix-hidraw-window-%1").arg(getpid());
    bool driven = false;
    options.windowShown = [&](CMainWnd& window) {
        QTimer::singleShot(0, &window, [&] {
            drive(window, bed);
            driven = true;
            window.exitProgram();
        });
    };
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(4 * HangLimitMs);
    EXPECT_EQ(runVarnixWindow(options), 0);
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(driven);
}

} // namespace
} // namespace varnix::test
