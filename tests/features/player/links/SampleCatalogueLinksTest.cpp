/*
 * Walks the local service's own catalogue and checks that its links lead to real video, apart from
 * a few that fail on purpose. Links are parsed from each title, resolved to an address through the
 * links service, and the first bytes behind the address are read over HTTP. The last test hands
 * such addresses to the real mpv engine, directly and through the player controller. Tests that
 * need the generated sample video are skipped when it is not available.
 */
#include "core/ContentRef.h"
#include "core/CoreTestFixture.h"
#include "core/HttpClient.h"
#include "FakeService.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/links/LinkRules.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/PlayerTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QSignalSpy>

using namespace player;

namespace {

// The sample catalogue a newcomer browses (the local service's own data, not a
// test's): every link resolves to something a user can press play on.
class SampleCatalogueLinksTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = std::make_unique<DownloadLinksApi>(client.get());
        linksService = std::make_unique<DownloadLinksService>(api.get());
        // Logged in once for all tests, as they resolve links on behalf of a user.
        loginWith("sample-token");
    }

    QList<ContentRef> titles() {
        QList<ContentRef> out;
        for (const auto& t : service.data("catalogue/titles")["items"]) out.append(ContentRef(t));
        return out;
    }
    ContentRef titleById(qint64 id) {
        for (const ContentRef& t : titles())
            if (t.contentId() == id) return t;
        return ContentRef();
    }
    bool listed(const char* key, qint64 id) {
        // A missing key reads as an empty list, so no link counts as listed.
        for (const auto& v : service.data("links/links").value(key, nlohmann::json::array()))
            if (v.get<qint64>() == id) return true;
        return false;
    }
    // The status and first bytes of what an address serves.
    std::pair<int, std::string> head(const QString& address) {
        httplib::Client http("127.0.0.1", service.port());
        // The client is already bound to host and port, so the base address is cut off and only
        // the path is sent.
        const std::string path = address.mid(QString::fromStdString(service.baseUrl()).size()).toStdString();
        // The range includes both ends: bytes 0 to 3 are four bytes, enough for the signature
        // without loading the video.
        auto r = http.Get(path, httplib::Headers{{"Range", "bytes=0-3"}});
        // Without a response the status is 0, which fails the caller's comparison instead of
        // reading an absent result.
        return r ? std::pair{r->status, r->body} : std::pair{0, std::string()};
    }

    std::unique_ptr<DownloadLinksApi> api;
    std::unique_ptr<DownloadLinksService> linksService;
};

TEST_F(SampleCatalogueLinksTest, EveryLinkIsTheSampleVideoByItsQualityButTheFailuresOnPurpose) {
    if (!fakeSampleVideoAvailable()) GTEST_SKIP() << "ffmpeg is missing, so the build generated no sample video";
    // The four bytes that open a Matroska file.
    const std::string matroska("\x1A\x45\xDF\xA3", 4);
    int playable = 0, expired = 0, serverErrors = 0;
    for (const ContentRef& title : titles()) {
        for (const MediaLink& link : parseMediaLinks(title.value("downloads"))) {
            const std::string what = title.englishTitle().toStdString() + " link " + std::to_string(link.id);
            QString quality;
            // Rebuilds the suffix of the expected file name: letters and digits in lower case
            // after an underscore, so "4K HDR" gives "_4khdr". An empty quality adds nothing, not
            // even the underscore.
            for (QChar c : link.quality)
                if (c.isLetterOrNumber()) quality += c.toLower();
            if (!quality.isEmpty()) quality.prepend(QLatin1Char('_'));
            auto resolved = linksService->fetchDownloadUrl(link.id);
            // Checked before await(), because these links fail to resolve and have no address to
            // wait for.
            if (listed("server_error_link_ids", link.id)) {
                EXPECT_TRUE(failureOf<HttpException>(resolved).has_value()) << what;
                ++serverErrors;
                continue;
            }
            const QString address = await(resolved);
            // An expired link still resolves normally; only fetching its address shows the
            // failure, as status 410.
            if (listed("expired_link_ids", link.id)) {
                EXPECT_EQ(address, url("/media/video/expired" + quality.toStdString() + ".mkv")) << what;
                EXPECT_EQ(head(address).first, 410) << what;
                ++expired;
                continue;
            }
            EXPECT_EQ(address, url("/media/video/sample" + quality.toStdString() + ".mkv")) << what;
            const auto [status, bytes] = head(address);
            // Status 206 confirms that the server answers range requests with just the part asked
            // for.
            EXPECT_EQ(status, 206) << what;
            EXPECT_EQ(bytes, matroska) << what;
            ++playable;
        }
    }
    // The counts guard against a loop that passes by visiting nothing, and against failing links
    // being added or lost unnoticed.
    EXPECT_GT(playable, 200);
    EXPECT_EQ(expired, 2);
    EXPECT_EQ(serverErrors, 1);
}

