// SPDX-License-Identifier: GPL-3.0-or-later
// The message box, the popup wrapper, the apply progress popup and position sheets on controls.
#include "UiFixture.h"
#include "app/About.h"
#include "app/ApplyPositionSheet.h"
#include "app/BuildInfo.h"
#include "app/CMsgWnd.h"
#include "app/CapplyProgressWnd.h"
#include "app/PopupService.h"
#include "app/skin/SkinProgress.h"
#include "device/KeyboardWriter.h"
#include "device/ParameterImage.h"
#include "kinds/DeviceKind.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace varnix::test {
namespace {

const DeviceKind& keyboardKind() {
    return *deviceKindOf(DevTypeKeyboard);
}

// Clicks a control of the first visible message box once it is up.
void clickLater(const QString& control) {
    // The timer is set before the caller blocks in a modal box, so it fires from inside that box's
    // loop 30 ms later. It clicks the control in every visible message box that has one, not only
    // the first.
    QTimer::singleShot(30, [control] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<CMsgWnd*>(top); box && box->isVisible())
                if (SkinControl* target = box->findControl(control))
                    QTest::mouseClick(target->widget(), Qt::LeftButton);
    });
}

// The message box on screen, if any.
CMsgWnd* openBox() {
    // Returns the first visible message box in the order QApplication lists its top-level widgets;
    // with more than one box up, which one comes back follows that order.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<CMsgWnd*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

// Confirms a box still up after `ms`: a box that should have closed by itself answers 1 or the
// last button's index then, which fails the test instead of hanging it. The timer goes with the
// returned object, so that it never answers a later box.
std::unique_ptr<QTimer> confirmLater(int ms) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // The box is looked up when the timer fires, not when it is armed, so it answers whatever box
    // is up by then.
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        if (CMsgWnd* box = openBox())
            QTest::mouseClick(box->findControl(QStringLiteral("confirm_btn"))->widget(),
                              Qt::LeftButton);
    });
    timer->start(ms);
    return timer;
}

TEST(PopupTest, QuestionAnswersByItsButtons) {
    UiFixture ui;
    struct Case {
        const char* button;
        int answer;
    };
    // Each pass arms its click before the blocking call and needs the box closed before the next
    // pass. The close button and Cancel both answer 0, and only Confirm answers 1.
    for (const Case& c : {Case{"closebtn", 0}, Case{"cancel_btn", 0}, Case{"confirm_btn", 1}}) {
        clickLater(QString::fromLatin1(c.button));
        EXPECT_EQ(CMsgWnd::MessageBoxQuestion(nullptr, QStringLiteral("Delete"),
                                              QStringLiteral("Delete the macro?"), QString(),
                                              QString()),
                  c.answer)
            << c.button;
    }
}

TEST(PopupTest, EscapeAnswersAQuestionAsCancel) {
    UiFixture ui;
    // The key goes to the box's focused child, or to the box itself when nothing in it has focus,
    // so a box with no focus still receives the Escape.
    QTimer::singleShot(30, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<CMsgWnd*>(top); box && box->isVisible())
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
    });
    // A box that ignored Escape is still up later and is confirmed then, which fails the test.
    const auto fallback = confirmLater(500);
    // Escape must give the same answer as Cancel, 0; the fallback's confirm would give 1 instead.
    EXPECT_EQ(CMsgWnd::MessageBoxQuestion(nullptr, QStringLiteral("Write"),
                                          QStringLiteral("Write the saved settings now?"),
                                          QString(), QString()),
              0);
}

