/*
 * Drives the download links tab in a shown right-to-left window against the local service and
 * checks what a user would see: version cards, button labels, snackbars and the action sheet. A
 * test opens a title with open(), takes cards and links from the tab or its controller, presses
 * something, then waits for the snackbar, the sheet or the recorded clipboard, browser and
 * download manager. Since open() deletes the previous tab, card pointers taken before it are dead
 * afterwards, while copied links stay usable. Messages and sheets belong to the shared window, so
 * each must be cleared before the next step waits for a new one.
 */
#include "core/TextUtils.h"
#include "core/UserErrorText.h"
#include "LinksTestFixture.h"

#include "core/Preferences.h"
#include "core/TextUtils.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/player/links/DownloadActionsSheet.h"
#include "features/player/links/DownloadLinksTab.h"
#include "features/player/links/DownloadLinksTimings.h"
#include "features/player/links/LinkVersionCard.h"
#include "features/player/links/LinkViews.h"
#include "features/player/links/TextClipboard.h"
#include "support/SettledWindow.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace player;

namespace {

// Records texts instead of touching the system clipboard; comparing the whole list also reveals an
// unwanted second copy.
struct RecordingClipboard : TextClipboard {
    void setText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// The tab in a shown window over the local service, with a download manager
// of its own (fake workers are not needed: nothing here downloads).
class DownloadLinksTabTest : public LinksServiceTest {
protected:
    void SetUp() override {
        LinksServiceTest::SetUp();
        // The timings are set through a free function and outlive the test, so the values found
        // here are kept for TearDown to put back.
        saved = downloadLinksTimings();
        DownloadLinksTimings fast;
        fast.cardExpandMs = 20;
        // Long enough for the polling waits to catch a message, and a tenth of the default 4000
        // ms.
        fast.snackMs = 400;
        setDownloadLinksTimings(fast);
        // Points the preference into a temporary directory, which is removed together with the
        // fixture.
        ASSERT_TRUE(Preferences::instance().setString("pref_path", folder.path()));
        window.resize(1100, 900);
        window.setLayoutDirection(Qt::RightToLeft);
        // A layout constructed with a widget installs itself there; open() later reaches it
        // through window.layout().
        new QVBoxLayout(&window);
        window.show();
    }
    void TearDown() override {
        setDownloadLinksTimings(saved);
        // The tab goes first because it was built over raw pointers to services and to the
        // manager. Left to its parent window it would outlive the manager, as members are
        // destroyed in reverse order of declaration.
        delete tab;
        LinksServiceTest::TearDown();
    }

    DownloadLinksTab* open(qint64 titleId) { return open(title(titleId)); }
    // Replaces the current tab and returns once the stored preference is loaded and the window has
    // settled, so labels and cards can be read at once. The waits use EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    DownloadLinksTab* open(const ContentRef& content) {
        LinkControllerServices s = services();
        s.downloads = &manager;
        delete tab;
        tab = new DownloadLinksTab(content, s, clipboard, &window);
        window.layout()->addWidget(tab);
        EXPECT_TRUE(waitUntil([&] { return tab->controller()->isPreferenceLoaded(); }));
        EXPECT_TRUE(waitForSettledWindow(&window));
        return tab;
    }

    // An empty text is what the tests take as no message on screen.
    QString snackText() { return SnackbarHost::of(&window)->currentText(); }

    // Gives the last sheet found under the window, or null. A closed sheet can still be found for
    // a while, so tests wait for null before they open another.
    DownloadActionsSheet* sheet() {
        const auto sheets = window.findChildren<DownloadActionsSheet*>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }

    QStringList buttonTexts(LinkVersionCard* card) {
        QStringList out;
        // Reads label() and not text(), because a button's text is empty while it is loading.
        for (auto* b : card->buttons()) out.append(b->label());
        return out;
    }

