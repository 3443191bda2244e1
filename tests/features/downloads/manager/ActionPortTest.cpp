/*
 * Drives download actions into the manager by the routes they can take: a message to a named port,
 * the background entry function, and a stored list replayed when the app becomes active. While the
 * port's name is registered, a press travels through it; once the name is removed, presses are
 * appended to the preferences and wait for a drain. Port messages act with a delay, so tests wait
 * for their effect, and to show that a message did nothing they send a later resume as a marker.
 * Message parsing, the background service's events and the takeover between two inboxes are tested
 * without a manager.
 */
#include "DownloadManagerTestFixture.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadActionInbox.h"
#include "features/downloads/manager/DownloadActionPort.h"
#include "features/downloads/manager/DownloadBackgroundService.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/ports/PortRegistry.h"

#include <QThread>

using namespace downloads;

using S = DownloadStatus;

namespace {
QString portName() { return QString::fromLatin1(kDownloadActionPortName); }
QString pendingKey() { return QString::fromLatin1(kPendingDownloadActionsKey); }
// The marker text tells a missing key from a stored empty list or empty string.
QString pending() { return Preferences::instance().getString(pendingKey()).value_or("<absent>"); }

bool sendToPort(const QVariant& message) {
    // False when the name is unregistered or the port refuses. True means accepted, not acted
    // upon, so callers wait for the effect.
    auto port = PortRegistry::lookupPortByName(portName());
    return port && port->send(message);
}
}  // namespace

class ActionPortTest : public DownloadManagerFixture {
protected:
    void SetUp() override {
        DownloadManagerFixture::SetUp();
        // The start registers the named port, so it must precede every send in these tests.
        manager->startDownloadManager();
        manager->applyDownloadSettings(5, 4, 0);
    }
    // Three tasks with workers: two running, one paused.
    void makeThree() {
        a = add("a");
        b = add("b");
        c = add("c");
        connectedWorker(a);
        connectedWorker(b);
        connectedWorker(c);
        // A paused c gives a later resume something visible to change, while a and b stay at
        // connecting.
        manager->pauseDownload(c);
    }
    QString a, b, c;
};

TEST_F(ActionPortTest, StartUpRegistersTheNamedPort) {
    EXPECT_TRUE(PortRegistry::lookupPortByName(portName()).has_value());
    // A second start in the process replaces the stale registration.
    makeManager();
    // The task x is added after this second start, so pausing it shows that the name leads to a
    // port still being served.
    manager->startDownloadManager();
    const QString id = add("x");
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::pause, id)));
    ASSERT_TRUE(waitStatus(id, S::paused));
}

TEST_F(ActionPortTest, PauseWithoutATaskIdPausesEveryActiveTask) {
    // An invalid variant and an empty string both count as "no task id".
    for (const QVariant& taskId : {QVariant(), QVariant(QString())}) {
        makeThree();
        QVariantMap m{{"actionId", "download_pause_action"}, {"taskId", taskId}};
        ASSERT_TRUE(sendToPort(m));
        // c was paused from the start, so only a and b have to change.
        ASSERT_TRUE(waitUntil([&] { return status(a) == S::paused && status(b) == S::paused; }));
        // Confirm the pauses so the next round starts clean.
        for (const QString& id : {a, b, c}) factory->forTask(id)->paused(0, false);
        // A paused status alone does not mean the worker is gone, so cancelling and clearing wait
        // until none is active.
        ASSERT_TRUE(waitUntil([&] { return manager->activeWorkerIds().isEmpty(); }));
        manager->cancelDownload(a);
        manager->cancelDownload(b);
        manager->cancelDownload(c);
        manager->clearDownloadHistory();
    }
}