TEST(PopupTest, EmptyTextsKeepTheSkinTexts) {
    UiFixture ui;
    // The box is created but never shown, so its controls can be read without a modal loop.
    CMsgWnd box(1);
    ASSERT_TRUE(box.create());
    const QString skinCancel = box.findControl(QStringLiteral("cancel_btn"))->text();
    // The cancel text is passed empty, so that button must keep the text it got from the skin
    // while the other three texts are replaced.
    box.setTexts(QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("Yes"), QString());
    EXPECT_EQ(box.findControl(QStringLiteral("MessageTitle"))->text(), QStringLiteral("Title"));
    EXPECT_EQ(box.findControl(QStringLiteral("MessageText"))->text(), QStringLiteral("Body"));
    EXPECT_EQ(box.findControl(QStringLiteral("confirm_btn"))->text(), QStringLiteral("Yes"));
    // A non-empty skin text is required first; otherwise the comparison below would pass even if
    // the empty string had been written into the button.
    EXPECT_FALSE(skinCancel.isEmpty());
    EXPECT_EQ(box.findControl(QStringLiteral("cancel_btn"))->text(), skinCancel);
}

// Three answers, so that the extra, cancel and confirm buttons are all shown.
const QStringList ThreeAnswers = {QStringLiteral("Apply"), QStringLiteral("Discard"),
                                  QStringLiteral("Cancel")};

TEST(PopupTest, AChoiceAnswersTheIndexOfItsButtonLeftToRight) {
    UiFixture ui;
    const QStringList two = {QStringLiteral("Keep"), QStringLiteral("Replace")};
    struct Case {
        QStringList buttons;
        int cancelIndex;
        const char* control;
        int answer;
    };
    // Buttons answer by their place left to right, not by role. With three answers, Cancel is the
    // middle button and answers 1 even though the cancel index is 2. The close button answers the
    // cancel index: 1 in the fourth case, 0 with two answers. With two answers the extra button is
    // hidden, so Cancel answers 0 and Confirm 1.
    const Case cases[] = {
        {ThreeAnswers, 2, "extra_btn", 0},
        {ThreeAnswers, 2, "cancel_btn", 1},
        {ThreeAnswers, 2, "confirm_btn", 2},
        {ThreeAnswers, 1, "closebtn", 1},
        {two, 0, "cancel_btn", 0},
        {two, 0, "confirm_btn", 1},
        {two, 0, "closebtn", 0},
    };
    for (const Case& c : cases) {
        QStringList shown;
        // The captures by reference of `shown` and `c` are used while the blocking choice call
        // below is still running, within this loop pass.
        QTimer::singleShot(30, [&] {
            CMsgWnd* box = openBox();
            if (!box)
                return;
            // Collects the shown buttons' texts in screen order. Comparing them with `c.buttons`
            // checks both which buttons are hidden and that the order matches the list.
            for (const char* name : {"extra_btn", "cancel_btn", "confirm_btn"})
                if (SkinControl* button = box->findControl(QString::fromLatin1(name));
                    button->isControlVisible())
                    shown << button->text();
            QTest::mouseClick(box->findControl(QString::fromLatin1(c.control))->widget(),
                              Qt::LeftButton);
        });
        EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("Unsaved changes"),
                                       QStringLiteral("Apply the changes?"), c.buttons,
                                       c.cancelIndex),
                  c.answer)
            << c.control;
        // For two answers this also proves the extra button stays hidden, since its text would
        // otherwise lead the list.
        EXPECT_EQ(shown, c.buttons) << c.control;
    }
}

