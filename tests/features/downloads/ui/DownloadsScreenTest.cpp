/*
 * Tests the downloads screen from single tile looks up to lists of thousands of tasks. Tests on
 * the fake fixture play the worker's part themselves and so choose each status and byte count,
 * while the live ones run worker threads against a local HTTP service. In both, a change goes from
 * worker to manager to controller to tile, partly through the event loop, which is why many checks
 * poll with waitUntil. ScreenHost supplies the window and must be gone before the manager is. The
 * long-list tests restore a stored history and check that tiles are made in slices as the list
 * scrolls.
 */
#include "features/downloads/ui/DownloadsScreen.h"
#include "core/Preferences.h"
#include "FakeFiles.h"
#include "FakeService.h"
#include "features/downloads/manager/DownloadManagerTestFixture.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/ui/DownloadsController.h"
#include "features/downloads/ui/DownloadTile.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace downloads;

using S = DownloadStatus;

namespace {

// A window holding the screen, as the shell's tab would.
struct ScreenHost {
    explicit ScreenHost(DownloadManagerService* manager) {
        // Set before the screen is made, so the screen finds this controller from its first moment
        // on.
        TrackedScreenState::setNavControllerOverride(&nav);
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(900, 1100);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        screen = createTrackedScreen<DownloadsScreen>(DownloadsController::Dependencies{manager});
        l->addWidget(screen);
        window.show();
        // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(waitForShownWindow(&window));
    }
    ~ScreenHost() {
        // Deleted by hand while the override and nav still stand. Deleting a child also takes it
        // out of its parent, so the window does not delete it a second time.
        delete screen;
        TrackedScreenState::setNavControllerOverride(nullptr);
    }
    // Searches the visible tiles afresh at each call and gives null when the task has none. Tests
    // that poll for a new task therefore check for null before they read the tile.
    DownloadTile* tile(const QString& id) const {
        for (DownloadTile* t : screen->visibleTiles())
            if (t->taskId() == id) return t;
        return nullptr;
    }
    QString snack() { return SnackbarHost::of(&window)->currentText(); }

    // Declared before window, so it is destroyed after it.
    NavController nav;
    QWidget window;
    DownloadsScreen* screen = nullptr;
};

void click(QAbstractButton* b) {
    // A failed ASSERT leaves only this helper. The calling test records the failure and goes on
    // with its next line.
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

// The tiles shown are the manager's tasks in its order, each with its status, laid
// one under the next down the list with nothing between them or over them.
void expectTilesInOrder(const DownloadsScreen* screen, const DownloadManagerService& manager) {
    const QList<DownloadTile*> tiles = screen->visibleTiles();
    // The manager may hold more tasks than the page has made tiles for: with 10000 tasks and 40
    // tiles made, 40 are expected.
    ASSERT_EQ(tiles.size(), std::min(manager.taskCount(), screen->tileCount()));
    QWidget* content = screen->scrollArea()->widget();
    // Below zero means that no tile has been measured yet, so the first tile's top is not compared
    // with anything.
    int bottom = -1;
    for (int i = 0; i < tiles.size(); ++i) {
        ASSERT_EQ(tiles[i]->taskId(), manager.taskAt(i).id) << i;
        ASSERT_EQ(tiles[i]->status(), manager.taskAt(i).status) << i;
        ASSERT_TRUE(tiles[i]->isVisibleTo(content)) << i;
        const QRect r(tiles[i]->mapTo(content, QPoint(0, 0)), tiles[i]->size());
        // A tile's height depends on its width, since texts may wrap. A tile squeezed or stretched
        // by a half-done layout fails here.
        ASSERT_EQ(r.height(), tiles[i]->heightForWidth(r.width())) << i;
        if (bottom >= 0) {
            ASSERT_EQ(r.top(), bottom) << i;
        }
        // QRect::bottom() is the last row inside the rectangle. A tile with top 0 and height 90
        // has bottom 89, and the next one must start at 90.
        bottom = r.bottom() + 1;
    }
}

// Page Down, within the same turn of the loop, until the end of what was made is
// within two screens (where the page asks for more tiles on the next turn).
bool pageDownUntilTheEndIsNear(QScrollArea* scroll) {
    QScrollBar* bar = scroll->verticalScrollBar();
    scroll->setFocus();
    // The event loop is not run between presses, so work that scrolling posts is still waiting
    // when this returns. The limit of 40 turns a list that never nears its end into a false result
    // instead of an endless loop.
    for (int press = 0; press < 40; ++press) {
        if (bar->maximum() - bar->value() <= 2 * scroll->viewport()->height()) return true;
        QTest::keyClick(scroll, Qt::Key_PageDown);
    }
    return false;
}

// Tasks as a long history restored at start-up holds them, newest first: all
// paused but those at the given places, which are completed.
std::vector<DownloadTask> storedHistory(int count, const QString& folder, std::initializer_list<int> completed = {}) {
    std::vector<DownloadTask> stored;
    stored.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        DownloadTask t;
        t.id = QStringLiteral("%1_1").arg(i);
        t.title = QStringLiteral("فیلم شماره %1").arg(i);
        t.url = QStringLiteral("http://127.0.0.1:1/f%1.mkv").arg(i);
        t.savePath = folder + QStringLiteral("/f%1.mkv").arg(i);
        // The places are indexes into the list, from 0. With {1, 3, 40} the second, fourth and
        // forty-first tasks are completed.
        t.status = std::find(completed.begin(), completed.end(), i) != completed.end() ? S::completed : S::paused;
        t.totalBytes = 1000;
        // A paused task stands at 400 of 1000 bytes, a completed one at its full size.
        t.receivedBytes = t.status == S::completed ? 1000 : 400;
        stored.push_back(t);
    }
    return stored;
}
}  // namespace

