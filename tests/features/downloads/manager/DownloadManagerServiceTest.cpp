/*
 * Drives DownloadManagerService through fake workers, so no test needs a server. The usual path is
 * to add a task, wait until the factory has spawned its worker, hand over the command port, let
 * the worker send events such as started, progress, failed, paused or done, and then read the task
 * back from the manager. Worker events and spawns arrive through the event loop, so checks that
 * depend on them first wait for a condition or drain the posted work. The Persian texts are
 * compared or classified by the manager, so changing one here can change which branch a test
 * takes.
 */
#include "DownloadManagerTestFixture.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/manager/DownloadSettings.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace downloads;

using S = DownloadStatus;

TEST(DownloadNames, SanitisingAndExtensions) {
    // The video ending goes first, whatever its case, and then each forbidden character or space
    // becomes its own underscore. The colon and the space after "Film" therefore give two, and
    // runs are not merged.
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("Film: Part 2?.MP4"), "Film__Part_2_");
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("a\\b/c*d\"e<f>g|h"), "a_b_c_d_e_f_g_h");
    // One ending is removed, not every repeated one, and ".txt" below stays because it is not
    // treated as a video ending.
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("x.mkv.mkv"), "x.mkv");
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("x.txt"), "x.txt");
    // Always one path component inside the download folder.
    // Leading dots go too: the name never hides the file.
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("../../etc/passwd"), "_.._etc_passwd");
    // The drive colon and the backslash after it each turn into an underscore, so no drive or
    // folder part is left.
    EXPECT_EQ(DownloadManagerService::sanitizeDownloadName("C:\\Windows\\x"), "C__Windows_x");

    // The extension comes from the URL's path, in lower case. A video name inside the query does
    // not count, and an ending that is not accepted, a missing one or text that is no URL falls
    // back to "mkv".
    struct Case {
        const char* url;
        const char* ext;
    } cases[] = {
        {"http://h/v/film.mp4?token=abc.mkv", "mp4"},
        {"http://h/v/FILM.WEBM", "webm"},
        {"http://h/v/film.m4v", "m4v"},
        {"http://h/v/film.zip", "mkv"},
        {"http://h/v/film?x=.mp4", "mkv"},
        {"not a url at all", "mkv"},
    };
    for (const auto& c : cases) EXPECT_EQ(DownloadManagerService::videoExtensionFromUrl(c.url), c.ext) << c.url;
}

TEST(DownloadRetryRule, WhichTextsAreRetried) {
    // The decision rests on the message text alone. The not-found phrase is also the tail of the
    // stall message in the first row, so a plain substring search would wrongly make a stall
    // permanent. Failures that another try could cure are retried, while a missing file, an
    // expired link or a failed write is not.
    struct Case {
        const char* text;
        bool retry;
    } cases[] = {
        {"پاسخی از سرور دریافت نشد", true},  // the stall: "دریافت" holds the letters of "یافت"
        {"فایل روی سرور یافت نشد", false},
        {"لینک دانلود منقضی شده است", false},
        {"نوشتن فایل ممکن نیست (فضای کافی موجود نیست؟)", false},
        {"یافت نشد", false},
        {"خطای سرور (500)", true},
        {"اتصال پیش از تکمیل فایل قطع شد", true},
        {"خطای داخلی دانلود", true},
        {"سرور فایل را فشرده فرستاد و ذخیره‌ی آن ممکن نیست",
         false},  // compressed: the same on every try
        {"لینک دانلود منقضی شده یا پاسخ سرور فایل نیست", false},  // no file but a page or a service's text
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadManagerService::isRetryableFailure(QString::fromUtf8(c.text)), c.retry) << c.text;
}