// The plain message (a layout file that cannot be opened) is the program's own box: no caption,
// the text, one "OK" that closes it; it waits for that answer.
TEST(PopupTest, APlainMessageIsTheProgramsOwnBoxWithOneOk) {
    UiFixture ui;
    // The title starts non-empty, so a timer that found no box leaves "unset" and fails the
    // empty-caption check; `text` stays empty and fails its check too.
    QString title = QStringLiteral("unset"), text;
    QStringList shown;
    QTimer::singleShot(30, [&] {
        CMsgWnd* box = openBox();
        if (!box)
            return;
        title = box->findControl(QStringLiteral("MessageTitle"))
                    ? box->findControl(QStringLiteral("MessageTitle"))->text()
                    : QString();
        text = box->findControl(QStringLiteral("MessageText"))
                   ? box->findControl(QStringLiteral("MessageText"))->text()
                   : QString();
        // Every button slot is tried and each must exist; exactly one visible button with the text
        // "OK" is expected.
        for (const char* name : {"extra_btn", "cancel_btn", "confirm_btn"})
            if (SkinControl* button = box->findControl(QString::fromLatin1(name));
                button && button->isControlVisible())
                shown << button->text();
        // Clicks every visible button. With the expected single OK this is one click, which must
        // close the box and let plainMessage return.
        for (const char* name : {"extra_btn", "cancel_btn", "confirm_btn"})
            if (SkinControl* button = box->findControl(QString::fromLatin1(name));
                button && button->isControlVisible())
                QTest::mouseClick(button->widget(), Qt::LeftButton);
    });
    // Keeps the test from hanging if the box ignores the click.
    const auto fallback = confirmLater(1000);
    PopupService::plainMessage(nullptr, QStringLiteral("无法打开json文件"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(title.trimmed().isEmpty()) << title.toStdString();
    EXPECT_EQ(text, QStringLiteral("无法打开json文件"));
    // After plainMessage returns, no message box may be left on screen.
    EXPECT_EQ(openBox(), nullptr);
}

// The cancel index is 1 rather than 0, so an Escape answer can be told apart from a press of the
// first button.
TEST(PopupTest, EscapeAnswersAChoiceWithItsCancelIndex) {
    UiFixture ui;
    QTimer::singleShot(30, [] {
        if (CMsgWnd* box = openBox())
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
    });
    const auto fallback = confirmLater(500);
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("Unsaved changes"),
                                   QStringLiteral("Apply the changes?"), ThreeAnswers, 1),
              1);
}

TEST(PopupTest, TabReachesEveryShownButtonInOrderAndTheFocusedOneShowsIt) {
    UiFixture ui;
    struct Case {
        bool choice;
        QStringList walk; // from the close button on
    };
    // Each walk starts at the close button and ends on it again, checking that Tab wraps around.
    // The choice shows the extra button; the question hides it and walks one step shorter.
    const Case cases[] = {
        {true, {"closebtn", "extra_btn", "cancel_btn", "confirm_btn", "closebtn"}},
        {false, {"closebtn", "cancel_btn", "confirm_btn", "closebtn"}},
    };
    for (const Case& c : cases) {
        QStringList walked;
        bool ringShown = false;
        QTimer::singleShot(30, [&] {
            CMsgWnd* box = openBox();
            if (!box)
                return;
            box->activateWindow();
            // If the box never becomes active, the walk is skipped. The fallback then confirms,
            // and the `walked` and answer checks fail instead of the test hanging.
            if (!QTest::qWaitForWindowActive(box))
                return;
            box->findControl(QStringLiteral("closebtn"))->widget()->setFocus(Qt::TabFocusReason);
            // The focus is recorded before each Tab press, so the walk's size equals the number of
            // presses, and its last entry is where the final press led.
            for (qsizetype step = 0; step < c.walk.size(); ++step) {
                QWidget* focus = QApplication::focusWidget();
                walked << (focus ? focus->objectName() : QStringLiteral("(none)"));
                QTest::keyClick(focus ? focus : static_cast<QWidget*>(box), Qt::Key_Tab);
            }
            // The first answer's button looks different with the focus.
            QWidget* first = box->findControl(c.walk[1])->widget();
            first->setFocus(Qt::TabFocusReason);
            const QImage focused = first->grab().toImage();
            box->findControl(QStringLiteral("closebtn"))->widget()->setFocus(Qt::TabFocusReason);
            // The button is grabbed with and without focus. Differing images mean focus is drawn
            // on it.
            ringShown = focused != first->grab().toImage();
            // Space presses the focused button.
            first->setFocus(Qt::TabFocusReason);
            // Space on the first answer must answer 0: index 0 of the choice, and the cancel
            // answer of the question.
            QTest::keyClick(first, Qt::Key_Space);
        });
        const auto fallback = confirmLater(3000);
        const int answer =
            c.choice ? PopupService::choice(nullptr, QStringLiteral("Unsaved changes"),
                                            QStringLiteral("Apply the changes?"), ThreeAnswers, 2)
                     : PopupService::question(nullptr, QStringLiteral("Write"),
                                              QStringLiteral("Write the saved settings now?"));
        EXPECT_EQ(walked, c.walk);
        EXPECT_TRUE(ringShown);
        EXPECT_EQ(answer, 0) << "Space on the first answer";
    }
}

