#include "features/player/builtin/PlayerScreen.h"
#include "core/TextUtils.h"
#include "features/player/builtin/PlaybackSettingsPanel.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/builtin/ShortcutHelpOverlay.h"
#include "PlayerTestSupport.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/ViewPaint.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace player;

namespace {

// The page over a fake engine, 1280 x 720, offscreen.
class PlayerScreenTest : public ::testing::Test {
protected:
    // No pictures to fetch: the page's own layers are what is looked at here.
    static PlayerArgs pageArgs() {
        PlayerArgs a = sampleArgs();
        a.backdropUrl.clear();
        a.posterUrl.clear();
        return a;
    }
    void make(PlayerArgs args = pageArgs(), PlayerTimings timings = fastPlayerTimings()) {
        screen = std::make_unique<PlayerScreen>(std::move(args), rig.deps(timings));
        screen->setOnLeave([this] { ++leaves; });
        screen->resize(1280, 720);
        screen->show();
    }
    void makeReady(PlayerTimings timings = fastPlayerTimings()) {
        make(pageArgs(), timings);
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        rig.engine->subtitles << MediaTrack{QStringLiteral("1"), QString(), QStringLiteral("per")};
        rig.engine->audio << MediaTrack{QStringLiteral("1"), QString(), QStringLiteral("per")}
                          << MediaTrack{QStringLiteral("2"), QString(), QStringLiteral("eng")};
        rig.engine->emitPlaying(true);
        rig.engine->emitDuration(5400 * kSecond);
        rig.engine->emitPosition(1234 * kSecond);
        rig.engine->emitSubtitle(QStringLiteral("سلام، به کاورو خوش آمدید"));
    }
    PlayerController& c() { return *screen->controller(); }
    void save(const char* name) { screen->grab().save(testPicturePath(QLatin1String(name) + QStringLiteral(".png"))); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(screen->keyboardScope(), Qt::Key(k), mods);
    }