TEST_F(DownloadManagerFixture, AddBuildsTheTaskAndRefusesDuplicates) {
    // The spy must exist before the add, or a signal emitted during the call would be missed.
    QSignalSpy changed(manager.get(), &DownloadManagerService::changed);
    ASSERT_TRUE(manager->addDownloadTask("http://h/v/a.mp4?k=1", "My Film: One?.MP4", "720p", folder()));
    // The snapshot lists the newest task first, so front() is the task just added.
    const auto t = manager->downloadTasksSnapshot().front();
    EXPECT_EQ(t.title, "My_Film__One_");
    // The file name joins the cleaned title with the extension taken from the URL. The "?k=1"
    // query leaves no trace in it.
    EXPECT_EQ(t.savePath, folder() + "/My_Film__One_.mp4");
    EXPECT_EQ(t.quality, "720p");
    EXPECT_EQ(t.segmentCount, 4);
    EXPECT_TRUE(t.id.contains('_'));
    EXPECT_TRUE(t.id.endsWith("_0"));
    EXPECT_GE(changed.count(), 1);

    // Another URL, extension and quality do not help: the title cleans to "My_Film__One_" again,
    // and that name decides. The next call passes the cleaned form itself and is refused as well.
    EXPECT_FALSE(manager->addDownloadTask("http://h/other.mkv", "My Film: One?", "480p", folder()));
    EXPECT_FALSE(manager->addDownloadTask("http://h/v/a.mp4", "My_Film__One_", "720p", folder()));
    EXPECT_EQ(manager->taskCount(), 1);

    // After a cancel the same title may be added again.
    FakeWorker* w = connectedWorker(t.id);
    // A task with a running worker becomes cancelled once the worker confirms it. The true passed
    // to paused() marks the stop as a cancel rather than a pause.
    manager->cancelDownload(t.id);
    w->paused(0, true);
    ASSERT_TRUE(waitStatus(t.id, S::cancelled));
    EXPECT_TRUE(manager->addDownloadTask("http://h/v/a.mp4", "My Film: One?", "720p", folder()));
    // The two refused adds used up no number, so the id suffix goes from "_0" straight to "_1".
    EXPECT_TRUE(manager->downloadTasksSnapshot().front().id.endsWith("_1"));
}

TEST_F(DownloadManagerFixture, QueueRunsAtMostTheLimitAndStartsTheOldestWaiting) {
    QStringList ids;
    for (int i = 1; i <= 5; ++i) ids << add(QString("t%1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return factory->workers.size() == 3; }));
    // Three workers have been seen, but a fourth might still be on its way. Draining the posted
    // work gives it the chance to appear before the count is checked again.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(factory->workers.size(), 3u);
    EXPECT_EQ(manager->activeWorkerIds().size(), 3);
    // Waiting ids stand in the order they will start, here the order of adding: t4 before t5.
    EXPECT_EQ(manager->queuedIds(), (QStringList{ids[3], ids[4]}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status(ids[i]), S::connecting);
    EXPECT_EQ(status(ids[3]), S::queued);
    EXPECT_EQ(status(ids[4]), S::queued);

    // The spawn message carries what the worker needs.
    const QVariantMap m = factory->forTask(ids[0])->message;
    EXPECT_EQ(m.value("url").toString(), task(ids[0]).url);
    EXPECT_EQ(m.value("savePath").toString(), task(ids[0]).savePath);
    EXPECT_EQ(m.value("segmentCount").toInt(), 4);
    EXPECT_EQ(m.value("startBytes").toLongLong(), 0);
    // "identity" asks the server for an uncompressed body, so that sizes and offsets count the
    // bytes of the file itself.
    EXPECT_EQ(m.value("headers").toMap().value("Accept-Encoding").toString(), "identity");

    FakeWorker* w = connectedWorker(ids[1]);
    w->started(0, 1000);
    // Finishing t2 frees one slot. The manager kills that worker and starts t4, while t5 keeps
    // waiting because the limit of three is reached again.
    w->done(1000, 1000);
    ASSERT_TRUE(waitStatus(ids[1], S::completed));
    EXPECT_TRUE(w->killed);
    EXPECT_EQ(task(ids[1]).receivedBytes, 1000);
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(ids[3]) == 1; }));
    EXPECT_EQ(factory->spawnCount(ids[4]), 0);
    EXPECT_EQ(manager->queuedIds(), QStringList{ids[4]});
}

