#include "core/Preferences.h"
#include "core/TextUtils.h"
#include "FakeService.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/ui/DownloadsScreen.h"
#include "features/downloads/ui/DownloadTile.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "features/player/links/DownloadActionsSheet.h"
#include "features/player/links/DownloadLinksTab.h"
#include "features/player/links/DownloadLinksTimings.h"
#include "features/player/links/LinkVersionCard.h"
#include "features/player/links/LinkViews.h"
#include "features/player/links/TextClipboard.h"
#include "shell/DesktopSideNav.h"
#include "shell/MainShellTestSupport.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Snackbar.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace player;

// The client as a user drives it: a title page in the shell, its download tab,
// a version card, the built-in downloader, then the downloads tab, against the
// local service with a real download manager and real worker threads.

namespace {

struct NoClipboard : TextClipboard {
    void setText(const QString&) override {}
};

QByteArray fileSha(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

QString savePictureOf(QWidget* view, const QString& name) {
    const QString path = testPicturePath(name + QStringLiteral(".png"));
    view->grab().save(path);
    return path;
}

// The left and right margins around a button's white icon and label.
std::pair<int, int> whiteMargins(QWidget* button) {
    const QImage img = button->grab().toImage();
    int left = img.width(), right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                break;
            }
    return {left, img.width() - 1 - right};
}

class DownloadEndToEndTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        savedLinks = downloadLinksTimings();
        DownloadLinksTimings fast;
        fast.cardExpandMs = 20;
        fast.snackMs = 1500;
        setDownloadLinksTimings(fast);
        savedWorkers = downloads::downloadWorkerTimings();
        downloads::DownloadWorkerTimings w = savedWorkers;
        w.progressIntervalMs = 40;
        w.watchdogIntervalMs = 100;
        w.segmentRetryDelayMs = 40;
        w.connectTimeoutMs = 3000;
        downloads::setDownloadWorkerTimings(w);
    }
    void TearDown() override {
        manager.reset();
        downloads::joinFinishedDownloadWorkers(5000);
        downloads::closeIdleDownloadConnections();  // the service stops without waiting for them
        downloads::setDownloadWorkerTimings(savedWorkers);
        setDownloadLinksTimings(savedLinks);
        CatalogueTest::TearDown();
    }

    // The shell with the real title page, its download tab and the downloads
    // tab over this test's manager (the app's own one stays untouched).
    std::unique_ptr<ShellHarness> openShell() {
        auto h = std::make_unique<ShellHarness>(QSize(1400, 1000));
        catalogue::registerCataloguePages();
        downloads::DownloadManagerService* m = manager.get();
        registerPage(routes::downloadLinksTab, [m](const PageArgs& args) -> QWidget* {
            AppServices& app = AppServices::instance();
            LinkControllerServices s{&*app.downloadLinksService, &*app.accountStatusService, m,
                                     &*app.externalDownloaderService, &*app.externalPlayerService};
            return new DownloadLinksTab(args.content, s, std::make_shared<NoClipboard>(), args.parent);
        });
        registerPage(routes::downloads, [m](const PageArgs&) -> QWidget* {
            return createTrackedScreen<downloads::DownloadsScreen>(downloads::DownloadsController::Dependencies{m});
        });
        return h;
    }

    // Signed in, downloading into this test's folder: the title page a card tap opens, once shown.
    catalogue::TitleDetailScreen* openTitleSignedIn(ShellHarness& h, qint64 id) {
        loginWith("vip-token");
        EXPECT_TRUE(Preferences::instance().setString("pref_path", folder.path()));
        catalogue::openTitleDetail(ContentRef(nlohmann::json{{"id", id}, {"title", "card"}}));
        catalogue::TitleDetailScreen* page = nullptr;
        const bool shown = waitUntil(
            [&] {
                page = qobject_cast<catalogue::TitleDetailScreen*>(h.nested()->topRoute()->page());
                if (!page || page->shownState() != "page") return false;
                // The tab body follows the header a turn later.
                const auto builds = page->findChildren<SlicedBuild*>();
                return std::none_of(builds.begin(), builds.end(), [](const SlicedBuild* b) { return b->running(); });
            },
            15000);
        return shown ? page : nullptr;
    }

    DownloadActionsSheet* sheetIn(QWidget* window) {
        const auto sheets = window->findChildren<DownloadActionsSheet*>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }

    DownloadLinksTimings savedLinks;
    downloads::DownloadWorkerTimings savedWorkers;
    QTemporaryDir folder;
    std::unique_ptr<downloads::DownloadManagerService> manager = std::make_unique<downloads::DownloadManagerService>(
        downloads::makeThreadWorkerFactory(), downloads::DownloadManagerTimings{50, 100});
};

