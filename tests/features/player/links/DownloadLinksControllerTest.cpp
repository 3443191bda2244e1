/*
 * Checks the two controllers behind a title's links, one for downloading and one for watching
 * online, without any widgets. Each is built from a sample title and a set of services, offers its
 * selections at once, and picks up the stored downloader or player name a little later, so tests
 * store the preference before construction and wait for isPreferenceLoaded before judging it.
 * Resolving a link is asynchronous and needs a session: the future gives an address or nullopt,
 * and the reason for a nullopt is read from the controller's state and message. Held and
 * overridden routes put the server's answer under the test's control.
 */
#include "core/TextUtils.h"
#include "LinksTestFixture.h"

#include "core/ApiException.h"
#include "core/Preferences.h"
#include "core/TextUtils.h"
#include "features/player/links/WatchOnlineController.h"
#include "support/WaitsForAnswerCount.h"

#include <QPointer>

using namespace player;

namespace {

using nlohmann::json;

// Flattens the groups in their given order, so one comparison checks both which versions are there
// and how they are sorted.
QStringList versionTexts(const QList<LinkVersionGroup>& groups) {
    QStringList out;
    for (const auto& g : groups) out.append(g.versionText);
    return out;
}

class DownloadLinksControllerTest : public LinksServiceTest {};

TEST_F(DownloadLinksControllerTest, FilmVersionsAndPreferredDownloader) {
    ASSERT_TRUE(Preferences::instance().setString("pref_downloader", "دانلودر ناشناخته"));
    // The stored name is not there yet after construction, so the checks up to the wait below see
    // the built-in downloader's name.
    DownloadLinksController c(title(1001), services());
    EXPECT_EQ(c.preferredDownloaderName(), QStringLiteral("کاورو"));  // the first frame
    EXPECT_TRUE(c.isSingleFileTitle());
    EXPECT_FALSE(c.showsSeasons());
    EXPECT_EQ(c.types(), (QStringList{"زبان اصلی", "دوبله فارسی", "زیرنویس چسبیده"}));
    EXPECT_EQ(c.selectedType(), QStringLiteral("زیرنویس چسبیده"));
    // The film opens on the last of its three types; the versions and sizes checked next belong to
    // this one.
    c.changeLinkType("زبان اصلی");
    EXPECT_EQ(versionTexts(c.currentVersionGroups()), (QStringList{"4K HDR", "1080p BluRay x265", "720p WEB-DL"}));
    const auto groups = c.currentVersionGroups();
    EXPECT_EQ(c.linkSizeLabel(groups[0].links), QStringLiteral("حجم فایل: ") + ltrIsolate(QStringLiteral("2.4 GB")));
    EXPECT_EQ(c.linkFileName(groups[1].links[0]), QStringLiteral("The.Last.Harbor.1080p.BluRay.x265.mkv"));

    // Connected before the wait lets the load finish, so its signal cannot be missed; exactly one
    // is expected for the whole load.
    int changes = 0;
    QObject::connect(&c, &DownloadLinksController::changed, [&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return c.isPreferenceLoaded(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.preferredDownloaderName(), QStringLiteral("دانلودر ناشناخته"));  // not normalised here
    EXPECT_FALSE(c.isBrowserPreferred());
    EXPECT_FALSE(c.isIdmPreferred());
}

TEST_F(DownloadLinksControllerTest, SeasonsAnimeFlatSeriesAndEmptyTitles) {
    {
        DownloadLinksController c(title(2001), services());
        EXPECT_FALSE(c.isSingleFileTitle());
        EXPECT_EQ(c.seasons(), (QList<int>{1, 2}));
        EXPECT_EQ(c.selectedSeason(), 1);
        EXPECT_EQ(c.selectedType(), QStringLiteral("زبان اصلی"));
        auto groups = c.currentVersionGroups();
        ASSERT_EQ(versionTexts(groups), (QStringList{"1080p WEB-DL x265", "720p WEB-DL"}));
        QList<int> episodes;
        for (const auto& l : groups[0].links) episodes.append(l.episode);
        EXPECT_EQ(episodes, (QList<int>{1, 2, 3}));
        // Several episodes in a group switch the label from the file's size to the average per
        // episode.
        EXPECT_EQ(c.linkSizeLabel(groups[0].links),
                  QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("600.0 MB")));
        // The selected type stays as it was, so the groups read next are the second season's in
        // the original language.
        c.changeLinkSeason(2);
        groups = c.currentVersionGroups();
        EXPECT_EQ(c.linkSizeLabel(groups[0].links),
                  QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("1.20 GB")));
        EXPECT_EQ(c.linkFileName(groups[0].links[1]), QStringLiteral("House.of.Echoes.S02E02.1080p.WEB-DL.x265.mkv"));
        // A type without links in the selected season is accepted and leaves the list empty; the
        // controller does not fall back to another type.
        c.changeLinkType("دوبله فارسی");
        EXPECT_TRUE(c.currentVersionGroups().isEmpty());
    }
    {  // an anime without seasons whose links number their episodes: one file per episode
        // Season 0 does not hide the numbering: the second link's file name still gets S00E02,
        // which keeps the episodes' files apart.
        DownloadLinksController c(title(3001), services());
        EXPECT_FALSE(c.isSingleFileTitle());
        EXPECT_FALSE(c.showsSeasons());
        const auto groups = c.currentVersionGroups();
        ASSERT_EQ(groups.value(0).links.size(), 2);
        EXPECT_EQ(c.linkFileName(groups[0].links[1]), QStringLiteral("Skyward.Blade.S00E02.1080p.WEB-DL.SoftSub.mkv"));
        EXPECT_EQ(c.linkSizeLabel(groups[0].links),
                  QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("452.5 MB")));
    }
    {  // an anime without seasons or episode numbers is one file per link
        // Works on a copy of the title used above and changes nothing but the episode numbers, so
        // these alone turn it into a single-file title and drop the S00E02 part from the file
        // name.
        json anime = title(3001).raw();
        for (json& link : anime["downloads"]) link["episode"] = 0;
        DownloadLinksController c(ContentRef(anime), services());
        EXPECT_TRUE(c.isSingleFileTitle());
        EXPECT_EQ(c.linkFileName(c.currentVersionGroups()[0].links[0]),
                  QStringLiteral("Skyward.Blade.1080p.WEB-DL.SoftSub.mkv"));
    }
    {  // a series whose links are all season 0 still shows them
        DownloadLinksController c(title(2002), services());
        EXPECT_FALSE(c.isSingleFileTitle());
        EXPECT_TRUE(c.seasons().isEmpty());
        // The selected season stays 1 although no season is offered, so the season 0 links must be
        // shown without being filtered by it.
        EXPECT_EQ(c.selectedSeason(), 1);
        const auto groups = c.currentVersionGroups();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].links.size(), 2);
        EXPECT_EQ(groups[0].links[0].episode, 1);
    }
    {  // no links: one unknown type, selected, and nothing to show
        DownloadLinksController c(title(1002), services());
        EXPECT_EQ(c.types(), QStringList{"نامشخص"});
        EXPECT_EQ(c.selectedType(), QStringLiteral("نامشخص"));
        EXPECT_TRUE(c.currentVersionGroups().isEmpty());
    }
}