    ScopedPreferences prefs;
    FakePlayerRig rig;
    std::unique_ptr<PlayerScreenState> screen;
    int leaves = 0;
};

TEST_F(PlayerScreenTest, LayersFollowThePhases) {
    rig.service.ad = PrerollAd{QString(), 2, QStringLiteral("kavoro.example/offer")};
    make();
    EXPECT_TRUE(screen->loadingLayer()->isVisible() || c().showingAd());
    ASSERT_TRUE(waitUntil([&] { return screen->adView() != nullptr; }));
    EXPECT_TRUE(screen->adView()->hasLinkButton());
    EXPECT_FALSE(screen->videoStack()->isVisible());
    save("player_ad");
    ASSERT_TRUE(waitUntil([&] { return screen->adView() == nullptr && rig.engine->opened(); }));
    EXPECT_TRUE(screen->videoStack()->isVisible());
    EXPECT_TRUE(screen->waitingLayer()->isVisible());
    EXPECT_EQ(screen->controlsOverlay()->isVisible(), false);

    rig.engine->emitPlaying(true);
    rig.engine->emitDuration(60 * kSecond);
    EXPECT_FALSE(screen->waitingLayer()->isVisible());
    EXPECT_TRUE(screen->controlsOverlay()->isVisible());
}

TEST_F(PlayerScreenTest, SubtitleBoxSizesAndTheDimLayer) {
    makeReady();
    c().setControlsVisible(false);
    c().notify();
    QRect box = screen->subtitleView()->geometry();
    EXPECT_EQ(box.height(), 260);
    EXPECT_EQ(box.left(), 40);
    EXPECT_EQ(box.right(), 1280 - 40 - 1);
    EXPECT_EQ(box.bottom(), 720 - 25 - 1);
    EXPECT_EQ(screen->subtitleView()->line(), QStringLiteral("سلام، به کاورو خوش آمدید"));
    c().setSubtitlePosition(SubtitleAlignment::topCenter);
    box = screen->subtitleView()->geometry();
    EXPECT_EQ(box.height(), 110);
    EXPECT_EQ(box.top(), 25);

    EXPECT_FALSE(screen->dimLayer()->isVisible());
    c().setBrightness(0.4);
    c().notify();
    EXPECT_TRUE(screen->dimLayer()->isVisible());
}

TEST_F(PlayerScreenTest, SubtitlesClearTheControlsAndStayUndimmed) {
    PlayerTimings stay = fastPlayerTimings();
    stay.controlsHideMs = 600000;  // the controls stay while they are looked at
    screen = std::make_unique<PlayerScreen>(pageArgs(), rig.deps(stay));
    screen->resize(1280, 720);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    rig.engine->emitPlaying(true);
    rig.engine->emitDuration(5400 * kSecond);
    rig.engine->emitSubtitle(QStringLiteral("IIIIIIIIIIIIIIIIIIII"));  // wide, solid white strokes
    ASSERT_TRUE(c().controlsVisible());
    ASSERT_TRUE(waitForSettledWindow(screen.get()));  // the controls' fade-in, to the full veil
    auto rectOf = [&](QWidget* w) { return QRect(w->mapTo(screen.get(), QPoint()), w->size()); };
    PlayerControlsOverlay* controls = screen->controlsOverlay();
    QWidget* timeline = controls->findChild<QSlider*>();
    ASSERT_NE(timeline, nullptr);
    for (bool atTop : {false, true}) {
        c().setSubtitlePosition(atTop ? SubtitleAlignment::topCenter : SubtitleAlignment::bottomCenter);
        c().notify();
        const QRect box = rectOf(screen->subtitleView());
        if (atTop) {
            EXPECT_GE(box.top(), controls->mapTo(screen.get(), QPoint(0, controls->topBarBottom())).y());
        } else {
            EXPECT_LE(box.bottom(), rectOf(timeline).top()) << "the subtitles cover the timeline";
        }
        // Drawn above the veil: the white strokes stay white.
        const QImage shot = screen->grab().toImage();
        int brightest = 0;
        for (int y = box.top(); y <= box.bottom(); y += 2)
            for (int x = box.left(); x <= box.right(); x += 2) brightest = std::max(brightest, qGray(shot.pixel(x, y)));
        EXPECT_GE(brightest, 250) << (atTop ? "top" : "bottom") << ": the controls' veil darkens the subtitles";
        shot.save(testPicturePath(atTop ? QStringLiteral("player_subtitles_top_with_controls.png")
                                        : QStringLiteral("player_subtitles_with_controls.png")));
    }
    // With the controls gone the box is back at its place.
    c().setSubtitlePosition(SubtitleAlignment::bottomCenter);
    c().setControlsVisible(false);
    c().notify();
    EXPECT_EQ(screen->subtitleView()->geometry().bottom(), 720 - 25 - 1);
}

TEST_F(PlayerScreenTest, PicturesOfTheControlsPanelAndHelp) {
    makeReady();
    rig.engine->emitPlaying(false);  // paused: the controls stay up
    c().revealControls();
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    EXPECT_TRUE(screen->controlsOverlay()->isVisible());
    save("player_controls");
    c().openSettingsPanel();
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    const QRect slot = screen->settingsPanel()->geometry();
    EXPECT_EQ(slot.width(), qRound(1280 * 0.48));
    EXPECT_EQ(slot.right(), 1279);
    save("player_settings");
    c().closeSettingsPanel();
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    EXPECT_GE(screen->settingsPanel()->geometry().left(), 1280);
    c().toggleShortcutHelp();
    ASSERT_NE(screen->shortcutHelp(), nullptr);
    EXPECT_LE(screen->shortcutHelp()->box()->width(), 720);
    EXPECT_LE(screen->shortcutHelp()->box()->height(), 460);
    save("player_help");
    c().hideShortcutHelp();
    c().setLocked(true);
    c().revealControls();
    EXPECT_TRUE(screen->unlockButton()->isVisible());
    EXPECT_FALSE(screen->controlsOverlay()->isVisible());
    save("player_locked");
}

// The settings panel is a solid slot: with the controls up under it, the page
// shows in its place exactly what the panel draws alone, nothing of the
// controls' buttons, the time or the subtitle line.
TEST_F(PlayerScreenTest, TheSettingsPanelIsASolidSlot) {
    makeReady();
    rig.engine->emitPlaying(false);  // paused: the controls stay up
    c().revealControls();
    ASSERT_TRUE(waitUntil([&] { return screen->controlsOverlay()->isVisible(); }));
    c().openSettingsPanel();
    QWidget* panel = screen->settingsPanel();
    ASSERT_TRUE(
        waitUntil([&] { return panel->mapTo(screen.get(), QPoint(panel->width(), 0)).x() == screen->width(); }));
    const QRect slot(panel->mapTo(screen.get(), QPoint(0, 0)), panel->size());
    const QImage onPage = screen->grab(slot).toImage();
    const QImage alone = panel->grab().toImage();
    save("player_settings_solid");
    EXPECT_EQ(differingPixels(onPage, alone, QRect(QPoint(), slot.size())), 0)
        << "the page shows through the settings panel";
}

TEST_F(PlayerScreenTest, KeysReachTheHandlerAndEscapeLeaves) {
    makeReady();
    ASSERT_TRUE(waitUntil([&] { return screen->keyboardScope()->hasFocus() || !QApplication::focusWidget(); }));
    rig.engine->commands.clear();
    key(Qt::Key_Right);
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(1239 * kSecond));
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(1294 * kSecond));
    key(Qt::Key_S);
    EXPECT_TRUE(c().settingsPanelOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(c().settingsPanelOpen());
    EXPECT_EQ(leaves, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(leaves, 1);
}

// A keyboard user reaches the controls by Tab (a Tab shows them when hidden), wearing the
// ring; the player's own keys still act on a focused control: Space plays or pauses rather
// than pressing it, the arrows seek; Enter presses it. When the controls go, the keys stay
// with the player.
TEST_F(PlayerScreenTest, TabReachesTheControlsAndThePlayersKeysStillAct) {
    KeyboardFocus::install();
    PlayerTimings lasting = fastPlayerTimings();
    lasting.controlsHideMs = 600000;  // the controls stay until the lock below hides them
    makeReady(lasting);
    screen->activateWindow();
    QApplication::setActiveWindow(screen.get());
    QWidget* scope = screen->keyboardScope();
    ASSERT_TRUE(waitUntil([&] { return scope->hasFocus() && c().isReady(); }));
    auto focus = [] { return QApplication::focusWidget(); };
    auto press = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus() ? focus() : screen.get(), Qt::Key(k), mods);
    };
    PlayerControlsOverlay* controls = screen->controlsOverlay();
    auto* mute = controls->findChild<QWidget*>(QStringLiteral("player-mute"));
    ASSERT_NE(mute, nullptr);
    // Shown and faded in, the controls take Tab stops.
    auto settled = [&] {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(controls->graphicsEffect());
        return controls->isVisible() && (!fade || fade->opacity() >= 0.99);
    };
    if (!c().controlsVisible()) press(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil(settled));
    for (int i = 0; i < 20 && focus() != mute; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(focus(), mute) << "Tab never reached the mute button";
    QWidget* ring = KeyboardFocus::ringOf(screen.get());
    EXPECT_TRUE(ring && ring->isVisible()) << "no ring on the control Tab reached";
    rig.engine->commands.clear();
    press(Qt::Key_Space);
    EXPECT_EQ(rig.engine->commands, QStringList{QStringLiteral("pause")}) << "Space pressed the focused button";
    press(Qt::Key_Right);
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(1239 * kSecond));
    EXPECT_EQ(focus(), mute);
    press(Qt::Key_Return);
    EXPECT_EQ(rig.engine->last("volume"), QStringLiteral("volume 0")) << "Enter did not press the mute button";
    // The lock hides the controls: the keys go back to the player, which unlocks and plays on.
    press(Qt::Key_P);
    ASSERT_TRUE(waitUntil([&] { return !controls->isVisible(); }));
    EXPECT_EQ(focus(), scope);
    press(Qt::Key_P);
    EXPECT_FALSE(c().isLocked());
    rig.engine->commands.clear();
    press(Qt::Key_Space);
    EXPECT_TRUE(rig.engine->commands.contains(QStringLiteral("pause")) ||
                rig.engine->commands.contains(QStringLiteral("play")));
}

