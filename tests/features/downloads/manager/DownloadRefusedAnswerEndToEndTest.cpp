#include "DownloadEndToEndFixture.h"
#include "features/downloads/worker/DownloadErrors.h"

#include <QDir>
#include <QUrl>

using namespace downloads;

using namespace end_to_end;

// An answer that will be the same on every try fails at once: no retry asks again.
TEST_F(DownloadManagerEndToEnd, ARefusedAnswerIsNotRetried) {
    struct Case {
        const char* title;
        const char* path;
        QString error;
    } cases[] = {
        {"Packed", "/files/Packed.mkv?size=300000&gzip=all", DownloadTexts::encodedAnswer},
        {"Expired", "/refused-files/json", DownloadTexts::notAFile},
        {"Empty", "/refused-files/empty", DownloadTexts::notAFile},
    };
    manager.applyDownloadSettings(1, 1, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(manager.addDownloadTask(base + c.path, QString::fromLatin1(c.title), "720p", dir.path()));
        const QString id = manager.downloadTasksSnapshot().front().id;
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto t = manager.findDownloadTask(id);
                return t && t->status == DownloadStatus::failed && !manager.activeWorkerIds().contains(id);
            },
            15000))
            << c.title;
        const auto task = *manager.findDownloadTask(id);
        EXPECT_EQ(task.errorMessage.value_or(""), c.error) << c.title;
        EXPECT_EQ(task.retryCount, 0) << c.title;
        EXPECT_FALSE(manager.hasRetryTimer(id)) << c.title;
        // One run: the link was asked once or, for a compressed film, once and by its first range.
        const std::string path = QUrl(base + c.path).path().toStdString();
        EXPECT_LE(fs.requestsTo(path).size(), 2u) << c.title;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files).join(", ").toStdString();
}
