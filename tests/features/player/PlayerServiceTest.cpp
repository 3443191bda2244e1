/*
 * Checks two sides of the player service: the preroll ad, and the playback preferences it loads
 * and saves. A table of hand-made answers first goes straight to the ad parser; the fixture tests
 * then fetch an ad from a local service and round-trip the preferences through the store. The
 * order inside those tests matters, since later steps build on the switch, route or values set by
 * earlier ones.
 */
#include "features/player/service/PlayerService.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/player/service/AdApi.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace player;

using nlohmann::json;

namespace {

ApiResponse answer(std::optional<json> body) {
    ApiResponse r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

TEST(PrerollAdTest, ReadsTheAnswerBesideItsStatus) {
    // has_ad counts only as a JSON true beside a "success" status: the text "true", the number 1
    // or a flag nested under data give no ad. The duration may be an integer or numeric text, so
    // "12" gives 12, while 7.0, "abc" and a missing value fall back to 5 seconds.
    struct Case {
        std::optional<json> body;
        bool ad;
        QString image;
        int seconds;
        std::optional<QString> link;
    } cases[] = {
        {json{{"status", "success"}, {"has_ad", true}}, true, "", 5, std::nullopt},
        {json{{"status", "success"},
              {"has_ad", true},
              {"duration", "12"},
              {"image", "http://x/a.jpg"},
              {"link_url", nullptr}},
         true, "http://x/a.jpg", 12, std::nullopt},
        {json{{"status", "success"}, {"has_ad", true}, {"duration", 7}, {"link_url", "x.example"}}, true, "", 7,
         QString("x.example")},
        {json{{"status", "success"}, {"has_ad", true}, {"duration", 7.0}}, true, "", 5, std::nullopt},
        {json{{"status", "success"}, {"has_ad", true}, {"duration", "abc"}}, true, "", 5, std::nullopt},
        {json{{"status", "success"}, {"has_ad", "true"}}, false, "", 0, std::nullopt},
        {json{{"status", "success"}, {"has_ad", 1}}, false, "", 0, std::nullopt},
        {json{{"status", "error"}, {"has_ad", true}}, false, "", 0, std::nullopt},
        {json{{"status", "success"}, {"data", {{"has_ad", true}}}}, false, "", 0, std::nullopt},
        {std::nullopt, false, "", 0, std::nullopt},
        {json::array(), false, "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string what = c.body ? c.body->dump() : "<none>";
        const auto ad = prerollAdFromResponse(answer(c.body));
        ASSERT_EQ(ad.has_value(), c.ad) << what;
        // Rows without an ad end here, so their image, seconds and link columns are never
        // compared.
        if (!ad) continue;
        EXPECT_EQ(ad->imageUrl, c.image) << what;
        EXPECT_EQ(ad->durationSeconds, c.seconds) << what;
        EXPECT_EQ(ad->linkUrl, c.link) << what;
    }
}

class PlayerServiceTest : public CoreServiceTest {
protected:
    ScopedPreferences prefs;
};

TEST_F(PlayerServiceTest, AdFromTheLocalServiceFollowsItsSwitch) {
    AdApi api(client.get());
    PlayerService s(&api);
    EXPECT_FALSE(await(s.fetchPrerollAd()).has_value());

    service.data("player/ad")["enabled"] = true;
    const auto ad = await(s.fetchPrerollAd());
    ASSERT_TRUE(ad.has_value());
    EXPECT_EQ(ad->durationSeconds, 5);
    EXPECT_TRUE(ad->imageUrl.startsWith(QString::fromStdString(service.baseUrl())));
    EXPECT_TRUE(ad->linkUrl.has_value());
    service.data("player/ad")["enabled"] = false;

    // A server error has to fail the fetch, unlike the switched-off ad above, which succeeds with
    // an empty result.
    service.overrideRoute("/api/v2/api_ad.php", RouteOverride{500, std::string("{}")});
    EXPECT_TRUE(failed(s.fetchPrerollAd()));
}

TEST_F(PlayerServiceTest, PreferencesDefaultRoundTripAndReadStrictly) {
    // The preference calls work without an ad API, so null is enough here.
    PlayerService s(nullptr);
    EXPECT_EQ(await(s.loadPlaybackPrefs()), PlaybackPrefs{});
    const PlaybackPrefs d = await(s.loadPlaybackPrefs());
    EXPECT_FALSE(d.subtitleAtTop);
    EXPECT_EQ(d.subtitleSize, 37.0);
    EXPECT_EQ(d.subtitleColor, 0xFFFFFFFFu);
    EXPECT_EQ(d.subtitleBackground, 0u);
    EXPECT_EQ(d.playbackRate, 1.0);

    settle(s.saveSubtitlePosition(true));
    settle(s.saveSubtitleSize(45));
    settle(s.saveSubtitleColor(0xFFF44336));
    settle(s.saveSubtitleBackground(0x8A000000));
    settle(s.savePlayRate(1.25));
    const PlaybackPrefs p = await(s.loadPlaybackPrefs());
    EXPECT_EQ(p, (PlaybackPrefs{true, 45, 0xFFF44336, 0x8A000000, 1.25}));
    EXPECT_EQ(Preferences::instance().getString("sub_align"), QString("top"));
    // The colour is stored as a positive 64-bit number: 0xFFF44336 is 4294198070, which a signed
    // 32-bit integer can't hold.
    EXPECT_EQ(Preferences::instance().getInt("sub_color"), qint64(0xFFF44336));

    // The stored position is matched by case, so "TOP" reads as not at the top.
    Preferences::instance().setString("sub_align", "TOP");
    EXPECT_FALSE(await(s.loadPlaybackPrefs()).subtitleAtTop);

    Preferences::instance().setFailWrites(true);
    EXPECT_TRUE(failed(s.savePlayRate(2.0)));
    Preferences::instance().setFailWrites(false);
    // The refused write of 2.0 leaves the earlier 1.25 in place.
    EXPECT_EQ(await(s.loadPlaybackPrefs()).playbackRate, 1.25);
}

}  // namespace