TEST(DownloadTileLook, StatusIconsColoursAndButtons) {
    struct Case {
        S s;
        DownloadIcon icon;
        QRgb colour;
        bool buttons;
        DownloadIcon toggle;
    } cases[] = {
        {S::queued, DownloadIcon::schedule, 0x8AFFFFFF, true, DownloadIcon::pause},
        {S::connecting, DownloadIcon::wifiTethering, 0xFFD32F2F, true, DownloadIcon::pause},
        {S::downloading, DownloadIcon::downloading, 0xFFD32F2F, true, DownloadIcon::pause},
        {S::paused, DownloadIcon::pauseCircle, 0xFFFF9800, true, DownloadIcon::play},
        {S::failed, DownloadIcon::error, 0xFFFF5252, true, DownloadIcon::refresh},
        {S::completed, DownloadIcon::checkCircle, 0xFF4CAF50, false, DownloadIcon::pause},
        {S::cancelled, DownloadIcon::cancel, 0xFF9E9E9E, false, DownloadIcon::pause},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(downloadStatusIcon(c.s), c.icon) << int(c.s);
        // QRgb is laid out as alpha, red, green, blue, so the comparison covers opacity too: the
        // queued colour is white with alpha 0x8A, not solid white.
        EXPECT_EQ(downloadStatusColor(c.s).rgba(), c.colour) << int(c.s);
        EXPECT_EQ(downloadTileActions(c.s).visible, c.buttons) << int(c.s);
        // Without buttons there is no toggle to look at, so the icon given in the completed and
        // cancelled rows is only a filler.
        if (c.buttons) {
            EXPECT_EQ(downloadTileActions(c.s).toggleIcon, c.toggle) << int(c.s);
        }
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DownloadsScreenFakeTest : public DownloadManagerFixture {};

TEST_F(DownloadsScreenFakeTest, EmptyListAndClearHistorySnack) {
    ScreenHost host(manager.get());
    EXPECT_TRUE(host.screen->emptyLabel()->isVisible());
    EXPECT_EQ(host.screen->emptyLabel()->text(), QStringLiteral("لیست دانلودهای داخلی خالی است."));
    EXPECT_EQ(host.screen->pageDescriptor().key, "downloads");
    // A missing tab index becomes 0 here and so fails against 1.
    EXPECT_EQ(host.screen->pageDescriptor().tabIndex.value_or(0), 1);
    // With no tasks the button answers with a snack only. The check for a null top entry below
    // shows that no dialog was opened.
    click(host.screen->clearHistoryButton());
    ASSERT_TRUE(waitUntil([&] { return !host.snack().isEmpty(); }));
    EXPECT_EQ(host.snack(), QStringLiteral("لیست دانلودها خالی است."));
    EXPECT_EQ(OverlayLayer::of(&host.window)->topEntry(), nullptr);
    host.screen->grab().save(testPicturePath("downloads_tab_empty.png"));
}

TEST_F(DownloadsScreenFakeTest, EveryStatusInOnePictureAndTilesUpdateInPlace) {
    // The first argument limits how many downloads run at once. Six tasks are added next and each
    // needs a worker, so the limit has to be at least 6.
    manager->applyDownloadSettings(10, 4, 0);
    const QString done = add("Completed film 1080p with a rather long title that needs two lines to show");
    const QString cancelled = add("Cancelled film");
    const QString failed = add("Failed film");
    const QString paused = add("Paused film");
    const QString downloading = add("Downloading film");
    const QString connecting = add("Connecting film");
    connectedWorker(done)->done(734003200, 734003200);
    FakeWorker* wx = connectedWorker(cancelled);
    wx->progress(1000, 4000);
    // The manager asks the worker to stop and the worker answers through paused(). The test gives
    // that answer itself, with true after a cancel and false after a pause.
    manager->cancelDownload(cancelled);
    wx->paused(0, true);
    connectedWorker(failed)->failed(QStringLiteral("فایل روی سرور یافت نشد"));
    FakeWorker* wp = connectedWorker(paused);
    wp->started(0, 500 * 1048576LL);
    wp->progress(123 * 1048576LL, 500 * 1048576LL);
    // The report has to reach the task before the pause, so that there are received bytes to show
    // on the paused tile.
    ASSERT_TRUE(waitUntil([&] { return task(paused).receivedBytes > 0; }));
    manager->pauseDownload(paused);
    wp->paused(123 * 1048576LL, false);
    FakeWorker* wd = connectedWorker(downloading);
    wd->started(0, 1400 * 1048576LL);
    // No started or progress report follows for this worker, so its task stays at connecting.
    workerOf(connecting);
    ASSERT_TRUE(waitStatus(downloading, S::downloading));
    // The speed is sampled once half a second has passed since the start: report until it has been.
    ASSERT_TRUE(waitUntil(
        [&] {
            wd->progress(300 * 1048576LL, 1400 * 1048576LL);
            return task(downloading).speed > 0;
        },
        10000));
    // The downloading and the connecting task now fill both places, so the task added next has to
    // wait in the queue.
    manager->applyDownloadSettings(2, 4, 0);
    const QString queued = add("Queued film");
    ASSERT_EQ(status(queued), S::queued);

    // The screen is made after all seven tasks exist, so its tiles come from the manager's present
    // state and not from change signals.
    ScreenHost host(manager.get());
    ASSERT_EQ(host.screen->visibleTiles().size(), 7);
    EXPECT_FALSE(host.screen->emptyLabel()->isVisible());
    EXPECT_EQ(host.screen->visibleTiles().front()->taskId(), queued);  // newest first
    const std::pair<QString, S> expected[] = {
        {queued, S::queued}, {connecting, S::connecting}, {downloading, S::downloading}, {paused, S::paused},
        {failed, S::failed}, {cancelled, S::cancelled},   {done, S::completed}};
    for (const auto& [id, s] : expected) {
        DownloadTile* t = host.tile(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->status(), s);
        const bool buttons = s != S::completed && s != S::cancelled;
        EXPECT_EQ(t->toggleButton()->isVisible(), buttons) << id.toStdString();
        EXPECT_EQ(t->cancelButton()->isVisible(), buttons) << id.toStdString();
    }
    EXPECT_EQ(host.tile(failed)->statusLine(), QStringLiteral("فایل روی سرور یافت نشد"));
    EXPECT_TRUE(host.tile(downloading)->statusLine().contains("/s"));
    EXPECT_TRUE(host.tile(downloading)->sizeLine().contains(QStringLiteral("باقیمانده")));
    EXPECT_DOUBLE_EQ(host.tile(done)->progressFraction(), 1.0);
    EXPECT_TRUE(host.tile(connecting)->isIndeterminate());
    host.window.resize(900, 1100);
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    host.window.grab().save(testPicturePath("downloads_tab_statuses.png"));

    // A progress tick updates the same tile objects.
    const QList<DownloadTile*> before = host.screen->visibleTiles();
    const double fraction = host.tile(downloading)->progressFraction();
    wd->progress(700 * 1048576LL, 1400 * 1048576LL);
    // Polls for any growth first; the exact value is checked after the wait.
    ASSERT_TRUE(waitUntil([&] { return host.tile(downloading)->progressFraction() > fraction; }, 5000));
    // Compares pointers, so a list rebuilt with equal-looking new tiles would fail.
    EXPECT_EQ(host.screen->visibleTiles(), before);
    // 700 of 1400 MiB is 0.5, up from 300 of 1400, about 0.21.
    EXPECT_DOUBLE_EQ(host.tile(downloading)->progressFraction(), 0.5);

    // Disposal stops listening to the manager.
    DownloadsController* controller = host.screen->controller();
    // The list holds a completed task, so clearing the history does change the manager. A
    // controller still listening would have something to report.
    QSignalSpy spy(controller, &DownloadsController::changed);
    controller->dispose();
    manager->clearDownloadHistory();
    EXPECT_EQ(spy.count(), 0);
}

// The keyboard alone reaches a tile's buttons with Tab and presses them with Space.
TEST_F(DownloadsScreenFakeTest, TabReachesATilesButtonsAndSpacePressesThem) {
    // With one download at a time, the older task runs and the newer one waits. The newest comes
    // first in the list, so Tab has to pass the newer tile to get to the older one.
    manager->applyDownloadSettings(1, 4, 0);
    const QString older = add("Older film");
    const QString newer = add("Newer film");
    FakeWorker* w = connectedWorker(older);
    ASSERT_NE(w, nullptr);
    w->started(0, 4000);
    ASSERT_TRUE(waitStatus(older, S::downloading));
    ScreenHost host(manager.get());
    ASSERT_TRUE(waitUntil([&] { return host.tile(older) && host.tile(older)->status() == S::downloading; }));
    ASSERT_TRUE(waitForSettledWindow(&host.window));

    QAbstractButton* toggle = host.tile(older)->toggleButton();
    host.screen->resumeAllButton()->setFocus(Qt::TabFocusReason);
    // Each press goes to whichever widget has the focus at that moment. After 12 presses the loop
    // gives up and the assertion below reports where the focus ended.
    for (int press = 0; press < 12 && QApplication::focusWidget() != toggle; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), toggle);
    QTest::keyClick(toggle, Qt::Key_Space);
    // The status changes within the key press, before the worker has answered.
    EXPECT_EQ(status(older), S::paused);
    w->paused(0, false);  // the worker stops as asked

    QTest::keyClick(toggle, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), host.tile(older)->cancelButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(waitStatus(older, S::cancelled));
    // The keys must have acted on the focused tile alone.
    EXPECT_NE(status(newer), S::cancelled);
}

// The tab with real workers on the local service.
class DownloadsScreenLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The worker timings are shared by the whole process, so the old values are kept here and
        // put back in TearDown.
        saved_ = downloadWorkerTimings();
        DownloadWorkerTimings t = saved_;
        t.progressIntervalMs = 40;
        t.watchdogIntervalMs = 100;
        t.stallTimeoutMs = 3000;
        t.segmentRetryDelayMs = 40;
        setDownloadWorkerTimings(t);
        // Checked before the manager is made, because the URLs the tests add are built from the
        // running service's address. A fatal failure in SetUp also keeps the test body from
        // running.
        ASSERT_GT(fs.start(), 0);
        // Made after the timings are set, so that its workers start with the short intervals.
        manager = std::make_unique<DownloadManagerService>(makeThreadWorkerFactory(), DownloadManagerTimings{60, 100});
        manager->applyDownloadSettings(3, 1, 0);
    }
    void TearDown() override {
        // The order matters: the manager goes first so that it starts no more workers, then the
        // finished threads are joined, then their idle connections are closed. The timings are
        // restored last, once the workers have had their time to end.
        manager.reset();
        joinFinishedDownloadWorkers(5000);
        closeIdleDownloadConnections();  // the service stops without waiting for them
        setDownloadWorkerTimings(saved_);
    }
    // The query part of the path tells the service how to behave, for example status=404 for a
    // missing file or throttle for a slow one.
    QString url(const QString& rest) const { return QString::fromStdString(fs.baseUrl()) + "/files/" + rest; }
    QString addTask(const QString& rest, const QString& title) {
        EXPECT_TRUE(manager->addDownloadTask(url(rest), title, "720p", dir.path()));
        // The manager puts the newest task first, so the one just added is at place 0.
        return manager->taskAt(0).id;
    }
    // The id must name a task the manager still has, because the lookup's result is dereferenced
    // directly.
    S status(const QString& id) const { return manager->findDownloadTask(id)->status; }

    ScopedPreferences prefs;
    QTemporaryDir dir;
    FakeService fs;
    std::unique_ptr<DownloadManagerService> manager;
    DownloadWorkerTimings saved_;
};