TEST_F(PlayerScreenTest, SettingsChipsChangeTheControllerAndTapsStayInThePanel) {
    makeReady();
    c().openSettingsPanel();
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    PlaybackOptionRow* speed = screen->settingsPanel()->row(7);
    ASSERT_NE(speed, nullptr);
    const QRect chip = speed->chipRect(4);  // 1.5x
    QTest::mouseClick(speed, Qt::LeftButton, {}, chip.center());
    EXPECT_EQ(c().playbackPrefs().playbackRate, 1.5);
    EXPECT_TRUE(c().settingsPanelOpen());
    PlaybackOptionRow* audio = screen->settingsPanel()->row(0);
    EXPECT_EQ(audio->model().labels, (QStringList{"بدون صوت", "فارسی", "انگلیسی"}));
}

TEST_F(PlayerScreenTest, LeavingRecordsTheHistoryAndDisposesTheEngine) {
    // The screen deletes the engine with itself: whether it was disposed first is kept outside it.
    bool disposed = false;
    rig.onEngine = [&](FakeMediaEngine& e) { e.disposedOutside = &disposed; };
    makeReady();
    screen.reset();
    EXPECT_TRUE(disposed);
    auto f = WatchHistoryStore().loadWatchHistory();
    ASSERT_TRUE(waitForFuture(f));
    ASSERT_EQ(f.result().size(), 1);
    EXPECT_EQ(f.result()[0].progressSeconds, 1234);
    EXPECT_EQ(f.result()[0].totalSeconds, 5400);
    EXPECT_EQ(f.result()[0].linkId, 7);
}