    DownloadLinksTimings saved;
    QTemporaryDir folder;
    QWidget window;
    downloads::DownloadManagerService manager{downloads::makeThreadWorkerFactory(),
                                              downloads::DownloadManagerTimings{50, 100}};
    // Shared with the tab, so the fixture can still read what was copied.
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    DownloadLinksTab* tab = nullptr;
};

TEST_F(DownloadLinksTabTest, FilmVersionsBestFirstAndOneFileEach) {
    open(1001);
    EXPECT_EQ(tab->downloaderLabel()->text(), QStringLiteral("دانلودر پیش‌فرض شما: کاورو"));
    // A film has no seasons, so neither the dropdown nor the heading is created.
    EXPECT_EQ(tab->seasonDropdown(), nullptr);
    EXPECT_EQ(tab->seasonHeading(), nullptr);
    tab->controller()->changeLinkType("زبان اصلی");
    // The cards follow the selected type, so they are read only after the change.
    auto cards = tab->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->versionText(), QStringLiteral("4K HDR"));
    EXPECT_EQ(cards[2]->versionText(), QStringLiteral("720p WEB-DL"));
    for (auto* c : cards) EXPECT_FALSE(c->isExpanded());
    // The click lands near the top left corner of the folded card itself; a press on a button
    // would not change the expansion.
    QTest::mouseClick(cards[0], Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(cards[0]->isExpanded());
    // The expanded state flips at once, but the buttons appear in the course of the animation and
    // need a wait.
    ASSERT_TRUE(waitUntil([&] { return cards[0]->buttons()[0]->isVisible(); }));
    EXPECT_EQ(buttonTexts(cards[0]), QStringList{"دانلود فایل"});
    EXPECT_EQ(cards[0]->sizeLabel()->text(), QStringLiteral("حجم فایل: ") + ltrIsolate(QStringLiteral("2.4 GB")));
    ASSERT_TRUE(waitForSettledWindow(&window));
    tab->grab().save(testPicturePath("download_links_film.png"));
}

TEST_F(DownloadLinksTabTest, ALatinVersionNameSitsBesideItsLabel) {
    open(1001);
    tab->controller()->changeLinkType("زبان اصلی");
    LinkVersionCard* card = tab->cards()[0];
    auto* version = card->findChild<QLabel*>(QStringLiteral("link-version-text"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("4K HDR"));
    // Right to left: the name's right end is at the label's right edge, next to "کیفیت".
    const QImage shot = version->grab().toImage();
    // Finds the rightmost bright pixel, as the text is lighter than its background; -1 remains if
    // nothing was drawn. In a picture 100 px wide the result must be above 88, so 89 passes and 88
    // fails.
    int rightmost = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) > 200) rightmost = std::max(rightmost, x);
    ASSERT_GE(rightmost, 0) << "no text drawn";
    EXPECT_GT(rightmost, shot.width() - 12) << "the name sits " << shot.width() - rightmost << " px from its label";
    tab->grab().save(testPicturePath(QStringLiteral("download_card_latin_version.png")));
}

TEST_F(DownloadLinksTabTest, AnUnnumberedEpisodeReadsAsAFile) {
    nlohmann::json series = title(2002).raw();
    // Episode 0 means no number. This card otherwise reads episodes 1 and 2; now the changed link
    // takes the plain file label and comes first, since 0 sorts before 1.
    series["downloads"][0]["episode"] = 0;
    open(ContentRef(series));
    ASSERT_FALSE(tab->cards().isEmpty());
    EXPECT_EQ(buttonTexts(tab->cards()[0]), (QStringList{"دانلود فایل", "قسمت 1"}));
}

TEST_F(DownloadLinksTabTest, SeriesSeasonsEpisodesAndEmptyChoices) {
    open(2001);
    ASSERT_NE(tab->seasonDropdown(), nullptr);
    EXPECT_EQ(tab->seasonHeading()->text(), QStringLiteral("فصل 1"));
    tab->controller()->changeLinkSeason(2);
    EXPECT_EQ(tab->seasonHeading()->text(), QStringLiteral("فصل 2"));
    auto cards = tab->cards();
    ASSERT_EQ(cards.size(), 2);
    cards[0]->setExpanded(true, false);
    EXPECT_EQ(buttonTexts(cards[0]), (QStringList{"قسمت 1", "قسمت 2", "قسمت 3"}));
    EXPECT_EQ(cards[0]->sizeLabel()->text(),
              QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("1.20 GB")));
    ASSERT_TRUE(waitForSettledWindow(&window));
    tab->grab().save(testPicturePath("download_links_series.png"));

    // Season 2 stays selected and has no links of this type, which gives the text for an empty
    // category. A title without any links gets a different text, checked at the end.
    tab->controller()->changeLinkType("دوبله فارسی");
    ASSERT_NE(tab->emptyLabel(), nullptr);
    EXPECT_EQ(tab->emptyLabel()->text(),
              QStringLiteral("لینکی در این دسته‌بندی وجود ندارد."));

    open(3001);  // an anime without seasons: its numbered episodes
    EXPECT_EQ(tab->seasonDropdown(), nullptr);
    ASSERT_EQ(tab->cards().size(), 1);
    EXPECT_EQ(buttonTexts(tab->cards()[0]), (QStringList{"قسمت 1", "قسمت 2"}));

    open(2002);  // all season 0: still its links
    ASSERT_EQ(tab->cards().size(), 1);
    EXPECT_EQ(buttonTexts(tab->cards()[0]), (QStringList{"قسمت 1", "قسمت 2"}));

    open(1002);
    ASSERT_NE(tab->emptyLabel(), nullptr);
    EXPECT_EQ(tab->emptyLabel()->text(), QStringLiteral("لینک دانلودی برای این عنوان یافت نشد."));
}