TEST_F(DownloadLinksControllerTest, ResolutionStates) {
    DownloadLinksController c(title(1001), services());
    // links() is not in the order of the version groups: index 2 is the 4K file, which the groups
    // list first.
    const MediaLink link = c.links()[2];

    // No session: needs login, no request.
    EXPECT_EQ(await(c.fetchLinkDownloadUrl(link)), std::nullopt);
    // The nullopt alone does not tell a missing login from a failure; the state does, and it stays
    // until it is reset.
    EXPECT_EQ(c.fetchState(), DetailActionStatus::needsLogin);
    EXPECT_TRUE(service.requestsTo("/api/v2/api_download.php").empty());
    c.resetFetchState();
    EXPECT_EQ(c.fetchState(), DetailActionStatus::idle);

    loginWith("sample-token");
    // The future is kept instead of awaited at once, so the loading mark can be seen while the
    // request is under way.
    auto f = c.fetchLinkDownloadUrl(link);
    ASSERT_TRUE(waitUntil([&] { return c.loadingLinkId().has_value(); }));
    EXPECT_EQ(*c.loadingLinkId(), link.id);
    EXPECT_EQ(await(f), url("/media/video/sample_4k.mkv"));
    // By the time the caller has the address, the mark is gone and the state is back to idle;
    // success has no state of its own to reset.
    EXPECT_FALSE(c.loadingLinkId().has_value());
    EXPECT_EQ(c.fetchState(), DetailActionStatus::idle);

    // The server's refusal.
    service.overrideRoute("/api/v2/api_download.php",
                          RouteOverride{200, R"({"status":"error","message":"لینک منقضی شده"})"});
    EXPECT_EQ(await(c.fetchLinkDownloadUrl(link)), std::nullopt);
    EXPECT_EQ(c.fetchState(), DetailActionStatus::error);
    // A refusal inside a 200 answer reaches the user in the server's own words, unlike the
    // transport failure below.
    EXPECT_EQ(c.errorMessage(), QStringLiteral("لینک منقضی شده"));
    c.resetFetchState();
    EXPECT_FALSE(c.errorMessage().has_value());

    // A transport failure.
    service.overrideRoute("/api/v2/api_download.php", RouteOverride{503, "down"});
    // Emptied so that the last line read below can come only from this failure.
    logLines.clear();
    EXPECT_EQ(await(c.fetchLinkDownloadUrl(link)), std::nullopt);
    // The user gets a general connection message rather than the body "down"; the technical detail
    // goes to the log.
    EXPECT_EQ(c.errorMessage(), QStringLiteral("خطا در ارتباط با سرور"));
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_TRUE(logLines.last().startsWith("Error fetching download url: ")) << logLines.last().toStdString();
    // The session token must stay out of the log, even when the request that carried it failed.
    EXPECT_FALSE(logLines.last().contains("sample-token"));
}