TEST_F(ActionPortTest, ActionsWithATaskIdActOnThatTaskOnly) {
    makeThree();
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::pause, a)));
    ASSERT_TRUE(waitStatus(a, S::paused));
    // Read after a's pause was seen, so the message has been handled by now.
    EXPECT_EQ(status(b), S::connecting);

    // Retry resumes a failed task like resume does.
    connectedWorker(b);
    factory->forTask(b)->failed(QStringLiteral("فایل روی سرور یافت نشد"));
    ASSERT_TRUE(waitStatus(b, S::failed));
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::retry, b)));
    // The count includes the first worker from makeThree: 1 before the retry, 2 after it.
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(b) == 2; }));

    // Cancel works in any status, a completed task included: its file goes.
    FakeWorker* wb = connectedWorker(b, 2);
    wb->done(3, 3);
    ASSERT_TRUE(waitStatus(b, S::completed));
    // Created only once b is completed, so finding none later is the cancel's doing.
    const QStringList files = makeFilesFor(b);
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::cancel, b)));
    ASSERT_TRUE(waitStatus(b, S::cancelled));
    // Checked without waiting: the files must be gone by the time the cancelled status shows.
    EXPECT_EQ(existing(files), 0);
}

TEST_F(ActionPortTest, MessagesWithoutAnActionAreIgnored) {
    makeThree();
    // An empty action id, a payload that is no map and an unknown action with a real task: the
    // port accepts all three, and the receiving side drops them.
    ASSERT_TRUE(sendToPort(QVariantMap{{"actionId", ""}, {"taskId", QVariant()}}));
    ASSERT_TRUE(sendToPort(QStringLiteral("download_pause_action")));
    ASSERT_TRUE(sendToPort(QVariantMap{{"actionId", "download_explode_action"}, {"taskId", a}}));
    // A resume sent after them has acted: the port has delivered them.
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::resume, c)));
    ASSERT_TRUE(waitUntil([&] { return status(c) != S::paused; }));
    // Had the empty or unknown action been taken for a pause, a would no longer be connecting.
    EXPECT_EQ(status(a), S::connecting);
    EXPECT_EQ(status(b), S::connecting);
}

TEST_F(ActionPortTest, AnUnknownTaskIdReloadsTheRegistryAndThenActs) {
    DownloadTask stored;
    stored.id = "42_0";
    stored.title = "stored";
    stored.savePath = folder() + "/stored.mkv";
    stored.status = S::paused;
    // Written straight to the store while the manager runs, so the manager can learn of 42_0 only
    // by reading the registry again.
    Preferences::instance().setString(kDownloadRegistryKey, DownloadRegistry::encodeTasks({stored}));
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::resume, QString("42_0"))));
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount("42_0") == 1; }));
    // Still unknown after the reload: nothing happens.
    manager->handleDownloadNotificationAction(downloadactions::cancel, QString("nope"));
    // The one task is 42_0. The call above bypasses the port, so its outcome can be checked at
    // once.
    EXPECT_EQ(manager->taskCount(), 1);
}

TEST_F(ActionPortTest, TheBackgroundEntryForwardsThroughThePort) {
    const QString id = add("bg");
    workerOf(id);
    onDownloadNotificationBackgroundAction({QString(downloadactions::pause), id});
    ASSERT_TRUE(waitStatus(id, S::paused));
    // A press that the port took must not be stored as well, or the next drain would run it twice.
    EXPECT_EQ(pending(), "<absent>");
    // No action id: nothing is sent or stored.
    onDownloadNotificationBackgroundAction({std::nullopt, id});
    onDownloadNotificationBackgroundAction({QString(), id});
    // A resume pressed after them has acted: they went through the port before it.
    onDownloadNotificationBackgroundAction({QString(downloadactions::resume), id});
    ASSERT_TRUE(waitUntil([&] { return status(id) != S::paused; }));
    EXPECT_EQ(pending(), "<absent>");
}