TEST_F(DownloadManagerFixture, StartedAndProgressEventsUpdateTheTask) {
    const QString id = add("p");
    FakeWorker* w = connectedWorker(id);
    // The worker may report fewer segments than it was asked for. The task was created with 4 and
    // takes over the 3 from this event.
    w->started(100, 5000, 3);
    ASSERT_TRUE(waitStatus(id, S::downloading));
    EXPECT_EQ(task(id).totalBytes, 5000);
    EXPECT_EQ(task(id).segmentCount, 3);
    EXPECT_TRUE(manager->isProgressTickerRunning());

    // Made after the started event was handled, so the count below leaves out the signals caused
    // by adding and starting.
    QSignalSpy changed(manager.get(), &DownloadManagerService::changed);
    w->progress(2500, 5000);
    ASSERT_TRUE(waitUntil([&] { return task(id).receivedBytes == 2500; }));
    // The ticker, not the event, tells the listeners.
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 2; }, 5000));

    w->done(5000, 5000);
    ASSERT_TRUE(waitStatus(id, S::completed));
    // With no download left running the ticker stops, so an idle manager does not keep waking up.
    EXPECT_FALSE(manager->isProgressTickerRunning());
}

TEST_F(DownloadManagerFixture, RetryableFailuresAreRetriedThreeTimesThenFail) {
    const QString id = add("r");
    const QString stall = QStringLiteral("پاسخی از سرور دریافت نشد");
    // Four runs are the first attempt plus three retries. Runs 1 to 3 each raise retryCount to the
    // run's number, and the fourth failure is final.
    for (int run = 1; run <= 4; ++run) {
        // Passing the run number waits for that many spawns, so the loop does not go on with the
        // worker that failed before.
        FakeWorker* w = connectedWorker(id, run);
        ASSERT_NE(w, nullptr);
        w->failed(stall, 10);
        if (run <= 3) {
            ASSERT_TRUE(waitUntil([&] { return task(id).retryCount == run; })) << run;
            // While the retry is pending the task shows connecting without an error. The message
            // becomes visible when the retries are used up.
            EXPECT_EQ(status(id), S::connecting);
            EXPECT_FALSE(task(id).errorMessage.has_value());
            EXPECT_TRUE(manager->hasRetryTimer(id));
            EXPECT_TRUE(w->killed);
        }
    }
    ASSERT_TRUE(waitStatus(id, S::failed));
    // The last failure does not raise the count, so it stays at 3 although four workers were
    // spawned.
    EXPECT_EQ(task(id).retryCount, 3);
    EXPECT_EQ(task(id).errorMessage.value_or(""), stall);
    EXPECT_EQ(factory->spawnCount(id), 4);
}

TEST_F(DownloadManagerFixture, PermanentFailuresFailAtOnce) {
    for (const char* text : {"فایل روی سرور یافت نشد", "لینک دانلود منقضی شده است"}) {
        // The first four letters differ between the two messages, which gives each pass its own
        // title and lets add() find the right task.
        const QString id = add(QString::fromUtf8(text).left(4) + "x");
        connectedWorker(id)->failed(QString::fromUtf8(text));
        ASSERT_TRUE(waitStatus(id, S::failed)) << text;
        EXPECT_EQ(task(id).retryCount, 0);
        EXPECT_FALSE(manager->hasRetryTimer(id));
    }
    // A failed event without an error text reads as a link error and is retried.
    const QString id = add("noerror");
    FakeWorker* w = connectedWorker(id);
    // The event is built by hand because the failed() helper takes an error text, and this case
    // needs the key to be absent.
    w->sendEvent({{"type", "failed"}, {"received", 0}});
    ASSERT_TRUE(waitUntil([&] { return task(id).retryCount == 1; }));
}

TEST_F(DownloadManagerFixture, AWorkerCrashIsARetryableInternalError) {
    const QString id = add("c");
    // A crash sends no failed event of its own, yet it must follow the same path: count one retry,
    // show connecting and spawn again after the delay.
    connectedWorker(id)->crash();
    ASSERT_TRUE(waitUntil([&] { return task(id).retryCount == 1; }));
    EXPECT_EQ(status(id), S::connecting);
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(id) == 2; }));
}