TEST(PrerollAdViewTest, TheCountdownRingTurns) {
    PrerollAdView ad(QString(), 5, {}, std::nullopt);
    ad.resize(1280, 720);
    ad.show();
    QWidget* ring = ad.progressRing();
    ASSERT_TRUE(waitUntil([&] { return ring->isVisible(); }));
    // In the pill at the bottom right, beside the count-down text.
    const QRect r = ring->geometry();
    EXPECT_GT(r.left(), 640);
    EXPECT_GT(r.top(), 720 - 68);
    EXPECT_LE(r.bottom(), 720 - 24);
    const QImage before = ad.grab(r).toImage();
    // The ring turns with the clock: on a busy machine a frame may take long to come, never forever.
    EXPECT_TRUE(
        waitUntil([&] { return differingPixels(before, ad.grab(r).toImage(), QRect(QPoint(), r.size())) > 0; }, 10000))
        << "the ring stands still";
    ad.grab().save(testPicturePath(QStringLiteral("player_ad_ring.png")));
}

TEST(PrerollAdLinkTest, OpensOnlyHttpAddresses) {
    QList<QUrl> opened;
    auto saved = PrerollAdView::urlOpener();
    PrerollAdView::urlOpener() = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    struct Case {
        std::optional<QString> link;
        bool shown;
        QString opens;
    } cases[] = {
        {QStringLiteral("kavoro.example/offer"), true, "https://kavoro.example/offer"},
        {QStringLiteral("HTTP://Kavoro.Example/A"), true, "http://kavoro.example/A"},
        {QStringLiteral("https://kavoro.example/b"), true, "https://kavoro.example/b"},
        {QStringLiteral("NONE"), false, ""},
        {QStringLiteral(""), false, ""},
        {std::nullopt, false, ""},
        {QStringLiteral("javascript:alert(1)"), true, ""},
        // Another scheme is refused, never turned into a host of its own.
        {QStringLiteral("file:///etc/passwd"), true, ""},
        {QStringLiteral("mailto:a@b.c"), true, ""},
        {QStringLiteral("ftp://kavoro.example/x"), true, ""},
        {QStringLiteral("kavoro.example:8080/offer"), true, "https://kavoro.example:8080/offer"},
    };
    for (const auto& k : cases) {
        opened.clear();
        EXPECT_EQ(adLinkShown(k.link), k.shown);
        openAdLink(k.link);
        if (k.opens.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << (k.link ? k.link->toStdString() : "<none>");
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toString(), k.opens);
        }
    }
    PrerollAdView::urlOpener() = saved;
}

}  // namespace

