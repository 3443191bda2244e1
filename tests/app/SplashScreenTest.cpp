/*
 * Drives a real splash screen with fake startup steps and delays of a few milliseconds, from its
 * first frame to the hand-over, a failed start or the update card. The fixture's make() shows a
 * splash whose openMainShell callback bumps a counter, and returns when the content is visible.
 * Animation values are read after pausing an animation and setting its time, so they don't depend
 * on the machine's speed. Startup goes on through the event loop meanwhile, so results are awaited
 * with waitUntil, and a hand-over that must not come is checked after waiting past its delay.
 */
#include "app/SplashScreen.h"
#include "app/SplashWidgets.h"
#include "app/UpdateDialog.h"
#include "StartupTestFakes.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForTimers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Shows the splash and waits for its content, which follows its first frame.
void showWithContent(SplashScreen& s) {
    // ASSERT_TRUE needs a void function, so make(), which returns a value, goes through this
    // helper. A failure here ends the helper but not its caller.
    s.show();
    ASSERT_TRUE(waitUntil([&] { return s.title()->isVisible(); }));
}

// Stops an animation and shows it at `ms`.
void freezeAt(QVariantAnimation* a, int ms) {
    // Pausing comes first because a running animation would move on at the next tick and overwrite
    // the chosen time. Setting the time also updates the animated value at once, so callers can
    // check it on the next line.
    a->pause();
    a->setCurrentTime(ms);
}

class SplashScreenTest : public ::testing::Test {
protected:
    // A release has to be put into fake.announced before this call, since startup may reach the
    // update check while the content is awaited. Tests that replace a step build their own splash
    // instead.
    std::unique_ptr<SplashScreen> make(StartupTimings timings = fastTimings()) {
        SplashScreen::Options o;
        o.steps = fake.steps();
        o.timings = timings;
        o.openMainShell = [this](SplashScreen*) { ++shellOpened; };
        auto s = std::make_unique<SplashScreen>(std::move(o));
        s->resize(1200, 700);
        showWithContent(*s);
        return s;
    }
    // The hand-over timer must be caught running within its 80 ms by one test. The snackbar's 120
    // is checked literally as a timer interval below, so both change together.
    static StartupTimings fastTimings() {
        StartupTimings t;
        t.readyDelayMs = 10;
        t.shellDelayMs = 80;
        t.snackbarMs = 120;
        t.updateCardIntroMs = 40;
        return t;
    }
    InstantStartup fake;
    int shellOpened = 0;
};

TEST_F(SplashScreenTest, TitleIsTypedAtFourHundredMillisecondsPerCharacter) {
    auto s = make();
    ASSERT_EQ(SplashScreen::kTitle.size(), 5);
    EXPECT_EQ(s->typingAnimation()->duration(), 2000);
    // The count is the elapsed time over 400, rounded: 199 gives 0.4975 and no letter, 200 gives
    // 0.5 and the first, 1000 gives 2.5 and three, 1999 gives 4.9975 and all five. A letter thus
    // appears halfway through its own 400 ms.
    const struct {
        int ms;
        int chars;
    } cases[] = {{0, 0}, {199, 0}, {200, 1}, {400, 1}, {1000, 3}, {1400, 4}, {1999, 5}, {2000, 5}};
    for (const auto& c : cases) {
        freezeAt(s->typingAnimation(), c.ms);
        EXPECT_EQ(s->visibleTitleCharacters(), c.chars) << c.ms;
        EXPECT_EQ(s->title()->text(), SplashScreen::kTitle.left(c.chars)) << c.ms;
    }
}