TEST_F(DownloadManagerFixture, AThreadThatCannotStartFailsWithoutRetry) {
    // Must be set before the add, because adding a task is what starts the queue.
    factory->failSpawns = true;
    const QString id = add("nostart");
    ASSERT_TRUE(waitStatus(id, S::failed));
    EXPECT_EQ(task(id).errorMessage.value_or(""), QStringLiteral("اجرای دانلود ممکن نشد"));
    EXPECT_FALSE(manager->hasRetryTimer(id));
    // The failed spawn must not keep its slot, or waiting tasks would be blocked by a worker that
    // does not exist.
    EXPECT_TRUE(manager->activeWorkerIds().isEmpty());
}

TEST_F(DownloadManagerFixture, PausingDuringTheRetryWaitCancelsTheRetry) {
    const QString id = add("pw");
    // This task serves as a clock. It fails after the first one was paused, so its retry falls due
    // later. Once it has been spawned again, a retry of the first that was still alive would have
    // run too.
    const QString later = add("later");
    connectedWorker(id)->failed(QStringLiteral("خطای سرور (500)"));
    ASSERT_TRUE(waitUntil([&] { return manager->hasRetryTimer(id); }));
    manager->pauseDownload(id);
    EXPECT_FALSE(manager->hasRetryTimer(id));
    EXPECT_EQ(status(id), S::paused);
    // A retry due after the cancelled one's time has run.
    connectedWorker(later)->failed(QStringLiteral("خطای سرور (500)"));
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(later) == 2; }));
    EXPECT_EQ(factory->spawnCount(id), 1);
    EXPECT_EQ(status(id), S::paused);

    manager->resumeDownload(id);
    // Resuming by hand clears the count, so the task gets its full three retries again.
    EXPECT_EQ(task(id).retryCount, 0);
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(id) == 2; }));
}

TEST_F(DownloadManagerFixture, APauseAskedBeforeThePortArrivesIsDelivered) {
    const QString id = add("early");
    // workerOf() is used instead of connectedWorker() because the port must not have arrived when
    // the pause is asked for.
    FakeWorker* w = workerOf(id);
    manager->pauseDownload(id);
    // The status changes at once, though the worker cannot be told yet. The manager has to
    // remember the command and send it when the port comes.
    EXPECT_EQ(status(id), S::paused);
    w->sendCommandPort(manager.get());
    ASSERT_TRUE(waitUntil([&] { return w->receivedCommands.contains("pause"); }));
    w->paused(300, false);
    // The worker counts as active until it reports that it stopped. Its paused event frees the
    // slot and brings the final byte count.
    ASSERT_TRUE(waitUntil([&] { return manager->activeWorkerIds().isEmpty(); }));
    EXPECT_EQ(status(id), S::paused);
    EXPECT_EQ(task(id).receivedBytes, 300);
    EXPECT_TRUE(w->killed);
}

TEST_F(DownloadManagerFixture, ProgressAfterAPauseKeepsThePausedStatus) {
    const QString id = add("late");
    FakeWorker* w = connectedWorker(id);
    w->started(0, 1000);
    ASSERT_TRUE(waitStatus(id, S::downloading));
    manager->pauseDownload(id);
    ASSERT_TRUE(waitUntil([&] { return w->receivedCommands.contains("pause"); }));
    // The worker may still send progress before it acts on the pause. The bytes are taken over,
    // but the event must not turn the status back to downloading.
    w->progress(400, 1000);
    ASSERT_TRUE(waitUntil([&] { return task(id).receivedBytes == 400; }));
    EXPECT_EQ(status(id), S::paused);
}