TEST_F(DownloadLinksControllerTest, OverlappingResolutionsClearOnlyTheirOwnMark) {
    loginWith("sample-token");
    DownloadLinksController c(title(1001), services());
    const MediaLink first = c.links()[0], second = c.links()[1];
    // Both holds are set before any request. Waiting for the first to be held before starting the
    // second fixes which request gets which answer.
    auto firstAnswer = service.holdRoute("/api/v2/api_download.php");
    auto secondAnswer = service.holdRoute("/api/v2/api_download.php");
    auto f1 = c.fetchLinkDownloadUrl(first);
    ASSERT_TRUE(waitUntil([&] { return firstAnswer->held(); }));
    auto f2 = c.fetchLinkDownloadUrl(second);
    ASSERT_TRUE(waitUntil([&] { return secondAnswer->held(); }));
    ASSERT_TRUE(waitUntil([&] { return c.isLinkLoading(first.id) && c.isLinkLoading(second.id); }));
    EXPECT_EQ(c.loadingLinkId(), second.id);  // the newest
    firstAnswer->release();
    ASSERT_TRUE(waitForFuture(f1));
    // The checks that follow mean something only while the second request is still open, so the
    // test stops here if it has finished too.
    ASSERT_FALSE(f2.isFinished());
    // The second is still pending and keeps its mark.
    EXPECT_FALSE(c.isLinkLoading(first.id));
    EXPECT_TRUE(c.isLinkLoading(second.id));
    // Finishing the older request must not clear the newer one's mark; a single shared "loading"
    // flag would lose it here.
    EXPECT_EQ(c.loadingLinkId(), second.id);
    secondAnswer->release();
    ASSERT_TRUE(waitForFuture(f2));
    EXPECT_FALSE(c.loadingLinkId().has_value());
}

TEST_F(DownloadLinksControllerTest, NothingRunsAfterTheControllerIsGone) {
    loginWith("sample-token");
    auto* c = new DownloadLinksController(title(1001), services());
    QPointer<DownloadLinksController> guard(c);
    // Starts counting before the request is sent, so its answer cannot slip past.
    const AnswerCount answers(*client);
    auto answer = service.holdRoute("/api/v2/api_download.php");
    auto f = c->fetchLinkDownloadUrl(c->links()[0]);
    // Deleting only once the server holds the request makes sure the controller goes away in
    // mid-flight, not before anything was sent.
    ASSERT_TRUE(waitUntil([&] { return answer->held(); }));
    delete c;
    // Read before the release, so that one more than this number can be the late answer itself.
    const int before = answers.value();
    answer->release();
    // The future has to end although its controller is gone; otherwise a caller waiting on it
    // would hang.
    ASSERT_TRUE(waitUntil([&] { return f.isFinished() || f.isCanceled(); }, 5000));
    ASSERT_TRUE(answers.waitFor(before + 1));  // the late answer came and what it set off ran
    EXPECT_TRUE(f.isCanceled() || !f.isValid() || f.isFinished());
}