TEST_F(ActionPortTest, UndeliverablePressesWaitInOrderAndReplayOnResume) {
    const QString x = add("x");
    const QString y = add("y");
    workerOf(x);
    workerOf(y);
    // Only the name goes; the manager keeps running, but lookups fail and presses take the stored
    // route.
    PortRegistry::removePortNameMapping(portName());

    onDownloadNotificationBackgroundAction({QString(downloadactions::pause), x});
    // The facility's own thread: the store is written on the main thread.
    QThread* t = QThread::create([y] {
        onDownloadNotificationBackgroundAction({QString(downloadactions::cancel), y});
    });
    t->start();
    // Polling instead of blocking in wait() leaves the main thread free to do the store write.
    ASSERT_TRUE(waitUntil([&] { return t->isFinished(); }));
    delete t;
    // The thread may end before its press is written, hence a second wait.
    ASSERT_TRUE(waitUntil([&] { return pending().contains(y); }));
    // Oldest press first: x's pause was stored before y's cancel, and the second press was
    // appended without losing the first.
    EXPECT_EQ(pending(),
              QString(R"([{"actionId":"download_pause_action","taskId":"%1"},)"
                      R"({"actionId":"download_cancel_action","taskId":"%2"}])")
                  .arg(x, y));
    // Storing a press does not apply it; x changes only at the replay.
    EXPECT_EQ(status(x), S::connecting);

    manager->onAppLifecycleChanged(Qt::ApplicationActive);
    // No wait here: x's pause has been applied by the time the lifecycle call returns.
    EXPECT_EQ(status(x), S::paused);
    ASSERT_TRUE(waitUntil([&] { return factory->forTask(y)->message.contains("commandPort"); }));
    // The drain removes the key itself rather than leaving an empty list.
    EXPECT_EQ(pending(), "<absent>");
    // Replayed once only.
    manager->onAppLifecycleChanged(Qt::ApplicationActive);
    EXPECT_EQ(pending(), "<absent>");
}

TEST_F(ActionPortTest, AStoredTextThatIsNoListIsReplacedByTheNewPress) {
    // Valid JSON, but an object instead of an array, so there is nothing to append to.
    Preferences::instance().setString(pendingKey(), "{\"not\":\"a list\"}");
    persistPendingDownloadAction(downloadactions::pause, std::nullopt);
    // A press without a task is stored with an explicit null, not with the key left out.
    EXPECT_EQ(pending(), R"([{"actionId":"download_pause_action","taskId":null}])");

    // An unreadable list is dropped at the drain, with a log line.
    QStringList log;
    setLogSink([&](const QString& l) { log << l; });
    Preferences::instance().setString(pendingKey(), "[{broken");
    manager->drainPendingDownloadActions();
    // The sink refers to the local log, so it must be taken off before that list goes out of
    // scope.
    setLogSink({});
    // Removing the broken text keeps the next drain from failing on it again.
    EXPECT_EQ(pending(), "<absent>");
    EXPECT_TRUE(log.join("\n").contains("PENDING ACTION DRAIN FAILED: "));
}

TEST_F(ActionPortTest, AFailedPersistIsLogged) {
    QStringList log;
    setLogSink([&](const QString& l) { log << l; });
    Preferences::instance().setFailWrites(true);
    persistPendingDownloadAction(downloadactions::pause, QString("t"));
    // The preferences are a shared instance: left on, the flag would make later writes fail too.
    Preferences::instance().setFailWrites(false);
    setLogSink({});
    // The failed write reaches the caller as a log line only; the persist call itself returns
    // normally.
    EXPECT_TRUE(log.join("\n").contains("PENDING ACTION PERSIST FAILED: "));
}

TEST(DownloadActionMessages, ReadingPortMessages) {
    // Only a map with an action id is read: an invalid variant, a list holding a valid action name
    // and a map with just a task id all give nothing.
    EXPECT_FALSE(downloadActionFromMessage(QVariant()).has_value());
    EXPECT_FALSE(downloadActionFromMessage(QVariantList{"download_pause_action"}).has_value());
    EXPECT_FALSE(downloadActionFromMessage(QVariantMap{{"taskId", "a"}}).has_value());
    const auto a = downloadActionFromMessage(downloadActionMessage("download_cancel_action", QString("t1")));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->actionId, "download_cancel_action");
    EXPECT_EQ(a->taskId.value_or(""), "t1");
    const auto b = downloadActionFromMessage(downloadActionMessage("download_pause_action", std::nullopt));
    ASSERT_TRUE(b.has_value());
    // A missing task id survives the round trip as no value, not as an empty string.
    EXPECT_FALSE(b->taskId.has_value());
}