TEST_F(DownloadManagerFixture, AResumeBeforeThePausedEventIsCarriedOut) {
    const QString id = add("bounce");
    FakeWorker* w = connectedWorker(id);
    w->started(0, 1000);
    ASSERT_TRUE(waitStatus(id, S::downloading));
    manager->pauseDownload(id);
    // The first worker has not stopped yet, so the task can only be queued. Starting a second
    // worker now would put two writers on one file.
    manager->resumeDownload(id);
    EXPECT_EQ(status(id), S::queued);
    w->progress(200, 1000);
    // The progress event should leave the status alone, so there is no change to wait for. The
    // queue is drained instead, to be sure the event was handled.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(status(id), S::queued);
    // This answers the earlier pause. Since a resume came after it, the event must release the old
    // worker without leaving the task paused.
    w->paused(200, false);
    // The worker stopped; the task goes straight back to a new worker.
    FakeWorker* second = connectedWorker(id, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(status(id), S::connecting);
    EXPECT_TRUE(w->killed);
}

TEST_F(DownloadManagerFixture, CancellingAQueuedTaskDeletesItsFilesAtOnce) {
    // With a limit of one, the second task has to stay in the queue.
    manager->applyDownloadSettings(1, 4, 0);
    const QString running = add("running");
    const QString queued = add("queued");
    workerOf(running);
    ASSERT_EQ(status(queued), S::queued);
    const QStringList files = makeFilesFor(queued);
    // No worker holds these files, so there is nobody to wait for: status, files and queue entry
    // are checked directly after the call.
    manager->cancelDownload(queued);
    EXPECT_EQ(status(queued), S::cancelled);
    EXPECT_EQ(existing(files), 0);
    EXPECT_FALSE(manager->queuedIds().contains(queued));
}

TEST_F(DownloadManagerFixture, CancellingARunningTaskDeletesItsFilesWhenTheWorkerConfirms) {
    const QString id = add("runcancel");
    FakeWorker* w = connectedWorker(id);
    w->started(0, 1000);
    ASSERT_TRUE(waitStatus(id, S::downloading));
    const QStringList files = makeFilesFor(id);
    manager->cancelDownload(id);
    ASSERT_TRUE(waitUntil([&] { return w->receivedCommands.contains("cancel"); }));
    // Until the worker confirms, it may still be writing. The task therefore keeps its status and
    // its files, and both change with the event below.
    EXPECT_EQ(status(id), S::downloading);
    EXPECT_EQ(existing(files), files.size());
    w->paused(0, true);
    ASSERT_TRUE(waitStatus(id, S::cancelled));
    EXPECT_EQ(existing(files), 0);
}

TEST_F(DownloadManagerFixture, ACancelWinsOverAPauseTheWorkerAlreadyReported) {
    const QString id = add("race");
    FakeWorker* w = connectedWorker(id);
    w->started(0, 1000);
    ASSERT_TRUE(waitStatus(id, S::downloading));
    const QStringList files = makeFilesFor(id);
    manager->pauseDownload(id);
    // The pause is not finished when the cancel comes. The manager must remember the cancel,
    // because the worker's answer will speak of a pause.
    manager->cancelDownload(id);
    w->paused(500, false);  // sent for the pause, before the cancel reached it
    ASSERT_TRUE(waitStatus(id, S::cancelled));
    EXPECT_EQ(existing(files), 0);
}

TEST_F(DownloadManagerFixture, TasksSharingAFileNeverRunTogetherNorDeleteEachOthersFiles) {
    const QString first = add("same");
    connectedWorker(first)->failed(QStringLiteral("فایل روی سرور یافت نشد"));
    ASSERT_TRUE(waitStatus(first, S::failed));
    // A failed task does not block adding the title again: same target file.
    ASSERT_TRUE(manager->addDownloadTask("http://127.0.0.1:1/files/same.mp4", "same", "1080p", folder()));
    const QString second = manager->downloadTasksSnapshot().front().id;
    ASSERT_NE(first, second);
    ASSERT_EQ(task(first).savePath, task(second).savePath);
    // The second task's worker must exist before the old task is resumed, so that the shared file
    // is really in use.
    workerOf(second);

    // The old one cannot start on the file the new one writes.
    manager->resumeDownload(first);
    // The resume is turned down without queueing, so the task stays failed. The spawn count of 1
    // below is its original run.
    EXPECT_EQ(status(first), S::failed);
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(factory->spawnCount(first), 1);

    // Cancelling the old one leaves the new one's files alone.
    const QStringList files = makeFilesFor(second);
    // Both tasks have the same savePath, so deleting by path would destroy the live download. The
    // old task still becomes cancelled, but its files stay.
    manager->cancelDownload(first);
    EXPECT_EQ(status(first), S::cancelled);
    EXPECT_EQ(existing(files), files.size());
}

TEST_F(DownloadManagerFixture, ClearHistoryRemovesFinishedTasksAndKeepsTheirFiles) {
    const QString done = add("done");
    const QString failed = add("failed");
    const QString paused = add("paused");
    FakeWorker* wd = connectedWorker(done);
    wd->done(10, 10);
    connectedWorker(failed)->failed(QStringLiteral("لینک دانلود منقضی شده است"));
    ASSERT_TRUE(waitStatus(done, S::completed));
    ASSERT_TRUE(waitStatus(failed, S::failed));
    workerOf(paused);
    // The pause shows at once without the worker's answer, which is enough here: a paused task can
    // be resumed and so is not history.
    manager->pauseDownload(paused);
    const QStringList doneFiles = makeFilesFor(done);
    const QStringList failedFiles = makeFilesFor(failed);

    manager->clearDownloadHistory();
    ASSERT_EQ(manager->taskCount(), 1);
    EXPECT_EQ(manager->taskAt(0).id, paused);
    EXPECT_TRUE(QFile::exists(doneFiles[0]));  // a finished file is the user's
    // A failed one keeps its part and the plan that say it is not the film.
    for (const QString& file : failedFiles) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(DownloadManagerFixture, PauseAllAndResumeAllKeepNewestFirst) {
    manager->applyDownloadSettings(1, 4, 0);
    const QString older = add("older");
    const QString newer = add("newer");
    const QString blocker = add("blocker");
    // Wait until the oldest task holds the single slot, so that the other two are surely in the
    // queue when everything is paused.
    workerOf(older);
    manager->pauseAllDownloads();
    EXPECT_EQ(status(older), S::paused);
    EXPECT_EQ(status(newer), S::paused);
    EXPECT_EQ(status(blocker), S::paused);
    EXPECT_TRUE(manager->queuedIds().isEmpty());
    // The old worker holds the only slot until it reports.
    manager->resumeAllDownloads();
    EXPECT_EQ(status(older), S::queued);
    // The oldest task has status queued but is missing from this list, because its former worker
    // has not reported yet. The others are queued in list order, newest first, so "blocker" is now
    // ahead of "newer".
    EXPECT_EQ(manager->queuedIds(), (QStringList{blocker, newer}));
}

TEST_F(DownloadManagerFixture, ApplySettingsTakesOnlyUsableValues) {
    manager->applyDownloadSettings(1, 4, 0);
    const QString a = add("a1");
    const QString b = add("b1");
    // The port is needed here because speed changes reach a running worker as commands.
    FakeWorker* wa = connectedWorker(a);
    EXPECT_EQ(manager->queuedIds(), QStringList{b});

    // Each of the three values is unusable and is ignored on its own. The earlier limit and
    // segment count remain, and the worker gets no speed command.
    manager->applyDownloadSettings(0, 0, -1);
    EXPECT_EQ(manager->maxConcurrent(), 1);
    EXPECT_EQ(manager->segmentsPerDownload(), 4);
    EXPECT_TRUE(wa->receivedCommands.isEmpty());

    // Too many segments are cut to the upper bound, so 12 becomes 8. A speed of 0, unlike -1, is a
    // usable value and is sent on to the running worker.
    manager->applyDownloadSettings(2, 12, 0);
    EXPECT_EQ(manager->maxConcurrent(), 2);
    EXPECT_EQ(manager->segmentsPerDownload(), 8);
    EXPECT_EQ(manager->speedLimitBytesPerSecond(), 0);
    ASSERT_TRUE(waitUntil([&] { return wa->receivedCommands.contains("speed:0"); }));
    // The raised limit starts the waiting task.
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(b) == 1; }));

    manager->applyDownloadSettings(2, 3, 65536);
    ASSERT_TRUE(waitUntil([&] { return wa->receivedCommands.contains("speed:65536"); }));
    EXPECT_EQ(manager->findDownloadTask(a)->segmentCount, 4);  // only new tasks take it
}