TEST(PopupTest, AQuestionThatNoLongerHoldsClosesByItselfOrIsNeverShown) {
    UiFixture ui;
    bool holds = true;
    bool shown = false;
    // `shown` is read before `holds` turns false, so it records that the box was really up at 100
    // ms.
    QTimer::singleShot(100, [&] {
        shown = openBox() != nullptr;
        holds = false;
    });
    auto fallback = confirmLater(3000);
    // The check is re-evaluated while the box is up. Once it fails, the box must close by itself
    // and answer Withdrawn, not the fallback's confirm at 3 s.
    EXPECT_EQ(PopupService::question(nullptr, QStringLiteral("Write"),
                                     QStringLiteral("Write the saved settings now?"), QString(),
                                     QString(), [&] { return holds; }),
              PopupService::Withdrawn);
    EXPECT_TRUE(shown);
    EXPECT_EQ(openBox(), nullptr);
    // Not holding from the start: no box at all (one would be confirmed later).
    fallback = confirmLater(500);
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("Unsaved changes"),
                                   QStringLiteral("Apply the changes?"), ThreeAnswers, 2,
                                   [] { return false; }),
              PopupService::Withdrawn);
    // Waits past the 500 ms fallback inside this test, so a box wrongly shown by the second call
    // would be confirmed here rather than in a later test.
    pumpEvents(600);
}

TEST(PopupTest, LongButtonTextsWidenTheirButtonsAndTheBox) {
    UiFixture ui;
    const QStringList texts = {QStringLiteral("Übernehmen und schließen"),
                               QStringLiteral("Änderungen verwerfen"), QStringLiteral("Abbrechen")};
    CMsgWnd box(1);
    ASSERT_TRUE(box.create());
    // The skin width is taken before any choices are set; the second box below is compared with
    // it.
    const int skinWidth = box.width();
    ASSERT_TRUE(box.setChoices(texts, 2));
    box.show();
    pumpEvents(20);
    EXPECT_GT(box.width(), skinWidth);
    int left = 0;
    // Each button must fit its text, lie inside the box, and start right of the previous button's
    // right edge. This checks both that no two overlap and that they run extra, cancel, confirm
    // from left to right.
    for (const char* name : {"extra_btn", "cancel_btn", "confirm_btn"}) {
        SkinControl* button = box.findControl(QString::fromLatin1(name));
        const QRect area(button->widget()->mapTo(&box, QPoint(0, 0)), button->widget()->size());
        EXPECT_EQ(button->textOverflow(), 0) << name;
        EXPECT_TRUE(box.rect().contains(area)) << name;
        EXPECT_GT(area.left(), left) << name << " overlaps the button before it";
        left = area.right();
    }
    // Short texts keep the skin's size.
    CMsgWnd plain(1);
    ASSERT_TRUE(plain.create());
    ASSERT_TRUE(plain.setChoices(ThreeAnswers, 2));
    plain.show();
    pumpEvents(20);
    // The short English answers must not widen the box at all.
    EXPECT_EQ(plain.width(), skinWidth);
}