namespace {
// Keeps the registered handlers by event name so that a test can fire them directly, and records
// what they ask of the service.
class FakeBackgroundService : public BackgroundServiceInstance {
public:
    void on(const QString& event, std::function<void(const QVariantMap&)> handler) override {
        handlers[event] = handler;
    }
    void stopSelf() override { stopped = true; }
    bool hasForegroundNotification() const override { return foreground; }
    void setForegroundNotificationInfo(const QString& title, const QString& content) override {
        // Thrown before info is assigned, so a failed update leaves the previous text in place.
        if (failUpdate) throw std::runtime_error("no notification");
        info = title + "|" + content;
    }
    std::map<QString, std::function<void(const QVariantMap&)>> handlers;
    bool stopped = false;
    bool foreground = true;
    bool failUpdate = false;
    QString info;
};
}  // namespace

TEST(DownloadBackgroundServiceHandler, StopAndUpdateEvents) {
    FakeBackgroundService s;
    auto f = downloadBackgroundServiceHandler(s);
    // The future is already finished on return, so the handlers can be fired straight away.
    ASSERT_TRUE(f.isFinished());
    EXPECT_TRUE(f.result());
    // An event name that was never registered would yield an empty function here, and calling it
    // would throw std::bad_function_call.
    s.handlers["download_service_update"]({{"title", "t"}});  // content missing
    EXPECT_EQ(s.info, "");
    s.handlers["download_service_update"]({{"title", "t"}, {"content", "c"}});
    EXPECT_EQ(s.info, "t|c");
    s.failUpdate = true;
    QStringList log;
    setLogSink([&](const QString& l) { log << l; });
    s.handlers["download_service_update"]({{"title", "t2"}, {"content", "c2"}});
    setLogSink({});
    // The service's exception stays inside the handler: the call returns and only the log tells of
    // it.
    EXPECT_TRUE(log.join("\n").contains("BACKGROUND SERVICE NOTIFICATION UPDATE FAILED: "));
    s.foreground = false;
    s.failUpdate = false;
    s.handlers["download_service_update"]({{"title", "t3"}, {"content", "c3"}});
    // Still the text of the second update: the third threw before storing, and this one is skipped
    // because no foreground notification exists.
    EXPECT_EQ(s.info, "t|c");
    s.handlers["download_service_stop"]({});
    EXPECT_TRUE(s.stopped);
}

TEST(DownloadActionInboxTest, RegisteringAgainTakesTheNamedPortOver) {
    QStringList first, second;
    // Held by pointer so that it can be destroyed while the newer inbox lives. Both callbacks
    // write to the lists above, which are declared first and so outlive the inboxes.
    auto older = std::make_unique<DownloadActionInbox>(
        [&](const QString& action, const std::optional<QString>& task) { first << action + ":" + task.value_or(""); });
    older->registerDownloadActionPort();
    DownloadActionInbox newer(
        [&](const QString& action, const std::optional<QString>& task) { second << action + ":" + task.value_or(""); });
    newer.registerDownloadActionPort();

    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::pause, QStringLiteral("t1"))));
    ASSERT_TRUE(waitUntil([&] { return second.size() == 1; }));
    EXPECT_EQ(second[0], QStringLiteral("download_pause_action:t1"));
    // The older inbox going away leaves the newer one's registration in place.
    older.reset();
    // Had the older inbox removed the name when destroyed, the lookup would fail and this send
    // would return false.
    ASSERT_TRUE(sendToPort(downloadActionMessage(downloadactions::pause, std::nullopt)));
    ASSERT_TRUE(waitUntil([&] { return second.size() == 2; }));
    EXPECT_TRUE(first.isEmpty());
}