TEST_F(DownloadManagerFixture, StartUpReadsTheStoredSettings) {
    auto& p = Preferences::instance();
    // Settings are stored as the text the user sees, so Arabic-script digits and a unit must be
    // understood. "۱۲۸kb" gives 128 * 1024 = 131072 bytes per second, and 20 threads are cut to 8.
    p.setString("pref_concurrent", QStringLiteral("٣"));
    p.setString("pref_speed", QStringLiteral("۱۲۸kb"));
    p.setInt("pref_download_threads", 20);
    manager->startDownloadManager();
    EXPECT_TRUE(manager->isInitialized());
    EXPECT_EQ(manager->maxConcurrent(), 3);
    EXPECT_EQ(manager->speedLimitBytesPerSecond(), 131072);
    EXPECT_EQ(manager->segmentsPerDownload(), 8);

    // A new manager is needed to read the settings afresh. The preference store outlives it, so
    // the old keys have to be removed or replaced by hand.
    makeManager();
    p.remove("pref_concurrent");
    // 20000 kb is above the ceiling and is cut to 10240 kb, which is 10485760 bytes per second.
    p.setString("pref_speed", QStringLiteral("۲۰۰۰۰kb"));
    p.remove("pref_download_threads");
    manager->startDownloadManager();
    // Without a stored value, start-up sets the limit to 1. A manager that was not started this
    // way runs three at once, as the queue test relies on.
    EXPECT_EQ(manager->maxConcurrent(), 1);
    EXPECT_EQ(manager->speedLimitBytesPerSecond(), 10240 * 1024);
    EXPECT_EQ(manager->segmentsPerDownload(), 4);
}