TEST_F(DownloadsScreenLiveTest, TileActionsDriveRealDownloads) {
    // Made while the manager is empty, so the tiles here have to appear through change signals. As
    // a local it is also destroyed before TearDown resets the manager.
    ScreenHost host(manager.get());
    // Throttled so that the download is still under way when the test pauses, resumes and cancels
    // it.
    const QString slow = addTask("slow.mkv?size=3000000&throttle=300000", "slow");
    const QString gone = addTask("gone.mkv?status=404", "gone");
    ASSERT_TRUE(waitUntil([&] { return host.tile(slow) != nullptr; }));

    // Progress and speed reach the tile through the ticker.
    ASSERT_TRUE(waitUntil([&] { return host.tile(slow)->statusLine().contains("/s"); }, 10000));
    EXPECT_GT(host.tile(slow)->progressFraction(), 0.0);
    EXPECT_FALSE(host.tile(slow)->sizeLine().isEmpty());

    // The 404 fails for good; its toggle retries it.
    ASSERT_TRUE(waitUntil([&] { return host.tile(gone)->status() == S::failed; }, 10000));
    EXPECT_EQ(host.tile(gone)->statusLine(), QStringLiteral("فایل روی سرور یافت نشد"));
    click(host.tile(gone)->toggleButton());
    // Only leaving the failed state is checked, since the retry moves on by itself and fails again
    // a little later.
    EXPECT_NE(status(gone), S::failed);
    ASSERT_TRUE(waitUntil([&] { return host.tile(gone)->status() == S::failed; }, 10000));

    // Pause and resume from the tile.
    click(host.tile(slow)->toggleButton());
    EXPECT_EQ(host.tile(slow)->status(), S::paused);
    // The tile shows paused at once, but the worker ends later. The received bytes are read, and
    // the resume is clicked, only after it has gone.
    ASSERT_TRUE(waitUntil([&] { return !manager->activeWorkerIds().contains(slow); }, 10000));
    const qint64 kept = manager->findDownloadTask(slow)->receivedBytes;
    EXPECT_GT(kept, 0);
    click(host.tile(slow)->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return host.tile(slow)->status() == S::downloading; }, 10000));

    // Cancel from the tile: the files go.
    const QString path = manager->findDownloadTask(slow)->savePath;
    click(host.tile(slow)->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return host.tile(slow)->status() == S::cancelled; }, 10000));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(host.tile(slow)->toggleButton()->isVisible());

    // A small file completes.
    const QString small = addTask("small.mp4?size=200000", "small");
    // The tile may not exist at the first polls, so it is checked for null before its status is
    // read.
    ASSERT_TRUE(waitUntil([&] { return host.tile(small) && host.tile(small)->status() == S::completed; }, 10000));
    host.window.grab().save(testPicturePath("downloads_tab_live.png"));

    // Clear history through the dialog.
    click(host.screen->clearHistoryButton());
    OverlayLayer* layer = OverlayLayer::of(&host.window);
    ASSERT_TRUE(waitUntil([&] { return layer->topEntry() != nullptr; }));
    auto* confirm = layer->topEntry()->findChild<QPushButton*>("clear-history-confirm");
    ASSERT_NE(confirm, nullptr);
    // The files stay on this computer (the dialog speaks of no phone).
    bool speaksOfComputer = false;
    for (auto* l : layer->topEntry()->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains(QStringLiteral("گوشی")));
        // Gathered over all labels, as the sentence needs to be in just one of them.
        speaksOfComputer |= l->text().contains(QStringLiteral("از این رایانه پاک نمی‌شوند"));
    }
    EXPECT_TRUE(speaksOfComputer);
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    host.window.grab().save(testPicturePath("downloads_clear_dialog.png"));
    click(confirm);
    ASSERT_TRUE(waitUntil([&] { return host.snack() == QStringLiteral("تاریخچه پاکسازی شد."); }));
    // The failed, the cancelled and the completed task all count as history, so none of the three
    // is left.
    EXPECT_EQ(manager->taskCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return host.screen->emptyLabel()->isVisible(); }));
    EXPECT_TRUE(host.screen->visibleTiles().isEmpty());
}