TEST_F(DownloadEndToEndTest, TitlePageToFinishedFileInTheDownloadsTab) {
    if (!fakeSampleVideoAvailable()) GTEST_SKIP() << "ffmpeg is missing, so the build generated no sample video";
    auto h = openShell();
    // A card tap opens the title page; its first tab is the download tab.
    catalogue::TitleDetailScreen* page = openTitleSignedIn(*h, 1003);
    ASSERT_NE(page, nullptr);
    // Away to the information tab and back: the download tab is built afresh.
    tap(page->tabBar()->tabAt(2));
    ASSERT_EQ(page->findChild<DownloadLinksTab*>(QStringLiteral("download-links-tab")), nullptr);
    tap(page->tabBar()->tabAt(0));
    EXPECT_EQ(page->tabBar()->selectedIndex(), 0);
    auto* tab = page->findChild<DownloadLinksTab*>(QStringLiteral("download-links-tab"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->isPreferenceLoaded(); }, 15000));
    EXPECT_EQ(tab->downloaderLabel()->text(), QStringLiteral("دانلودر پیش‌فرض شما: کاورو"));

    // The best version first; a tap on its header (scrolled into view, clear of the top bar) opens it.
    const auto cards = tab->cards();
    ASSERT_EQ(cards.size(), 2);
    LinkVersionCard* card = cards[0];
    EXPECT_EQ(card->versionText(), QStringLiteral("1080p BluRay x265"));
    QScrollBar* scroll = page->scrollArea()->verticalScrollBar();
    scroll->setValue(card->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y() - 300);
    ASSERT_TRUE(waitUntil([&] { return scroll->value() > 0; }));
    h->settle(50);
    const QPoint header(30, 20);
    // What a click at the header reaches is the card or one of its labels, nothing over it.
    QWidget* at = h->window->childAt(card->mapTo(h->window.get(), header));
    ASSERT_TRUE(at == card || card->isAncestorOf(at)) << (at ? at->metaObject()->className() : "nothing");
    QTest::mouseClick(card, Qt::LeftButton, {}, header);
    ASSERT_TRUE(card->isExpanded());
    ASSERT_FALSE(card->buttons().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return card->buttons()[0]->isVisible() && card->buttons()[0]->height() > 0; }));
    EXPECT_EQ(card->sizeLabel()->text(), QStringLiteral("حجم فایل: ") + ltrIsolate(QStringLiteral("2.1 GB")));
    h->settle(150);
    savePictureOf(tab, QStringLiteral("download_e2e_links_tab"));

    // Its file button resolves the link and offers the sheet; the built-in downloader takes it.
    QTest::mouseClick(card->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheetIn(h->window.get()) && sheetIn(h->window.get())->isVisible(); }, 15000));
    DownloadActionsSheet* sheet = sheetIn(h->window.get());
    EXPECT_EQ(sheet->downloadButton()->text(), QStringLiteral("دانلود با کاورو"));
    h->settle(150);
    savePictureOf(h->window.get(), QStringLiteral("download_e2e_actions_sheet"));
    // Each button's icon and label sit together in its middle.
    for (QPushButton* b : {sheet->downloadButton(), sheet->copyButton()}) {
        const auto [left, right] = whiteMargins(b);
        EXPECT_LT(std::abs(left - right), 12) << b->text().toStdString() << " " << left << " " << right;
    }
    QTest::mouseClick(sheet->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return manager->taskCount() == 1; }, 15000));
    ASSERT_TRUE(waitUntil([&] {
        return SnackbarHost::of(tab)->currentText() == QStringLiteral("دانلود آغاز شد. به بخش دانلودها مراجعه کنید.");
    })) << SnackbarHost::of(tab)->currentText().toStdString();

    const downloads::DownloadTask added = manager->taskAt(0);
    // Every sample link is the sample video, named by its quality.
    const qint64 size = QFileInfo(QString::fromStdString(fakeSampleVideoPath())).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(added.url, url("/media/video/sample_1080p.mkv"));
    EXPECT_EQ(added.quality, card->versionText());
    EXPECT_EQ(QFileInfo(added.savePath).absolutePath(), QDir(folder.path()).absolutePath());

    // The downloads tab of the side navigation shows the item until it is finished.
    tap(h->shell->sideNav()->itemByLabel(QStringLiteral("دانلودها")));
    downloads::DownloadsScreen* downloads = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        downloads = h->window->findChild<downloads::DownloadsScreen*>();
        return downloads && downloads->isVisible();
    }));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto tiles = downloads->visibleTiles();
            return tiles.size() == 1 && tiles[0]->status() == downloads::DownloadStatus::completed;
        },
        30000))
        << downloads::downloadStatusName(manager->taskAt(0).status).toStdString() << " "
        << manager->taskAt(0).errorMessage.value_or("").toStdString();
    downloads::DownloadTile* tile = downloads->visibleTiles()[0];
    EXPECT_EQ(tile->taskId(), added.id);
    EXPECT_EQ(tile->statusLine(), QStringLiteral("تکمیل شد"));
    EXPECT_DOUBLE_EQ(tile->progressFraction(), 1.0);
    EXPECT_EQ(downloads->emptyLabel() == nullptr || !downloads->emptyLabel()->isVisible(), true);

    // The finished file is exactly what the service served.
    const downloads::DownloadTask done = manager->taskAt(0);
    EXPECT_EQ(done.receivedBytes, size);
    EXPECT_EQ(done.totalBytes, size);
    EXPECT_EQ(QFileInfo(done.savePath).size(), size);
    EXPECT_EQ(fileSha(done.savePath), fileSha(QString::fromStdString(fakeSampleVideoPath())));
    EXPECT_FALSE(QFile::exists(done.savePath + ".kvdl"));
    h->settle(150);
    savePictureOf(downloads, QStringLiteral("download_e2e_downloads_tab"));
}

}  // namespace