namespace {

// A click on the timeline seeks to the time under the pointer, not one page step towards it.
TEST_F(PlayerScreenTest, AClickOnTheTimelineSeeksToThePointUnderIt) {
    PlayerTimings stay = fastPlayerTimings();
    stay.controlsHideMs = 600000;
    screen = std::make_unique<PlayerScreen>(pageArgs(), rig.deps(stay));
    screen->resize(1280, 720);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    rig.engine->emitPlaying(true);
    rig.engine->emitDuration(5400 * kSecond);
    rig.engine->emitPosition(60 * kSecond);
    ASSERT_TRUE(c().controlsVisible());
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    auto* timeline = screen->controlsOverlay()->findChild<QSlider*>();
    ASSERT_NE(timeline, nullptr);
    for (const double share : {0.75, 0.25}) {
        SCOPED_TRACE(share);
        rig.engine->commands.clear();
        // The transport reads left to right: three quarters along is three quarters of the film.
        const QPoint at(int(timeline->width() * share), timeline->height() / 2);
        QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, at);
        qint64 seekUs = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (const QString& command : rig.engine->commands)
                if (command.startsWith(QStringLiteral("seek "))) seekUs = command.mid(5).toLongLong();
            return seekUs >= 0;
        }));
        EXPECT_NEAR(double(seekUs) / double(kSecond), 5400 * share, 5400 * 0.03);
    }
}

// The pointer as a user moves it over the page: each event goes to the widget under it.
class PointerOnPlayer {
public:
    explicit PointerOnPlayer(QWidget* page) : page_(page) {}
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* target = page_->childAt(at);
        if (!target) target = page_;
        const QPointF local = target->mapFrom(page_, at);
        QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    QWidget* page_;
};