TEST_F(DownloadsScreenLiveTest, PauseAllAndResumeAllFromTheToolbar) {
    ScreenHost host(manager.get());
    // Both files are large and throttled, so neither can finish before it is paused. The limit of
    // 3 set in SetUp lets them run side by side.
    const QString a = addTask("a.mkv?size=4000000&throttle=200000", "a");
    const QString b = addTask("b.mkv?size=4000000&throttle=200000", "b");
    ASSERT_TRUE(waitUntil([&] { return status(a) == S::downloading && status(b) == S::downloading; }, 10000));
    click(host.screen->pauseAllButton());
    // Read straight after the click: the tasks are marked as paused in the same call, while their
    // workers may still be stopping.
    EXPECT_EQ(status(a), S::paused);
    EXPECT_EQ(status(b), S::paused);
    // The resume waits for the old workers to end, so that it starts from a manager with no active
    // ones.
    ASSERT_TRUE(waitUntil([&] { return manager->activeWorkerIds().isEmpty(); }, 10000));
    click(host.screen->resumeAllButton());
    ASSERT_TRUE(waitUntil([&] { return status(a) == S::downloading && status(b) == S::downloading; }, 10000));
    // Ends both long downloads here, so that TearDown does not have to stop them halfway.
    manager->cancelDownload(a);
    manager->cancelDownload(b);
    ASSERT_TRUE(waitUntil([&] { return status(a) == S::cancelled && status(b) == S::cancelled; }, 10000));
}