namespace {

// An anime without seasons whose links number their episodes: one button per episode, each named,
// and each episode its own file, so two episodes download side by side; the same episode twice
// is still refused.
TEST_F(DownloadEndToEndTest, EpisodesOfAnAnimeWithoutSeasonsDownloadSideBySide) {
    // The files never arrive: the tasks stay in the list, as a running download does.
    service.overrideRoute("/media/video/sample_1080p.mkv", RouteOverride::hanging());
    auto h = openShell();
    catalogue::TitleDetailScreen* page = openTitleSignedIn(*h, 3003);
    ASSERT_NE(page, nullptr);
    auto* tab = page->findChild<DownloadLinksTab*>(QStringLiteral("download-links-tab"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->isPreferenceLoaded(); }, 15000));
    EXPECT_EQ(tab->seasonDropdown(), nullptr);
    ASSERT_EQ(tab->cards().size(), 1);
    LinkVersionCard* card = tab->cards()[0];
    QScrollBar* scroll = page->scrollArea()->verticalScrollBar();
    scroll->setValue(card->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y() - 300);
    h->settle(50);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_TRUE(card->isExpanded());
    ASSERT_EQ(card->buttons().size(), 6);
    ASSERT_TRUE(waitUntil([&] { return card->buttons()[1]->isVisible() && card->buttons()[1]->height() > 0; }));
    h->settle(100);
    savePictureOf(tab, QStringLiteral("download_anime_episodes"));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card->buttons()[i]->label(), QStringLiteral("قسمت ") + QString::number(i + 1));
        // An episode's button, not a file's full-width one.
        EXPECT_LT(card->buttons()[i]->width(), card->width() / 3);
    }
    EXPECT_TRUE(card->sizeLabel()->text().startsWith(QStringLiteral("میانگین حجم هر قسمت: ")));

    const auto add = [&](int button, const QString& said) {
        QTest::mouseClick(card->buttons()[button], Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return sheetIn(h->window.get()) && sheetIn(h->window.get())->isVisible(); }, 15000));
        QTest::mouseClick(sheetIn(h->window.get())->downloadButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return SnackbarHost::of(tab)->currentText() == said; }, 15000))
            << SnackbarHost::of(tab)->currentText().toStdString();
        SnackbarHost::of(tab)->hideCurrent();
        ASSERT_TRUE(waitUntil([&] { return sheetIn(h->window.get()) == nullptr; }));
    };
    const QString added = QStringLiteral("دانلود آغاز شد. به بخش دانلودها مراجعه کنید.");
    add(0, added);
    add(1, added);
    add(1, QStringLiteral("این فایل هم‌اکنون در لیست دانلودها وجود دارد."));
    ASSERT_EQ(manager->taskCount(), 2);
    // Newest first.
    EXPECT_EQ(manager->taskAt(1).title, QStringLiteral("Gear.City.S00E01.1080p.WEB-DL.x265.SoftSub"));
    EXPECT_EQ(manager->taskAt(0).title, QStringLiteral("Gear.City.S00E02.1080p.WEB-DL.x265.SoftSub"));
    EXPECT_NE(manager->taskAt(0).savePath, manager->taskAt(1).savePath);
    manager->pauseAllDownloads();
}

}  // namespace