// A volume drag that begins while the badge of the drag before it is still up owns the badge:
// the earlier drag's hide, run out in the middle of the new drag, no longer hides the badge and
// stops the drag, so 200 px still take the volume from 0 to 100 %.
TEST_F(PlayerScreenTest, ASecondVolumeDragOwnsTheBadgeUntilItEnds) {
    PlayerTimings timings = fastPlayerTimings();
    timings.osdHideMs = 600000;  // runs out only when the test steps it
    makeReady(timings);
    ASSERT_TRUE(waitUntil([&] { return c().isReady(); }));
    // The badge's hide timer running out, as it does 800 ms after it started.
    const auto stepBadgeTimer = [&] {
        QTimer& t = c().osdHideTimer();
        if (!t.isActive()) return;
        t.stop();
        QMetaObject::invokeMethod(&t, "timeout");
    };
    // The engine reports the volume it was set to, as the real one does.
    const auto engineEchoes = [&] {
        const QString set = rig.engine->last("volume").section(QLatin1Char(' '), 1);
        if (!set.isEmpty()) rig.engine->emitVolume(set.toDouble());
    };
    PointerOnPlayer pointer(screen.get());
    const int x = screen->width() * 3 / 4;  // the right half: volume
    const auto moveUp = [&](int from, int to) {
        for (int y = from - 10; y >= to; y -= 10) {
            pointer.move(QPoint(x, y));
            engineEchoes();
        }
    };

    rig.engine->emitVolume(0);
    pointer.press(QPoint(x, 500));
    moveUp(500, 400);
    pointer.release(QPoint(x, 400));
    EXPECT_EQ(rig.engine->last("volume"), "volume 50");
    EXPECT_TRUE(c().osdVisible());
    EXPECT_TRUE(c().osdHideTimer().isActive());

    // The second drag, before the first one's badge went.
    rig.engine->emitVolume(0);
    pointer.press(QPoint(x, 600));
    moveUp(600, 580);
    stepBadgeTimer();
    EXPECT_TRUE(c().osdVisible());
    ASSERT_TRUE(waitUntil([&] { return screen->osdBadge() && screen->osdBadge()->isVisible(); }));
    moveUp(580, 400);
    EXPECT_EQ(rig.engine->last("volume"), "volume 100");
    EXPECT_EQ(c().osdText(), QStringLiteral("صدا: ") + ltrIsolate(QStringLiteral("100%")));
    EXPECT_TRUE(screen->osdBadge()->isVisible());
    pointer.release(QPoint(x, 400));
    // Its own end hides the badge, once its time has run out.
    EXPECT_TRUE(c().osdVisible());
    stepBadgeTimer();
    EXPECT_FALSE(c().osdVisible());

    // A drag whose release was lost ends at the next press: that press's drag owns the badge.
    pointer.press(QPoint(x, 600));
    moveUp(600, 560);
    ASSERT_TRUE(c().verticalDragging);
    pointer.press(QPoint(x, 300));
    EXPECT_FALSE(c().verticalDragging);
    EXPECT_TRUE(c().osdHideTimer().isActive());
    moveUp(300, 200);
    EXPECT_TRUE(c().verticalDragging);
    EXPECT_FALSE(c().osdHideTimer().isActive());
    pointer.release(QPoint(x, 200));
    EXPECT_FALSE(c().verticalDragging);
}

}  // namespace
namespace {
// On the narrowest page the settings panel, opened with its key, lies inside the page and every chip shows
// its label in a readable size with each word whole: the speeds and colours were split or cut at 0.48 of
// 420 px.
TEST_F(PlayerScreenTest, OnANarrowPageTheSettingsChipsShowEveryWordWhole) {
    makeReady();
    screen->resize(420, 900);
    rig.engine->emitPlaying(false);  // paused: the controls stay up
    c().revealControls();
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    key(Qt::Key_S);
    QWidget* panel = screen->settingsPanel();
    ASSERT_TRUE(
        waitUntil([&] { return panel->mapTo(screen.get(), QPoint(panel->width(), 0)).x() == screen->width(); }));
    const QRect slot(panel->mapTo(screen.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(screen->rect().contains(slot));
    save("player_settings_narrow");
    const QList<PlaybackOptionRow*> rows = panel->findChildren<PlaybackOptionRow*>();
    ASSERT_EQ(rows.size(), 8);
    for (PlaybackOptionRow* row : rows) {
        const PlaybackOptionRowModel& model = row->model();
        SCOPED_TRACE(model.title.toStdString());
        for (int i = 0; i < model.labels.size(); ++i) {
            const QString& label = model.labels[i];
            SCOPED_TRACE(label.toStdString());
            const QRect area = PlaybackOptionRow::chipTextArea(row->chipRect(i));
            EXPECT_TRUE(row->rect().contains(row->chipRect(i)));
            const QFont font = PlaybackOptionRow::chipFont(label, area, i == model.selected);
            EXPECT_GE(font.pixelSize(), 10) << "shrunk past reading";
            const QFontMetrics fm(font);
            for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(word), area.width()) << word.toStdString() << " is cut";
            EXPECT_LE(fm.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, label).height(), area.height());
        }
    }
    // A speed too wide for its chip shrinks rather than breaking in two ("1.25" over "x").
    const QString speed = QStringLiteral("1.25x");
    const QRect tight(0, 0, QFontMetrics(uiFont(13)).horizontalAdvance(speed) - 4, 36);
    const QFont shrunk = PlaybackOptionRow::chipFont(speed, tight, false);
    EXPECT_LE(QFontMetrics(shrunk).horizontalAdvance(speed), tight.width());
}
}  // namespace