// A registry of ten thousand tasks: the page makes the tiles of its first
// screens only, and more as the list scrolls towards them.
TEST_F(DownloadsScreenFakeTest, ALargeRegistryMakesOnlyTheTilesScrolledTowards) {
    ScopedPreferences prefs;
    constexpr int kTasks = 10000;
    // The stored list has to be written before the manager starts, since starting is what reads
    // it.
    ASSERT_TRUE(Preferences::instance().setString(kDownloadRegistryKey,
                                                  DownloadRegistry::encodeTasks(storedHistory(kTasks, folder()))));
    manager->setRestoreInBackground(false);
    ASSERT_TRUE(waitForFuture(manager->startDownloadManager(), 30000));
    ASSERT_EQ(manager->taskCount(), kTasks);

    ScreenHost host(manager.get());
    QScrollArea* scroll = host.screen->scrollArea();
    QScrollBar* bar = scroll->verticalScrollBar();
    // The first screens are filled and the end of what was made lies beyond them.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() - bar->value() > 2 * scroll->viewport()->height(); }, 10000));
    const int first = host.screen->tileCount();
    // The page may need more than its first batch to fill the space up to two screens below the
    // view, so the count has a lower and an upper bound and no exact value.
    EXPECT_GE(first, DownloadsScreen::kFirstTiles);
    EXPECT_LE(first, 4 * DownloadsScreen::kFirstTiles);
    ASSERT_FALSE(host.screen->visibleTiles().isEmpty());
    EXPECT_EQ(host.screen->visibleTiles().first()->taskId(), manager->taskAt(0).id);
    // Mapped to the viewport and not to the list's content, so the check says that the first tile
    // is in sight and not merely made.
    const QRect firstTile(host.screen->visibleTiles().first()->mapTo(scroll->viewport(), QPoint(0, 0)),
                          host.screen->visibleTiles().first()->size());
    EXPECT_TRUE(scroll->viewport()->rect().intersects(firstTile));

    // Page Down scrolls towards the end: the next tiles are made, and only those.
    scroll->setFocus();
    for (int round = 0; round < 3; ++round) {
        const int before = host.screen->tileCount();
        // Stops at the first press that brings new tiles, so each round measures one growth. If 40
        // presses bring none, the assertion after the loop fails.
        for (int press = 0; press < 40 && host.screen->tileCount() == before; ++press) {
            QTest::keyClick(scroll, Qt::Key_PageDown);
            ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // the tiles a press asks for are made and laid out
        }
        ASSERT_GT(host.screen->tileCount(), before) << round;
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    }
    // Three rounds with at most four batches each allow 12 batches on top of the first tiles, far
    // fewer than the 10000 tasks.
    EXPECT_LE(host.screen->tileCount(), first + 3 * 4 * DownloadsScreen::kMoreTiles);
    // Once the slices asked for have run, every tile made lies in the list in order.
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    expectTilesInOrder(host.screen, *manager);
    host.window.grab().save(testPicturePath("downloads_tab_long_list.png"));
}