TEST_F(SplashScreenTest, ContentFadesInAndTheBackgroundPulsesOnlyOnceReady) {
    // The service container is slow: the pulse must wait for it.
    auto config = std::make_shared<QPromise<void>>();
    // A release keeps the splash open, so no hand-over comes while the pulse is being examined.
    fake.announced = sampleRelease();
    SplashScreen::Options o;
    o.steps = fake.steps();
    // The future stays unfinished until the test calls finish(), which holds startup before the
    // services are built and so keeps the splash from becoming ready.
    o.steps.fetchRemoteConfig = [config] {
        config->start();
        return config->future();
    };
    o.timings = fastTimings();
    o.openMainShell = [this](SplashScreen*) { ++shellOpened; };
    SplashScreen s(std::move(o));
    s.resize(800, 600);
    s.show();

    EXPECT_EQ(s.fadeAnimation()->duration(), 800);
    freezeAt(s.fadeAnimation(), 0);
    EXPECT_DOUBLE_EQ(s.contentOpacity(), 0.0);
    freezeAt(s.fadeAnimation(), 400);
    EXPECT_GT(s.contentOpacity(), 0.5);  // ease-out: more than half way at half time
    EXPECT_LT(s.contentOpacity(), 1.0);
    freezeAt(s.fadeAnimation(), 800);
    EXPECT_DOUBLE_EQ(s.contentOpacity(), 1.0);

    EXPECT_DOUBLE_EQ(s.backgroundScale(), 1.0);
    EXPECT_NE(s.pulseAnimation()->state(), QAbstractAnimation::Running);
    config->finish();
    ASSERT_TRUE(waitUntil([&] { return s.controller()->startupReady(); }));
    ASSERT_EQ(s.pulseAnimation()->state(), QAbstractAnimation::Running);
    // One loop goes there and back: 15 s up to 1.12, 15 s down to 1.0.
    const struct {
        int ms;
        double scale;
    } cases[] = {{0, 1.0}, {7500, 1.06}, {15000, 1.12}, {22500, 1.06}, {29999, 1.0}};
    // A quarter of the loop, 7500 ms, is halfway up, so the scale is 1.0 plus half of 0.12. The
    // last case stops at 29999 because 30000 is where the 30 s loop ends.
    for (const auto& c : cases) {
        freezeAt(s.pulseAnimation(), c.ms);
        EXPECT_NEAR(s.backgroundScale(), c.scale, 0.001) << c.ms;
    }
}

TEST_F(SplashScreenTest, StartingShowsSpinnerAndVersionThenHandsOver) {
    auto s = make();
    EXPECT_TRUE(s->spinner()->isVisible());
    EXPECT_EQ(s->versionLabel()->text(), QString::fromUtf8("نسخه 1.0.0"));
    EXPECT_EQ(s->updateDialog(), nullptr);  // no release announced: no card built
    freezeAt(s->spinner()->introAnimation(), 0);
    EXPECT_DOUBLE_EQ(s->spinner()->opacityNow(), 0.5);
    EXPECT_DOUBLE_EQ(s->spinner()->scaleNow(), 0.8);
    EXPECT_EQ(s->spinner()->introAnimation()->duration(), 1200);
    // The spinner's intro is still frozen at 0 here, so the hand-over must not wait for it.
    ASSERT_TRUE(waitUntil([&] { return shellOpened == 1; }, 10000));
}

TEST_F(SplashScreenTest, AnnouncedReleaseShowsTheCardWithNoWayToClose) {
    fake.announced = sampleRelease();
    auto s = make();
    ASSERT_TRUE(waitUntil([&] { return cardShown(*s); }));
    UpdateDialog* card = s->updateDialog();
    EXPECT_FALSE(s->spinner()->isVisible());
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::offer);
    EXPECT_EQ(card->headingLabel()->text(), QString::fromUtf8("بروزرسانی اجباری"));
    EXPECT_EQ(card->messageLabel()->text(), sampleRelease().message);
    // Plain text makes Qt show any markup in the release message as written instead of rendering
    // it.
    EXPECT_EQ(card->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->downloadButton()->text(), QString::fromUtf8("دانلود نسخه 1.4.0"));
    // The only controls are the download and install buttons.
    const auto buttons = card->findChildren<QPushButton*>();
    // findChildren also finds hidden buttons, so both count whatever mode the card is in, and a
    // close button added in any state would break this.
    EXPECT_EQ(buttons.size(), 2);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &esc);
    EXPECT_TRUE(card->isVisible());
    waitPastIntervals(fastTimings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(shellOpened, 0);

    card->downloadButton()->click();
    card->downloadButton()->click();  // pressed again while downloading
    EXPECT_EQ(fake.downloads, 1);
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::downloading);
    EXPECT_EQ(card->percentLabel()->text(), "% 0");
    // The label rounds to whole percent, 42.6 becoming 43, while shownProgress() keeps the
    // unrounded fraction.
    fake.progress(0.426);
    EXPECT_EQ(card->percentLabel()->text(), "% 43");
    EXPECT_NEAR(card->shownProgress(), 0.426, 1e-9);
    EXPECT_EQ(card->noteLabel()->text(), QString::fromUtf8("در حال دانلود... لطفاً خارج نشوید"));
    fake.download->addResult("/tmp/kavoro-update/kavoro_update.exe");
    fake.download->finish();
    ASSERT_TRUE(waitUntil([&] { return card->mode() == UpdateDialog::Mode::readyToInstall; }));
    EXPECT_EQ(card->installButton()->text(), QString::fromUtf8("نصب بروزرسانی"));
    card->installButton()->click();
    EXPECT_EQ(fake.started, QStringList{"/tmp/kavoro-update/kavoro_update.exe"});
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::readyToInstall);  // the card stays
}

