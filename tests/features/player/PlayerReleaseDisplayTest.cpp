#include "FakeService.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/MpvLibrary.h"
#include "features/player/media/VideoOutputWidget.h"
#include "PlayerTestSupport.h"
#include "support/WholeClientFixture.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <string>

using namespace player;

namespace {

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The names of the process's threads, for a failure to say which stayed.
std::string threadNames() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

// The player page as the client opens it (by its route, with the real engine drawing into the
// window) and left with Escape: what it made goes with it. Needs a display (run under Xvfb with
// QT_QPA_PLATFORM=xcb); skipped offscreen.
class PlayerReleaseDisplayTest : public WholeClientTest {
protected:
    void SetUp() override {
        if (const QString missing = playbackDisplayMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        // The client's own pooled work (pictures, files) keeps Qt's shared pool threads for half a minute after
        // it: they go soon here, so that the count below is the player's.
        savedExpiry_ = QThreadPool::globalInstance()->expiryTimeout();
        QThreadPool::globalInstance()->setExpiryTimeout(200);
        // So do the picture decoder's: a picture the home shows meanwhile (its slider turning) would
        // otherwise keep them for half a minute after it, again and again.
        NetworkImageSettings images;
        images.cacheFolder = imageDir_.path();
        images.idleWorkerExpiryMs = 200;
        images_ = std::make_unique<NetworkImageLoader>(images);
        NetworkImageLoader::setShared(images_.get());
        WholeClientTest::SetUp();
        openClient(0.1);
        window->activateWindow();
        pumpEvents(500);
    }
    void TearDown() override {
        if (window) WholeClientTest::TearDown();
        if (savedExpiry_) QThreadPool::globalInstance()->setExpiryTimeout(*savedExpiry_);
        NetworkImageLoader::setShared(nullptr);
        images_.reset();
    }

    // Opens the player page by its route, waits for moving pictures, then leaves it with Escape.
    void playAndLeave() {
        PlayerArgs args;
        args.url = QString::fromStdString(service.url("/media/video/sample.mkv"));
        args.title = QStringLiteral("Sample");
        PageArgs page;
        page.data = args.toJson();
        appNavigation().pushPage(createPage(routes::player, page), NavigationService::PushOptions{true, std::nullopt});
        PlayerScreen* player = nullptr;
        VideoOutputWidget* video = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                player = findShown<PlayerScreen>();
                video = player ? player->findChild<VideoOutputWidget*>() : nullptr;
                return video && player->controller()->isReady() && player->controller()->position() > kSecond / 2 &&
                    video->framesDrawn() > 5;
            },
            20000));
        QPointer<PlayerScreen> gone(player);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : player, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }, 5000)) << "Escape did not leave the player";
    }
    static constexpr qint64 kSecond = 1000000;
    // A ceiling: the engine threads idle for a second before they end, every pool here for 200 ms.
    static constexpr int kThreadsEndMs = 60000;
    std::optional<int> savedExpiry_;
    QTemporaryDir imageDir_;
    std::unique_ptr<NetworkImageLoader> images_;
};

TEST_F(PlayerReleaseDisplayTest, LeavingEndsItsThreadsHandsItsLibrariesBackAndTheNextOpenPlays) {
    const int before = threadCount();
    const std::string namesBefore = threadNames();
    const std::size_t handedBack = mpvLibraryBytesHandedBack();
    {
        // A delay no run reaches: whatever the machine's speed, the pages are not handed back at once.
        PlayerTimings t = playerTimings();
        t.libraryPagesReleaseMs = 24 * 3600 * 1000;
        ScopedPlayerTimings never(t);
        playAndLeave();
        // The engine, its threads, the renderer's thread and the engine threads (idle for a second) end.
        EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; }, kThreadsEndMs))
            << threadCount() << " threads, " << before << " before the player opened: " << threadNames()
            << " (before: " << namesBefore << ")";
        EXPECT_EQ(mpvLibraryBytesHandedBack(), handedBack) << "handed back at once";
    }
    {
        // Once no player was opened for the delay (a user picking another episode finds them still there).
        PlayerTimings t = playerTimings();
        t.libraryPagesReleaseMs = 300;
        ScopedPlayerTimings shortly(t);
        playAndLeave();
        EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; }, kThreadsEndMs))
            << threadCount() << " threads, " << before << " before the player opened: " << threadNames()
            << " (before: " << namesBefore << ")";
        EXPECT_TRUE(waitUntil([&] { return mpvLibraryBytesHandedBack() > handedBack; }, 30000))
            << "the engine's libraries kept their pages";
    }

    // The libraries' pages come back as they are touched: the next open plays.
    playAndLeave();
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; }, kThreadsEndMs))
        << threadCount() << " threads, " << before << " before the player opened: " << threadNames()
        << " (before: " << namesBefore << ")";
}

}  // namespace