TEST_F(SampleCatalogueLinksTest, TheCatalogueHoldsEveryShapeOfLinks) {
    // A film in 4K beside 1080p and 720p.
    const QList<MediaLink> film = sortByWatchQuality(parseMediaLinks(titleById(1005).value("downloads")));
    ASSERT_EQ(film.size(), 3);
    EXPECT_EQ(watchQuality(film[0].quality), 2160);
    // A series whose links are all season 0.
    const ContentRef flat = titleById(2003);
    EXPECT_EQ(flat.contentType(), QStringLiteral("series"));
    // Season 0 is not listed as a season, so an empty result fits a title without links as well;
    // the size check that follows rules that out.
    EXPECT_TRUE(distinctSeasonNumbers(parseMediaLinks(flat.value("downloads"))).isEmpty());
    EXPECT_EQ(parseMediaLinks(flat.value("downloads")).size(), 7);
    // An anime without seasons.
    const ContentRef anime = titleById(3003);
    EXPECT_EQ(anime.contentType(), QStringLiteral("anime"));
    EXPECT_TRUE(distinctSeasonNumbers(parseMediaLinks(anime.value("downloads"))).isEmpty());
    EXPECT_FALSE(parseMediaLinks(anime.value("downloads")).isEmpty());
    // A title without links.
    EXPECT_TRUE(parseMediaLinks(titleById(1013).value("downloads")).isEmpty());
}

TEST_F(SampleCatalogueLinksTest, TheRealEnginePlaysAQualityAndGivesUpOnAnExpiredLink) {
    if (!fakeSampleVideoAvailable()) GTEST_SKIP() << "ffmpeg is missing, so the build generated no sample video";
    {
        // The inner block ends this engine before the second part creates another.
        MpvPlayer player(nullMpvOutputs());
        player.open(await(linksService->fetchDownloadUrl(10053)));  // the 4K link
        // A duration above 0 means the engine has opened the file and read its length.
        ASSERT_TRUE(waitUntil([&] { return player.duration() > 0; }, 10000));
    }
    // Through the controller: the engine's end of file with an error ends the
    // wait at once, long before the first-frame bound.
    ScopedPreferences prefs;
    FakePlayerRig rig;
    PlayerTimings timings = fastPlayerTimings();
    // Far beyond the 15 seconds waited below, so a failure seen there cannot come from this
    // timeout.
    timings.firstFrameTimeoutMs = 60000;
    PlayerDependencies deps = rig.deps(timings);
    // Puts the real engine, with null outputs, in place of the one from the rig; the other
    // dependencies stay as the rig made them.
    deps.createEngine = [] { return std::make_unique<MpvPlayer>(nullMpvOutputs()); };
    PlayerArgs args = sampleArgs();
    // Resolving succeeds even for this link, so the failure has to surface in the engine.
    args.url = await(linksService->fetchDownloadUrl(10042));
    PlayerController c(args, deps);
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return c.loadFailed(); }, 15000));
    EXPECT_FALSE(c.isReady());
}

}  // namespace