TEST_F(SplashScreenTest, ErrorTextShowsOnceInTheRedSnackbarForItsTime) {
    fake.announced = sampleRelease();
    auto s = make();
    ASSERT_TRUE(waitUntil([&] { return cardShown(*s); }));
    s->updateDialog()->downloadButton()->click();
    fake.download->setException(std::make_exception_ptr(std::runtime_error("offline")));
    fake.download->finish();
    ASSERT_TRUE(waitUntil([&] { return s->errorSnackbar()->isShowing(); }));
    EXPECT_EQ(s->errorSnackbar()->text(), StartupController::kDownloadFailedText);
    EXPECT_FALSE(s->controller()->errorText().has_value());  // taken by the splash
    EXPECT_EQ(s->updateDialog()->mode(), UpdateDialog::Mode::offer);  // the download button is back
    EXPECT_EQ(s->errorSnackbar()->hideTimer()->interval(), 120);
    const QRect snack = s->errorSnackbar()->geometry();
    EXPECT_GT(snack.left(), 0);  // floating: clear of the edges
    // QRect::bottom() is the last row inside the rectangle. The splash is 700 high, its last row
    // is 699, and the snackbar must end at 698 or above.
    EXPECT_LT(snack.bottom(), s->height() - 1);
    ASSERT_TRUE(waitUntil([&] { return !s->errorSnackbar()->isShowing(); }, 10000));
}