TEST(PopupTest, AResponderGetsTheChoiceAndItsCheckAndBadChoicesAnswerCancel) {
    UiFixture ui;
    std::vector<PopupRequest> requests;
    // The responder stands in for the box. It keeps each request and answers 1 only when a
    // validity check is present and still holds.
    PopupService::setResponder([&](const PopupRequest& request) {
        requests.push_back(request);
        return request.stillValid && request.stillValid() ? 1 : 0;
    });
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("T"), QStringLiteral("X"), ThreeAnswers,
                                   2, [] { return true; }),
              1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PopupKind::Choice);
    EXPECT_EQ(requests[0].buttons, ThreeAnswers);
    EXPECT_EQ(requests[0].cancelIndex, 2);
    // Refused without asking: no buttons, too many, or no longer holding.
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("T"), QStringLiteral("X"), {}, 0), 0);
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("T"), QStringLiteral("X"),
                                   ThreeAnswers + QStringList{QStringLiteral("More")}, 3),
              3);
    EXPECT_EQ(PopupService::question(nullptr, QStringLiteral("T"), QStringLiteral("X"), QString(),
                                     QString(), [] { return false; }),
              PopupService::Withdrawn);
    EXPECT_EQ(requests.size(), 1u);
    // Without a box the real path refuses a bad choice the same way.
    PopupService::setResponder({});
    // With the responder cleared, the four-answer choice must again answer its cancel index.
    EXPECT_EQ(PopupService::choice(nullptr, QStringLiteral("T"), QStringLiteral("X"),
                                   ThreeAnswers + QStringList{QStringLiteral("More")}, 3),
              3);
}

// Answers every popup with a fixed value and keeps the requests.
class Answering {
public:
    // The responder keeps `this`, so the object has to stay where it was made until it is
    // destroyed, and the destructor clears the responder.
    explicit Answering(int answer) {
        PopupService::setResponder([this, answer](const PopupRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~Answering() { PopupService::setResponder({}); }
    std::vector<PopupRequest> requests;
};

TEST(PopupTest, MaxDataWarningShowsTipAndOk) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    Answering popups(0);
    // The posted message is handled by the event loop, hence the pump before the requests are
    // counted.
    window.postMessage(2045);
    pumpEvents(20);
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].kind, PopupKind::Information);
    EXPECT_EQ(popups.requests[0].title, QStringLiteral("Tip"));
    EXPECT_EQ(popups.requests[0].cancelText, QStringLiteral("OK"));
    EXPECT_TRUE(popups.requests[0].text.contains(QStringLiteral("memory")));
}

TEST(PopupTest, ProgressPopupWritesTheKeyboardAndReaches100) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.ClickDevice(1); // the keyboard: its write collection becomes the target
    ParameterImage image;
    // Each address gets its own value, 0xA0 plus the address: address 5 holds 0xA5, and the last,
    // 39, holds 0xC7, still a byte.
    for (int address = 0; address < 40; ++address)
        image.add(address, static_cast<std::uint8_t>(0xA0 + address));
    FindDev device(ui.backend);
    KeyboardWriter writer(device, image);
    Answering popups(0);
    const ApplyResult result =
        CapplyProgressWnd::RunApply(keyboardKind(), writer, &window, &window);
    EXPECT_TRUE(result.completed()) << result.detail;
    // A finished apply must ask no question and show no message.
    EXPECT_TRUE(popups.requests.empty());
    const std::vector<std::uint8_t> memory = ui.backend.memory(1);
    for (int address = 0; address < 40; ++address)
        EXPECT_EQ(memory[address], 0xA0 + address) << address;
    // The device is activated exactly once for the whole write.
    EXPECT_EQ(ui.backend.activationCount(1), 1);
}

TEST(PopupTest, ProgressPopupShowsEveryStepEndingAt100) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.ClickDevice(1);
    ParameterImage image;
    for (int address = 0; address < 64; ++address)
        image.add(address, 1);
    FindDev device(ui.backend);
    KeyboardWriter writer(device, image);
    CapplyProgressWnd popup(keyboardKind(), writer, &window, &window);
    ASSERT_TRUE(popup.create());
    // Running the popup modally performs the whole write before it returns, so its recorded
    // progress can be read afterwards.
    popup.showModal();
    ASSERT_FALSE(popup.progressSeen().isEmpty());
    EXPECT_EQ(popup.progressSeen().last(), 100);
    // Progress may repeat values but never go back, and it must end at 100 both in the record and
    // on the progress bar.
    EXPECT_TRUE(std::is_sorted(popup.progressSeen().begin(), popup.progressSeen().end()));
    EXPECT_EQ(popup.find<SkinProgress>(QStringLiteral("apply_progress"))->value(), 100);
}