// The page made while it is out of sight (as the shell hides a tab the user left)
// makes no more tiles; shown again, it goes on making them.
TEST_F(DownloadsScreenFakeTest, APageLeftWhileItsTilesAreMadeStopsMakingThem) {
    ScopedPreferences prefs;
    ASSERT_TRUE(Preferences::instance().setString(kDownloadRegistryKey,
                                                  DownloadRegistry::encodeTasks(storedHistory(3000, folder()))));
    manager->setRestoreInBackground(false);
    ASSERT_TRUE(waitForFuture(manager->startDownloadManager(), 30000));
    ScreenHost host(manager.get());
    QScrollArea* scroll = host.screen->scrollArea();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() - bar->value() > 2 * scroll->viewport()->height(); }, 10000));
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    const int first = host.screen->tileCount();

    // The next tiles are due on the next turn, but the page goes first.
    ASSERT_TRUE(pageDownUntilTheEndIsNear(scroll));
    // The loop has not turned since the last Page Down, so the request for more tiles is still
    // pending when the page is hidden.
    host.screen->hide();
    ASSERT_TRUE(runUntilPostedWorkIsDelivered(6));
    // The turns in which the tiles were due have passed, and the count must be exactly what it
    // was.
    EXPECT_EQ(host.screen->tileCount(), first);

    host.screen->show();
    ASSERT_TRUE(waitUntil([&] { return host.screen->tileCount() > first; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() - bar->value() > 2 * scroll->viewport()->height(); }, 10000));
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    expectTilesInOrder(host.screen, *manager);
}