TEST_F(DownloadLinksControllerTest, DownloaderChoices) {
    struct Case {
        QString stored;
        bool browser;
        bool idm;
    };
    const Case cases[] = {
        {"مرورگر", true, false},
        {"دانلود منیجر IDM", false, false},  // off Windows it reads as the built-in downloader
        {"کاورو", false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Preferences::instance().setString("pref_downloader", c.stored));
        DownloadLinksController controller(title(1001), services());
        // Without this wait the rows expecting false would pass on the default name, before the
        // stored one was looked at.
        ASSERT_TRUE(waitUntil([&] { return controller.isPreferenceLoaded(); }));
        EXPECT_EQ(controller.isBrowserPreferred(), c.browser) << c.stored.toStdString();
        EXPECT_EQ(controller.isIdmPreferred(), c.idm) << c.stored.toStdString();
    }
}

// Adds nothing to the shared fixture; it gives the watch controller's tests a suite name of their
// own.
class WatchOnlineControllerTest : public LinksServiceTest {};

TEST_F(WatchOnlineControllerTest, SelectionsOfEachKindOfTitle) {
    {
        // Selections narrow step by step, from season to episode to type, and the links left over
        // are the qualities of one episode: here 1080p, selected first, and 720p.
        WatchOnlineController c(title(2001), services());
        EXPECT_TRUE(c.isSeries());
        EXPECT_EQ(c.seasons(), (QList<int>{1, 2}));
        EXPECT_EQ(c.selectedSeason(), 1);
        EXPECT_EQ(c.episodes(), (QList<int>{1, 2, 3}));
        EXPECT_EQ(c.selectedEpisode(), 1);
        EXPECT_EQ(c.selectedType(), QStringLiteral("زبان اصلی"));
        ASSERT_EQ(c.filteredLinks().size(), 2);
        EXPECT_EQ(c.selectedLink()->quality, QStringLiteral("1080p"));
        c.changeWatchSeason(2);
        EXPECT_EQ(c.selectedEpisode(), 1);
        // The selected link follows the change without a further call, so season 2 and episode 3
        // show up in it directly.
        c.changeWatchEpisode(3);
        EXPECT_EQ(c.selectedLink()->season, 2);
        EXPECT_EQ(c.selectedLink()->episode, 3);
        c.changeWatchLink(c.filteredLinks()[1]);
        EXPECT_EQ(c.selectedLink()->quality, QStringLiteral("720p"));
    }
    {  // a series all in season 0 is chosen by episode
        WatchOnlineController c(title(2002), services());
        EXPECT_TRUE(c.isSeries());
        EXPECT_TRUE(c.seasons().isEmpty());
        // Here the selected season is 0, while the download controller reports 1 for the same
        // title.
        EXPECT_EQ(c.selectedSeason(), 0);
        EXPECT_EQ(c.episodes(), (QList<int>{1, 2}));
        ASSERT_EQ(c.filteredLinks().size(), 1);
        // Episode 1 has the higher id, 20022, and episode 2 has 20021, so the choice goes by
        // episode number and not by id.
        EXPECT_EQ(c.selectedLink()->id, 20022);
        c.changeWatchEpisode(2);
        EXPECT_EQ(c.selectedLink()->id, 20021);
    }
    {  // a season's file without an episode number comes after its episodes
        json series = title(2001).raw();
        // Episode 0 would sort first as a number; it is listed last instead, and the initial
        // selection stays on episode 1.
        series["downloads"].push_back(json{{"id", 29990}, {"season", 1}, {"episode", 0}, {"quality", "1080p"}});
        WatchOnlineController c(ContentRef(series), services());
        EXPECT_EQ(c.episodes(), (QList<int>{1, 2, 3, 0}));
        EXPECT_EQ(c.selectedEpisode(), 1);
        c.changeWatchEpisode(0);
        ASSERT_EQ(c.filteredLinks().size(), 1);
        EXPECT_EQ(c.selectedLink()->id, 29990);
        // The selection is on episode 0 at this point, which the second season lacks; its list
        // must not carry the 0 over.
        c.changeWatchSeason(2);
        EXPECT_EQ(c.episodes(), (QList<int>{1, 2, 3}));
    }
    {  // unnumbered links without seasons: like a film
        json series = title(2002).raw();
        // With no episode numbers left there is nothing to choose by, so both links land in one
        // list.
        for (json& link : series["downloads"]) link["episode"] = 0;
        WatchOnlineController c(ContentRef(series), services());
        EXPECT_FALSE(c.isSeries());
        EXPECT_EQ(c.filteredLinks().size(), 2);
    }
    {  // a film: best quality first, the type kept across changes when offered
        WatchOnlineController c(title(1001), services());
        EXPECT_FALSE(c.isSeries());
        EXPECT_EQ(c.selectedType(), QStringLiteral("زیرنویس چسبیده"));
        c.changeWatchType("زبان اصلی");
        QStringList qualities;
        // Qualities are ranked by resolution, not compared as text: sorted as strings in
        // descending order, 720p would come before 4K and 1080p last.
        for (const auto& l : c.filteredLinks()) qualities.append(l.quality);
        EXPECT_EQ(qualities, (QStringList{"4K", "1080p", "720p"}));
    }
    {  // no links: nothing selected
        WatchOnlineController c(title(1002), services());
        // The download controller offers one unknown type for this title; this one offers none.
        EXPECT_TRUE(c.types().isEmpty());
        EXPECT_FALSE(c.selectedLink().has_value());
        // Nobody is signed in here, yet the message is about the missing link, so that is checked
        // ahead of the session.
        EXPECT_EQ(await(c.fetchPlaybackUrl()), std::nullopt);
        EXPECT_EQ(c.errorMessage(), QStringLiteral("لینکی برای پخش انتخاب نشده است."));
    }
}