TEST_F(DownloadLinksTabTest, NeedsLoginAndServerRefusals) {
    open(1001);
    auto* card = tab->cards()[0];
    // The button is pressed right after this call, so the card has to be open without waiting for
    // an animation.
    card->setExpanded(true, false);
    QTest::mouseClick(card->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("برای دانلود فایل ابتدا وارد حساب کاربری خود شوید."));
    // Still idle: the missing login is reported without a fetch being left in progress.
    EXPECT_EQ(tab->controller()->fetchState(), DetailActionStatus::idle);
    // Clears the message, or the next wait for a non-empty text would be met by the old one.
    SnackbarHost::of(&window)->hideCurrent();

    loginWith("sample-token");
    // The refusal arrives with HTTP status 200 and an empty message, so the tab has to read the
    // status field and supply a general error word itself.
    service.overrideRoute("/api/v2/api_download.php", RouteOverride{200, R"({"status":"error","message":""})"});
    const MediaLink link = tab->controller()->currentVersionGroups()[0].links[0];
    // Calling the card directly returns a future to wait on, which a mouse click would not. It
    // finishes after a refusal too.
    ASSERT_TRUE(waitForFuture(card->openDownloadActions(link)));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("خطا"));
    EXPECT_EQ(sheet(), nullptr);
    SnackbarHost::of(&window)->hideCurrent();

    // An address that is not http(s) is refused in the client's own words.
    service.overrideRoute("/api/v2/api_download.php",
                          RouteOverride{200, R"({"status":"success","download_url":"file:///etc/passwd"})"});
    ASSERT_TRUE(waitForFuture(card->openDownloadActions(link)));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), kRefusedAddressText);
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(DownloadLinksTabTest, BuiltInDownloaderAddsOnceThenRefusesTheDuplicate) {
    loginWith("sample-token");
    open(1001);
    auto* card = tab->cards()[0];
    const MediaLink link = tab->controller()->currentVersionGroups()[0].links[0];
    // The same link goes through the same steps twice; only the expected message differs between
    // the rounds.
    for (const QString expected :
         {"دانلود آغاز شد. به بخش دانلودها مراجعه کنید.",
          "این فایل هم‌اکنون در لیست دانلودها وجود دارد."}) {
        // Not awaited yet: the sheet has to be answered first, and the future is checked after the
        // click.
        auto f = card->openDownloadActions(link);
        ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
        EXPECT_EQ(sheet()->downloadButton()->text(), QStringLiteral("دانلود با کاورو"));
        sheet()->grab().save(testPicturePath("download_actions_sheet.png"));
        QTest::mouseClick(sheet()->downloadButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForFuture(f));
        ASSERT_TRUE(waitUntil([&] { return snackText() == expected; })) << snackText().toStdString();
        SnackbarHost::of(&window)->hideCurrent();
        // Without this wait the second round could find the closing sheet of the first and press
        // its button.
        ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    }
    // One task after two rounds shows that the refused duplicate was not added under another
    // entry.
    ASSERT_EQ(manager.taskCount(), 1);
    EXPECT_EQ(manager.taskAt(0).quality, card->versionText());
    // The accepted task is paused so that it does not go on working while the fixture is torn
    // down.
    manager.pauseAllDownloads();
}

