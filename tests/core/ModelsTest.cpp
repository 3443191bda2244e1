/*
 * Checks how the API's JSON becomes media cards and user profiles, and the text form of the
 * exception raised when it cannot. Fields come in two kinds: lenient ones convert a value or fall
 * back to a default, while strict ones fail the whole object with an ApiException. The tables pin
 * which field is of which kind, so loosening or tightening one shows up here.
 */
#include "core/ApiException.h"
#include "core/MediaCard.h"
#include "core/UserProfile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

TEST(MediaCard, LenientFieldsAndDefaults) {
    // A text id is read as a number and a numeric rating becomes text. Absent fields take their
    // defaults, which for bottomText is a visible word and not an empty string.
    const MediaCard c = mediaCardFromJson(json{{"id", "42"}, {"title", "اینترستلار"}, {"rating", 7.5}});
    EXPECT_EQ(c.id, 42);
    EXPECT_EQ(c.title, QStringLiteral("اینترستلار"));
    EXPECT_EQ(c.image, QString());
    EXPECT_EQ(c.rating, QStringLiteral("7.5"));
    EXPECT_TRUE(c.genres.isEmpty());
    EXPECT_FALSE(c.isAnime);
    EXPECT_EQ(c.bottomText, QStringLiteral("نامشخص"));
    EXPECT_FALSE(c.hasDub);
    EXPECT_FALSE(c.hasSub);

    // 9.8 is cut to 9, not rounded to 10, and a null image reads like an absent one.
    const MediaCard full = mediaCardFromJson(json{{"id", 9.8},
                                                  {"genres", {"درام", "علمی تخیلی"}},
                                                  {"isAnime", true},
                                                  {"bottomText", 2014},
                                                  {"hasDub", false},
                                                  {"hasSub", true},
                                                  {"image", nullptr}});
    EXPECT_EQ(full.id, 9);
    EXPECT_EQ(full.genres, QStringList({QStringLiteral("درام"), QStringLiteral("علمی تخیلی")}));
    EXPECT_TRUE(full.isAnime);
    EXPECT_EQ(full.bottomText, QStringLiteral("2014"));
    EXPECT_TRUE(full.hasSub);
    EXPECT_EQ(full.image, QString());
}

TEST(MediaCard, StrictFlagsAndGenresFailTheCard) {
    // Flags must be JSON booleans, so 1, "true" and 0.0 all fail. Genres must be an array of
    // strings: a single 3 among them costs the whole card.
    const json bad[] = {
        {{"isAnime", 1}},     {{"isAnime", "true"}},     {{"hasDub", "1"}},          {{"hasSub", 0.0}},
        {{"genres", "درام"}}, {{"genres", {"درام", 3}}}, {{"genres", {{{"a", 1}}}}}, {{"genres", json::object()}},
    };
    for (const auto& card : bad) EXPECT_THROW(mediaCardFromJson(card), ApiException) << card.dump();
    EXPECT_THROW(mediaCardFromJson(json::array()), ApiException);
    EXPECT_THROW(mediaCardFromJson(json("card")), ApiException);
    // Null counts as absent even for the strict fields.
    EXPECT_NO_THROW(mediaCardFromJson(json{{"isAnime", nullptr}, {"genres", nullptr}}));
}

TEST(UserProfile, AccountTypeDaysAndStats) {
    struct Case {
        const char* name;
        json data;
        QString accountType;
        qint64 daysLeft;
        qint64 movies;
    };
    // days_left takes the text "12" as 12 but gives 0 for any real number, even the whole 12.0. A
    // numeric account type becomes text, and null falls back to the default.
    const Case cases[] = {
        {"empty", json::object(), QStringLiteral("free"), 0, 0},
        {"vip without stats", {{"account_type", "vip"}}, QStringLiteral("vip"), 0, 0},
        {"null account type", {{"account_type", nullptr}}, QStringLiteral("free"), 0, 0},
        {"days as text", {{"days_left", "12"}}, QStringLiteral("free"), 12, 0},
        {"days as real", {{"days_left", 12.5}}, QStringLiteral("free"), 0, 0},
        {"days as whole real", {{"days_left", 12.0}}, QStringLiteral("free"), 0, 0},
        {"null stats", {{"stats", nullptr}}, QStringLiteral("free"), 0, 0},
        {"stats", {{"stats", {{"movies_watched", 3}, {"episodes_watched", nullptr}}}}, QStringLiteral("free"), 0, 3},
        {"numeric account type", {{"account_type", 1}}, QStringLiteral("1"), 0, 0},
    };
    for (const auto& c : cases) {
        const UserProfile p = UserProfile::fromJson(c.data);
        EXPECT_EQ(p.accountType, c.accountType) << c.name;
        EXPECT_EQ(p.daysLeft, c.daysLeft) << c.name;
        EXPECT_EQ(p.stats.moviesWatched, c.movies) << c.name;
        // Holds for every case: the count is either absent or null, and both read as 0.
        EXPECT_EQ(p.stats.episodesWatched, 0) << c.name;
    }
}

TEST(UserProfile, StrictCountsFailTheProfile) {
    // The counts are stricter than days_left: the text "3" fails here instead of being converted,
    // as do 5.0 and true. Stats that are present and not null must be an object.
    const json bad[] = {
        {{"stats", {{"movies_watched", "3"}}}},
        {{"stats", {{"series_watched", 5.0}}}},
        {{"stats", {{"watch_time_minutes", true}}}},
        {{"stats", "none"}},
        {{"stats", json::array()}},
    };
    for (const auto& data : bad) EXPECT_THROW(UserProfile::fromJson(data), ApiException) << data.dump();
    EXPECT_THROW(UserProfile::fromJson(json::array()), ApiException);
}

TEST(ApiException, TextForm) {
    // The dash stands where the code would be when none was given.
    EXPECT_EQ(ApiException(QStringLiteral("Empty response")).toString(),
              QStringLiteral("ApiException(-): Empty response"));
    EXPECT_STREQ(ApiException(QStringLiteral("Empty response")).what(), "ApiException(-): Empty response");
    EXPECT_EQ(ApiException(QStringLiteral("m"), QStringLiteral("c1")).toString(),
              QStringLiteral("ApiException(c1): m"));
}

}  // namespace