TEST_F(WatchOnlineControllerTest, PlaybackResolutionAndPlayerChoice) {
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر PotPlayer"));  // not offered here
    WatchOnlineController c(title(1001), services());
    ASSERT_TRUE(waitUntil([&] { return c.isPreferenceLoaded(); }));
    EXPECT_EQ(c.preferredPlayerName(), QStringLiteral("کاورو"));
    // Falling back to the built-in player changes what the controller reports and leaves the
    // stored choice untouched.
    EXPECT_EQ(Preferences::instance().getString("pref_player"), QStringLiteral("پلیر PotPlayer"));

    EXPECT_EQ(await(c.fetchPlaybackUrl()), std::nullopt);
    EXPECT_EQ(c.fetchState(), DetailActionStatus::needsLogin);
    c.resetFetchState();

    loginWith("sample-token");
    auto f = c.fetchPlaybackUrl();
    ASSERT_TRUE(waitUntil([&] { return c.isFetching(); }));
    // No selection was changed, so this is the first link of the film's default type, a 720p file;
    // the 4K one belongs to another type.
    EXPECT_EQ(await(f), url("/media/video/sample_720p.mkv"));
    EXPECT_FALSE(c.isFetching());

    service.overrideRoute("/api/v2/api_download.php", RouteOverride{502, "bad gateway"});
    EXPECT_EQ(await(c.fetchPlaybackUrl()), std::nullopt);
    // The wording differs from the download controller's text for a failed connection, so the two
    // cannot share one constant.
    EXPECT_EQ(c.errorMessage(), QStringLiteral("خطا در برقراری ارتباط با سرور"));
    EXPECT_TRUE(logLines.last().startsWith("Error fetching playback url: "));

    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر Celluloid"));
    // A new controller is needed to see the new choice, as the name is picked up after
    // construction; a player that is offered here is taken over as stored.
    WatchOnlineController d(title(1001), services());
    ASSERT_TRUE(waitUntil([&] { return d.isPreferenceLoaded(); }));
    EXPECT_EQ(d.preferredPlayerName(), QStringLiteral("پلیر Celluloid"));
}

}  // namespace