TEST_F(DownloadManagerFixture, ARestartRestoresActiveTasksAsPausedAndStartsNothing) {
    const QString running = add("persisted");
    const QString finished = add("finished");
    FakeWorker* w = connectedWorker(running);
    w->started(0, 1000);
    w->progress(600, 1000);
    connectedWorker(finished)->done(50, 50);
    ASSERT_TRUE(waitStatus(finished, S::completed));
    ASSERT_TRUE(waitUntil([&] { return task(running).receivedBytes == 600; }));
    // Saved directly rather than waiting for a scheduled save, so the 600 bytes are in the store
    // before the manager is replaced.
    manager->registry().saveDownloadRegistry();

    // This also replaces the factory, so the worker list checked at the end starts empty and would
    // show any download begun by the restart.
    makeManager();
    manager->startDownloadManager();
    ASSERT_EQ(manager->taskCount(), 2);
    // The stored task was downloading, but its worker ended with the old manager. Paused is the
    // state from which the user can go on.
    EXPECT_EQ(status(running), S::paused);
    EXPECT_EQ(task(running).receivedBytes, 600);
    EXPECT_EQ(status(finished), S::completed);
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(factory->workers.empty());
}

TEST_F(DownloadManagerFixture, AnUnreadableRegistryIsNeverOverwrittenWithAnEmptyList) {
    QStringList log;
    // The sink holds a reference to the local list, so it has to be cleared before the test ends.
    setLogSink([&](const QString& l) { log << l; });
    // The JSON breaks off in the middle of a value, as a half-written registry would, and cannot
    // be parsed.
    const QString garbage = QStringLiteral("[{\"id\":\"x\",\"receivedBytes\":");
    Preferences::instance().setString(kDownloadRegistryKey, garbage);
    manager->startDownloadManager();
    setLogSink({});
    EXPECT_EQ(manager->taskCount(), 0);
    EXPECT_TRUE(log.join("\n").contains("DOWNLOAD RESTORE FAILED: "));
    // Both calls work on the whole list, which is empty after the failed restore. Once no save is
    // pending, the stored text must still be the unreadable original, so that its content is not
    // lost.
    manager->clearDownloadHistory();
    manager->pauseAllDownloads();
    ASSERT_TRUE(waitUntil([&] { return !manager->registry().saveScheduled(); }));
    EXPECT_EQ(Preferences::instance().getString(kDownloadRegistryKey).value_or(""), garbage);
}

