/*
 * Checks how loosely typed JSON is turned into title and person values with fixed fallbacks. A
 * ContentRef wraps the raw object and its getters convert, trim or replace what they find, so the
 * tests feed it numbers as text, nulls and values of the wrong kind. Cards from the lists reach
 * the same type by conversion, while full title objects pass through unchanged. No service or
 * fixture is involved.
 */
#include "core/ContentRef.h"
#include "core/MediaCard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

TEST(ContentRefTest, ReadsEveryKeyLeniently) {
    // Without any key the type reads as a movie, the release year as a dash and the lists as empty
    // arrays, so callers need no check for missing keys.
    const ContentRef bare(json::object());
    EXPECT_EQ(bare.contentId(), 0);
    EXPECT_EQ(bare.contentType(), "movie");
    EXPECT_EQ(bare.englishTitle(), "");
    EXPECT_EQ(bare.persianTitle(), "");
    EXPECT_EQ(bare.titleFactReleaseYear(), "-");
    EXPECT_EQ(bare.top250Rank(), 0);
    EXPECT_FALSE(bare.hasTrailer());
    EXPECT_TRUE(bare.titleFactActors().is_array());
    EXPECT_TRUE(bare.downloadsJson().empty());

    // Most values here have an awkward form. The id "42" becomes a number, the rating 7.5 and the
    // duration 24 become text, and a null rating becomes an empty text. Of the four genres, the
    // null and the empty text are dropped while the number 7 is kept as "7".
    const ContentRef c(json{{"id", "42"},
                            {"type", "anime"},
                            {"title_en", ""},
                            {"title", "Skyward"},
                            {"poster", "http://x/p.jpg"},
                            {"backdrop", "http://x/b.jpg"},
                            {"trailer_url", "  http://x/t.mp4 "},
                            {"imdb_rating", 7.5},
                            {"myanimelist_rating", "8.1"},
                            {"app_rating", nullptr},
                            {"genres", json::array({"اکشن", nullptr, "", 7})},
                            {"description", "متن"},
                            {"top_250_rank", "12"},
                            {"title_romaji", "Sora"},
                            {"countries", "ژاپن"},
                            {"duration", 24},
                            {"release_year", 2019},
                            {"directors", "x"},
                            {"actors", json::array({json{{"id", 1}}})},
                            {"downloads", json::object()}});
    EXPECT_EQ(c.contentId(), 42);
    EXPECT_EQ(c.contentType(), "anime");
    // The key title_en is present but empty, and that counts as missing: the plain title is used.
    EXPECT_EQ(c.englishTitle(), "Skyward");
    EXPECT_EQ(c.persianTitle(), "Skyward");  // no title_fa: the English title
    // The spaces around the address are trimmed.
    EXPECT_EQ(c.trailerUrl(), "http://x/t.mp4");
    EXPECT_TRUE(c.hasTrailer());
    EXPECT_FALSE(c.trailerLocked());
    EXPECT_EQ(c.imdbRating(), "7.5");
    EXPECT_EQ(c.malRating(), "8.1");
    EXPECT_EQ(c.appRating(), "");
    EXPECT_EQ(c.titleGenres(), (QStringList{QStringLiteral("اکشن"), QStringLiteral("7")}));
    EXPECT_EQ(c.summaryText(), QStringLiteral("متن"));
    EXPECT_EQ(c.top250Rank(), 12);
    EXPECT_EQ(c.titleFactRomajiTitle(), "Sora");
    EXPECT_TRUE(c.titleFactCountries().isEmpty());  // a text, not a list
    EXPECT_EQ(c.titleFactDuration(), "24");
    EXPECT_EQ(c.titleFactReleaseYear(), "2019");
    // The same rule as for the countries: a text does not become a list with one entry.
    EXPECT_TRUE(c.titleFactDirectors().empty());
    EXPECT_EQ(c.titleFactActors().size(), 1u);
    // The downloads came in as an object, yet the result is still an array that callers can loop
    // over.
    EXPECT_TRUE(c.downloadsJson().is_array());
    // The dash replaces a missing year only. An empty text that was sent stays empty, unlike an
    // empty title_en.
    EXPECT_EQ(ContentRef(json{{"release_year", ""}}).titleFactReleaseYear(), "");
    // With both keys present the summary wins; the title above had only a description.
    EXPECT_EQ(ContentRef(json{{"summary", "a"}, {"description", "b"}}).summaryText(), "a");
    EXPECT_EQ(ContentRef(json::array()).contentId(), 0);
}