TEST_F(DownloadLinksTabTest, BrowserIdmAndCopy) {
    loginWith("sample-token");
    // Stored before open(), because the tab loads the preference when it is created.
    ASSERT_TRUE(Preferences::instance().setString("pref_downloader", "مرورگر"));
    open(1001);
    const MediaLink link = tab->controller()->currentVersionGroups()[0].links[0];
    const QString address = url("/media/video/sample_720p.mkv");
    auto* card = tab->cards()[0];

    auto f = card->openDownloadActions(link);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(sheet()->downloadButton()->text(), QStringLiteral("دانلود با مرورگر"));
    QTest::mouseClick(sheet()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_EQ(launch.urls->opened, QStringList{address});
    // Nothing signals that a message did not come, so the posted work is run first and the text
    // checked after it.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(snackText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));  // the closed sheet is gone

    f = card->openDownloadActions(link);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }));
    QTest::mouseClick(sheet()->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_EQ(clipboard->texts, QStringList{address});
    // No wait is needed here: the message is already up when the future finishes.
    EXPECT_EQ(snackText(), QStringLiteral("لینک با موفقیت کپی شد."));
    SnackbarHost::of(&window)->hideCurrent();
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));

    // Where the external manager cannot exist, its stored choice reads as the
    // built-in downloader, as on the settings page.
    ASSERT_TRUE(Preferences::instance().setString("pref_downloader", "دانلود منیجر IDM"));
    open(1001);
    EXPECT_EQ(tab->downloaderLabel()->text(), QStringLiteral("دانلودر پیش‌فرض شما: کاورو"));
    EXPECT_FALSE(tab->controller()->isIdmPreferred());
    // The link was copied from an earlier tab and stays valid, but the card must come from the new
    // one.
    f = tab->cards()[0]->openDownloadActions(link);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }));
    EXPECT_EQ(sheet()->downloadButton()->text(), QStringLiteral("دانلود با کاورو"));
    // Copying serves here just to answer the sheet, so that the future can finish.
    QTest::mouseClick(sheet()->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(f));
    SnackbarHost::of(&window)->hideCurrent();
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));

    // On Windows without the manager installed: the browser takes the address, nothing is said.
    FakeLaunchPlatform windows(HostSystem::windows);
    // The Windows platform shares the recorders of the fixture, so the checks below can keep
    // reading launch.
    windows.urls = launch.urls;
    windows.processes = launch.processes;
    // The open tab still holds a raw pointer to the service replaced here. services() hands out
    // the new one at the next open(), which therefore has to come before any press.
    downloaders = std::make_unique<ExternalDownloaderService>(windows.platform());
    open(1001);
    card = tab->cards()[0];
    // Drops the address recorded by the first browser download, so the comparison below sees this
    // press alone.
    launch.urls->opened.clear();
    f = card->openDownloadActions(link);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }));
    QTest::mouseClick(sheet()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(f));
    ASSERT_TRUE(waitUntil([&] { return !launch.urls->opened.isEmpty(); }));
    EXPECT_EQ(launch.urls->opened, QStringList{address});
    EXPECT_TRUE(launch.processes->starts.empty());
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(snackText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));

    // ... and when the browser refuses too, the manager is "not installed".
    launch.urls->accepts = false;
    f = card->openDownloadActions(link);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }));
    QTest::mouseClick(sheet()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("برنامه دانلود منیجر IDM روی سیستم شما نصب نیست!"));
}

TEST_F(DownloadLinksTabTest, ButtonsShowTheirOwnPendingResolution) {
    loginWith("sample-token");
    open(2001);
    auto* card = tab->cards()[0];
    card->setExpanded(true, false);
    // The service holds its answer back until release(), which keeps the pending state on screen
    // long enough to check it.
    auto answer = service.holdRoute("/api/v2/api_download.php");
    QTest::mouseClick(card->buttons()[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return card->buttons()[1]->loading(); }));
    EXPECT_FALSE(card->buttons()[0]->loading());
    EXPECT_TRUE(card->buttons()[1]->text().isEmpty());
    // The first request must have reached the service before the second tap, so that the count
    // below tells one request from two.
    ASSERT_TRUE(waitUntil([&] { return answer->held(); }));
    QTest::mouseClick(card->buttons()[1], Qt::LeftButton);  // ignored while pending
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(card->isExpanded());  // a button tap does not fold the card
    answer->release();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(service.requestsTo("/api/v2/api_download.php").size(), 1u);  // the second tap sent nothing
    EXPECT_FALSE(card->buttons()[1]->loading());
    closeOverlayOf(sheet());
}

TEST_F(DownloadLinksTabTest, ViewsAndIcons) {
    EXPECT_EQ(linkTypeIcon("دوبله فارسی"), QStringLiteral("assets/icons/microphone.svg"));
    EXPECT_EQ(linkTypeIcon("زیرنویس چسبیده"), QStringLiteral("assets/icons/closed-caption.svg"));
    EXPECT_EQ(linkTypeIcon("زبان اصلی"), QStringLiteral("assets/icons/globe.svg"));
    // A type that names both dubbing and subtitles takes the dubbing icon.
    EXPECT_EQ(linkTypeIcon("دوبله و زیرنویس"), QStringLiteral("assets/icons/microphone.svg"));
    // A fresh object carries the defaults, whatever shorter values SetUp has put in force.
    EXPECT_EQ(DownloadLinksTimings{}.cardExpandMs, 300);
    EXPECT_EQ(DownloadLinksTimings{}.snackMs, 4000);
}

}  // namespace