TEST_F(DownloadManagerFixture, ARestoreForAnUnknownIdKeepsTheRunningTasks) {
    const QString live = add("live");
    FakeWorker* w = connectedWorker(live);
    w->started(0, 1000);
    w->progress(500, 1000);
    ASSERT_TRUE(waitUntil([&] { return task(live).receivedBytes == 500; }));
    manager->registry().saveDownloadRegistry();
    // Another copy of the registry knows a task this run has not seen.
    DownloadTask other;
    other.id = "999_9";
    other.title = "other";
    other.savePath = folder() + "/other.mkv";
    other.status = S::paused;
    // The stored list also holds a copy of the live task, frozen at 500 bytes. The restore has to
    // skip it and take over the unknown task alone.
    auto stored = manager->downloadTasksSnapshot();
    stored.push_back(other);
    Preferences::instance().setString(kDownloadRegistryKey, DownloadRegistry::encodeTasks(stored));

    // The id is not in memory, so the manager must read the registry before it can resume.
    // Replacing the whole list here would cut the live task off from its worker.
    manager->handleDownloadNotificationAction("download_resume_action", QString("999_9"));
    EXPECT_EQ(manager->taskCount(), 2);
    EXPECT_EQ(status(live), S::downloading);
    // The resume may have left the task queued or already connecting, so the check merely rules
    // out paused. The spawn below shows that it really started.
    EXPECT_NE(status("999_9"), S::paused);
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount("999_9") == 1; }));
    // Progress and completion must still reach the live task, which shows that its link to the
    // worker survived the restore.
    w->progress(800, 1000);
    ASSERT_TRUE(waitUntil([&] { return task(live).receivedBytes == 800; }));
    w->done(1000, 1000);
    ASSERT_TRUE(waitStatus(live, S::completed));
}

TEST_F(DownloadManagerFixture, ResumeOffsetIsTheFileOnDiskAtMostTheReceivedBytes) {
    DownloadTask t;
    t.savePath = folder() + "/r.mkv";
    // The offset is the smaller of file size and recorded bytes. With 800 bytes on disk, a record
    // of 1000 gives 800 and a record of 500 gives 500. A missing file or a record of 0 starts from
    // the beginning.
    t.receivedBytes = 1000;
    EXPECT_EQ(DownloadManagerService::resumeOffsetFor(t), 0);  // missing
    QFile f(t.savePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(800, 'x'));
    f.close();
    EXPECT_EQ(DownloadManagerService::resumeOffsetFor(t), 800);
    t.receivedBytes = 500;
    EXPECT_EQ(DownloadManagerService::resumeOffsetFor(t), 500);
    t.receivedBytes = 0;
    EXPECT_EQ(DownloadManagerService::resumeOffsetFor(t), 0);
}

// The real 700 ms ticker and 3 s retry delay.
TEST(DownloadManagerRealTimings, TickerAndRetryUseTheirRealIntervals) {
    // Declared before the manager so that it is destroyed after it: the store and the folder must
    // outlast the manager's last use of them.
    ScopedPreferences prefs;
    QTemporaryDir dir;
    auto f = std::make_unique<FakeWorkerFactory>();
    // The pointer is taken before the move, because the manager owns the factory from then on.
    FakeWorkerFactory* factory = f.get();
    DownloadManagerService manager(std::move(f));
    EXPECT_EQ(manager.timings().progressTickMs, 700);
    EXPECT_EQ(manager.timings().retryDelayMs, 3000);
    ASSERT_TRUE(manager.addDownloadTask("http://h/x.mkv", "x", "", dir.path()));
    const QString id = manager.taskAt(0).id;
    ASSERT_TRUE(waitUntil([&] { return factory->workers.size() == 1; }));
    FakeWorker* w = factory->last();
    w->sendCommandPort(&manager);
    w->started(0, 100);
    ASSERT_TRUE(waitUntil([&] { return manager.taskAt(0).status == DownloadStatus::downloading; }));

    // Created once the download is running, so the first signal it catches should come from the
    // ticker.
    QSignalSpy changed(&manager, &DownloadManagerService::changed);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(changed.wait(5000));
    // The bounds leave 100 ms of slack below one 700 ms tick and allow up to two full ticks on a
    // slow machine.
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_LE(clock.elapsed(), 1400);

    w->failed(QStringLiteral("خطای سرور (500)"));
    ASSERT_TRUE(waitUntil([&] { return manager.hasRetryTimer(id); }));
    clock.restart();
    ASSERT_TRUE(waitUntil([&] { return factory->workers.size() == 2; }, 5000));
    // The clock starts after the timer was seen, when part of the 3000 ms may already have passed,
    // so the bound is slightly lower.
    EXPECT_GE(clock.elapsed(), 2900);
}