TEST_F(SplashScreenTest, TimersFiringAfterTheSplashIsGoneDoNothing) {
    auto s = make();
    // Without this wait the splash could be removed before the timer is armed, and the test would
    // pass without trying anything.
    ASSERT_TRUE(waitUntil([&] { return s->controller()->shellTimerActive(); }));
    s.reset();  // removed before the hand-over timer fires
    waitPastIntervals(fastTimings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(shellOpened, 0);
}

TEST_F(SplashScreenTest, FailedStartShowsAMessageInsteadOfTheSpinner) {
    SplashScreen::Options o;
    o.steps = fake.steps();
    o.steps.initServices = [] { throw std::runtime_error("broken"); };
    o.timings = fastTimings();
    o.openMainShell = [this](SplashScreen*) { ++shellOpened; };
    SplashScreen s(std::move(o));
    s.resize(800, 600);
    showWithContent(s);
    EXPECT_TRUE(s.startupFailedLabel()->isVisible());
    EXPECT_FALSE(s.spinner()->isVisible());
    waitPastIntervals(fastTimings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(shellOpened, 0);
}

// The first frame is the veiled page alone: the content, which fades in from
// nothing, is laid out (its fonts loaded) once that frame is out, and keeps its place.
TEST_F(SplashScreenTest, FirstFrameIsTheVeiledPageAndTheContentFollowsIt) {
    SplashScreen::Options o;
    o.steps = fake.steps();
    o.timings = fastTimings();
    o.openMainShell = [this](SplashScreen*) { ++shellOpened; };
    SplashScreen s(std::move(o));
    s.resize(1000, 640);
    s.show();
    // Nothing in the test has run the event loop since show(), so this sees the state before the
    // first frame is out; make() would already have waited past it.
    EXPECT_FALSE(s.title()->isVisible());
    EXPECT_FALSE(s.spinner()->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    ASSERT_TRUE(waitUntil([&] { return s.title()->isVisible() && s.spinner()->isVisible(); }));
    // The column fills the page: the title above the spinner, both across its middle.
    const QRect title(s.title()->mapTo(&s, QPoint(0, 0)), s.title()->size());
    const QRect spinner(s.spinner()->mapTo(&s, QPoint(0, 0)), s.spinner()->size());
    EXPECT_TRUE(s.rect().contains(title));
    EXPECT_TRUE(s.rect().contains(spinner));
    EXPECT_LT(title.bottom(), spinner.top());
    EXPECT_NEAR(spinner.center().x(), s.width() / 2, 2);
    freezeAt(s.typingAnimation(), 2000);
    freezeAt(s.fadeAnimation(), 800);
    EXPECT_TRUE(s.grab().save(testPicturePath("splash_content_after_first_frame.png")));
}

// The first frame waits for no picture: it shows the page colour under the
// veil, and the blurred picture follows once a worker has read it.
TEST_F(SplashScreenTest, FirstFrameComesBeforeTheBackgroundPicture) {
    auto s = make();
    const QImage first = s->grab().toImage();
    const QColor empty = first.pixelColor(first.width() / 2, first.height() / 4);
    // A black veil of opacity 0.35 becomes alpha 89 of 255, leaving 166. A channel of 0x15, which
    // is 21, then shows as 21 * 166 / 255 = 13.67, rounded to 14.
    const int veiled = qRound(0x15 * (255 - std::lround(0.35 * 255)) / 255.0);
    EXPECT_NEAR(empty.red(), veiled, 1);
    EXPECT_NEAR(empty.green(), veiled, 1);
    EXPECT_NEAR(empty.blue(), veiled, 1);
    ASSERT_TRUE(waitUntil([&] { return s->backgroundReady(); }));
    const QImage later = s->grab().toImage();
    EXPECT_NE(later.pixelColor(later.width() / 2, later.height() / 4), empty);
}

TEST_F(SplashScreenTest, PicturesMidAnimationAndOfTheUpdateCard) {
    {
        auto s = make();
        freezeAt(s->typingAnimation(), 1300);  // three of five letters
        freezeAt(s->fadeAnimation(), 500);
        waitUntil([&] { return s->controller()->startupReady(); });
        // The pulse is frozen after readiness because that starts it, and starting a stopped
        // animation takes it back to 0. At 9000 ms it is on its way up.
        freezeAt(s->pulseAnimation(), 9000);
        freezeAt(s->spinner()->introAnimation(), 600);
        s->controller()->dispose();  // stay on the splash
        const QImage img = s->grab().toImage();
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.save(testPicturePath("splash_mid_animation.png")));
        // The veiled backdrop is dark but not black.
        const QColor corner = img.pixelColor(10, 10);
        EXPECT_LT(corner.lightness(), 140);
    }
    {
        fake.announced = sampleRelease();
        auto s = make();
        ASSERT_TRUE(waitUntil([&] { return cardShown(*s); }));
        freezeAt(s->typingAnimation(), 2000);
        freezeAt(s->fadeAnimation(), 800);
        // The card's own intro takes 40 ms here and must end first, or the picture could show it
        // half way.
        ASSERT_TRUE(
            waitUntil([&] { return s->updateDialog()->introAnimation()->state() == QAbstractAnimation::Stopped; }));
        EXPECT_TRUE(s->grab().save(testPicturePath("splash_update_card.png")));
        s->updateDialog()->downloadButton()->click();
        fake.progress(0.62);
        deliverPostedEvents();
        EXPECT_TRUE(s->grab().save(testPicturePath("splash_update_downloading.png")));
        s->controller()->dispose();
    }
}

}  // namespace