TEST(ContentRefTest, TrailerFlags) {
    // Any trailer address that is not blank makes the trailer present and unlocked, even against
    // has_trailer false. With a blank or missing address the flag decides, and only a real JSON
    // true counts: 1 and "true" give no trailer. A flagged trailer without an address is locked.
    struct Case {
        json raw;
        bool has, locked;
    } cases[] = {
        {json::object(), false, false},
        {json{{"has_trailer", true}}, true, true},
        {json{{"has_trailer", true}, {"trailer_url", "   "}}, true, true},
        {json{{"has_trailer", 1}, {"trailer_url", ""}}, false, false},
        {json{{"has_trailer", "true"}}, false, false},
        {json{{"has_trailer", false}, {"trailer_url", "http://x/t.mp4"}}, true, false},
        {json{{"trailer_url", "http://x/t.mp4"}}, true, false},
    };
    for (const auto& c : cases) {
        const ContentRef ref(c.raw);
        // The raw JSON is printed on failure because the rows share one assertion and could not be
        // told apart.
        EXPECT_EQ(ref.hasTrailer(), c.has) << c.raw.dump();
        EXPECT_EQ(ref.trailerLocked(), c.locked) << c.raw.dump();
    }
}

TEST(ContentRefTest, FromCardCarriesExactlyTheCardKeys) {
    MediaCard card;
    card.id = 9;
    card.title = QStringLiteral("شمشیر آسمان");
    card.image = "http://x/p.jpg";
    card.rating = "8.0";
    card.genres = {QStringLiteral("اکشن")};
    card.isAnime = true;
    const ContentRef ref = contentRefFromCard(card);
    // An exact count, so a key added to the conversion fails here even when the getters still
    // agree.
    EXPECT_EQ(ref.raw().size(), 7u);
    EXPECT_EQ(ref.contentId(), 9);
    EXPECT_EQ(ref.contentType(), "anime");
    EXPECT_EQ(ref.persianTitle(), card.title);
    // A card has a single title, and it serves as both the Persian and the English one.
    EXPECT_EQ(ref.englishTitle(), card.title);
    EXPECT_EQ(ref.posterUrl(), card.image);
    EXPECT_EQ(ref.imdbRating(), "8.0");
    EXPECT_EQ(ref.titleGenres(), card.genres);
    // The card only says anime or not, so everything that is not anime reads as a movie.
    card.isAnime = false;
    EXPECT_EQ(contentRefFromCard(card).contentType(), "movie");

    // Handed over as JSON: a card goes through the card rule, a title object stays as it is.
    EXPECT_EQ(contentRefFromJson(mediaCardToJson(card)).posterUrl(), card.image);
    // The type "series" survives, which shows that the card rule was not applied: it would have
    // given a movie.
    EXPECT_EQ(contentRefFromJson(json{{"id", 3}, {"poster", "p"}, {"type", "series"}}).contentType(), "series");
}

TEST(ContentRefTest, PersonsListsAndTypes) {
    // A null image and a missing role both read as empty text, and the id is converted from text
    // as for titles.
    const PersonRef p = personRefFromJson(json{{"id", "7"}, {"name", "سارا"}, {"image", nullptr}});
    EXPECT_EQ(p.id, 7);
    EXPECT_EQ(p.name, QStringLiteral("سارا"));
    EXPECT_EQ(p.image, "");
    EXPECT_EQ(p.role, "");
    // A value that is not an object gives id 0 instead of throwing.
    EXPECT_EQ(personRefFromJson(json("x")).id, 0);

    EXPECT_TRUE(stringListOrEmpty(json("a")).isEmpty());
    // Entries that are not text are kept in their JSON spelling, so 1.5 and true become "1.5" and
    // "true".
    EXPECT_EQ(stringListOrEmpty(json::array({1.5, true, "b"})), (QStringList{"1.5", "true", "b"}));

    EXPECT_EQ(mediaTypeWireName(MediaType::anime), "anime");
    EXPECT_EQ(mediaTypeWireName(MediaType::series), "series");
    EXPECT_EQ(mediaTypeFromWireName("movie"), MediaType::movie);
    // The match is case sensitive, and an unknown name gives an empty optional, not a default
    // type.
    EXPECT_FALSE(mediaTypeFromWireName("Movie").has_value());
    // Fixes the order of the enum values; moving movie ahead of anime fails here.
    EXPECT_LT(int(MediaType::anime), int(MediaType::movie));
}

}  // namespace