// Tasks added, removed and moving on while the tiles are being made show as the
// manager has them once the slices have run.
TEST_F(DownloadsScreenFakeTest, ChangesWhileTheTilesAreMadeShowRight) {
    ScopedPreferences prefs;
    // Three tasks are stored as completed, at the top and further down, so clearing the history
    // takes tiles out from different places in the list.
    ASSERT_TRUE(Preferences::instance().setString(
        kDownloadRegistryKey, DownloadRegistry::encodeTasks(storedHistory(3000, folder(), {1, 3, 40}))));
    manager->setRestoreInBackground(false);
    ASSERT_TRUE(waitForFuture(manager->startDownloadManager(), 30000));
    // The restored tasks are paused or completed, so the single place is free for the task added
    // below.
    manager->applyDownloadSettings(1, 4, 0);
    ScreenHost host(manager.get());
    QScrollArea* scroll = host.screen->scrollArea();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() - bar->value() > 2 * scroll->viewport()->height(); }, 10000));
    const int first = host.screen->tileCount();

    ASSERT_TRUE(pageDownUntilTheEndIsNear(scroll));  // the next tiles are due on the next turn
    const QString added = add("Added while the list grows");
    manager->clearDownloadHistory();  // the three completed tasks go
    // 3000 restored, one added and three cleared leave 2998.
    ASSERT_EQ(manager->taskCount(), 3000 + 1 - 3);
    FakeWorker* worker = connectedWorker(added);
    ASSERT_NE(worker, nullptr);
    worker->started(0, 4000);
    worker->progress(1000, 4000);

    ASSERT_TRUE(waitUntil([&] { return host.screen->tileCount() > first; }, 10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<DownloadTile*> tiles = host.screen->visibleTiles();
            // 1000 of 4000 bytes is 0.25, which a double holds exactly, so comparing with == works
            // here.
            return !tiles.isEmpty() && tiles.first()->taskId() == added && tiles.first()->progressFraction() == 0.25;
        },
        10000));
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() - bar->value() > 2 * scroll->viewport()->height(); }, 10000));
    ASSERT_TRUE(waitForSettledWindow(&host.window));
    expectTilesInOrder(host.screen, *manager);
    // Tiles of the cleared tasks must be gone, not just moved.
    for (const DownloadTile* t : host.screen->visibleTiles()) ASSERT_NE(t->status(), S::completed);
}