TEST(PopupTest, ApplyTooLargeAsksTheMainWindowForTheWarning) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.ClickDevice(1);
    ParameterImage image;
    image.add(3000, 1); // beyond the default capacity
    FindDev device(ui.backend);
    KeyboardWriter writer(device, image);
    Answering popups(0);
    const ApplyResult result =
        CapplyProgressWnd::RunApply(keyboardKind(), writer, &window, &window);
    // The too-large result comes back from RunApply, while its warning is posted to the main
    // window and appears only after the pump.
    EXPECT_EQ(result.status, Status::TooLarge);
    pumpEvents(20);
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].title, QStringLiteral("Tip"));
    // No frame is sent at all, so the size is refused before writing starts.
    EXPECT_TRUE(ui.backend.sentFrames(1).empty());
}

TEST(PopupTest, ApplyErrorIsShown) {
    UiFixture ui;
    CMainWnd& window = ui.open();
    window.ClickDevice(1);
    ParameterImage image;
    for (int address = 0; address < 32; ++address)
        image.add(address, 1);
    FindDev device(ui.backend);
    KeyboardWriter writer(device, image);
    // Every frame sent to the keyboard vanishes, so the write cannot complete and an "Error" popup
    // is expected.
    ui.backend.setFaultHook(1, [](const std::vector<std::uint8_t>&) { return FrameFate::Vanish; });
    Answering popups(0);
    const ApplyResult result =
        CapplyProgressWnd::RunApply(keyboardKind(), writer, &window, &window);
    EXPECT_FALSE(result.completed());
    pumpEvents(20);
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].title, QStringLiteral("Error"));
}

TEST(PopupTest, AboutShowsTheBuildsVersionAndLinks) {
    struct Case {
        int language;
        QString version;
    };
    const QString number = QString::fromLatin1(buildinfo::Version);
    // Language 1 gives the English prefix and 0 the Chinese one, each followed by the build's
    // version number.
    for (const Case& c : {Case{1, QStringLiteral("Version ") + number},
                          Case{0, QString::fromUtf8("版本 ") + number}}) {
        // Each language needs its own fixture, because the language comes from the settings the
        // window starts with.
        UiFixture ui(demoDevices(), "[Set]\nLanguage=" + std::to_string(c.language) + "\n");
        CMainWnd& window = ui.open();
        QStringList opened;
        // The opener records link targets instead of opening them, so the click below can be
        // checked without leaving the test.
        About::setOpener([&](const QString& target) { opened << target; });
        About about(window.language());
        ASSERT_TRUE(about.create()) << about.skinError().toStdString();
        about.show();
        EXPECT_EQ(about.findControl(QStringLiteral("lab_version"))->text(), c.version);

        // The home page link is there only when the build names one.
        SkinControl* home = about.findControl(QStringLiteral("link_home"));
        const QString homepage = QString::fromUtf8(buildinfo::HomepageUrl);
        // The link is visible exactly when the build's home page address is non-empty.
        EXPECT_EQ(home->isControlVisible(), !homepage.isEmpty());
        QTest::mouseClick(about.findControl(QStringLiteral("link_licence"))->widget(),
                          Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html")});
        // Clearing the opener keeps this capture, which points into the loop's `opened`, from
        // reaching later tests.
        About::setOpener({});
    }
    // A label without %1 gets a space and the number appended; a label with %1 has the number put
    // in its place.
    EXPECT_EQ(About::versionText(QStringLiteral("Version")), QStringLiteral("Version ") + number);
    EXPECT_EQ(About::versionText(QStringLiteral("v%1 (build)")),
              QStringLiteral("v%1 (build)").arg(number));
}

} // namespace
} // namespace varnix::test
