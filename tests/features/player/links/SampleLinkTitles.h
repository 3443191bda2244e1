/*
 * Builds, afresh on every call, a JSON array of five titles, each with its links in a "downloads"
 * array. A small lambda turns plain arguments into one link object, so every link has the same
 * eight fields. Both series list later episodes before earlier ones, so a reader that shows
 * episode 1 first must have ordered the links itself.
 */
#pragma once

#include <nlohmann/json.hpp>

// The sample links the tests use: a film in three versions, a series of two
// seasons, an anime without seasons, a series whose links are all season 0 and
// a title without links. The local service resolves exactly these ids.
inline nlohmann::json sampleLinkTitles() {
    using nlohmann::json;
    // Season or episode 0 stands for a link without that number, as in the film's links. An
    // unknown encoder is kept as an empty string, so the key is present in every link.
    auto l = [](int id, int season, int episode, const char* type, const char* quality, const char* source,
                const char* encoder, const char* size) {
        return json{{"id", id},           {"season", season}, {"episode", episode}, {"type", type},
                    {"quality", quality}, {"source", source}, {"encoder", encoder}, {"size", size}};
    };
    json film = {{"id", 1001},
                 {"type", "movie"},
                 {"title", "The Last Harbor"},
                 {"title_fa", "آخرین بندر"},
                 {"downloads",
                  json::array({
                      l(10011, 0, 0, "زبان اصلی", "720p", "WEB-DL", "", "700 MB"),
                      l(10012, 0, 0, "زبان اصلی", "1080p", "BluRay", "x265", "1.6 GB"),
                      l(10013, 0, 0, "زبان اصلی", "4K", "HDR", "", "2.4 GB"),
                      l(10014, 0, 0, "دوبله فارسی", "1080p", "BluRay", "x265", "1.7 GB"),
                      l(10015, 0, 0, "زیرنویس چسبیده", "720p", "WEB-DL", "", "720 MB"),
                  })}};
    json series = {{"id", 2001}, {"type", "series"}, {"title", "House of Echoes"}, {"downloads", json::array()}};
    int id = 20010;
    // Both loops count down, and the id is raised before use: season 2 episode 3 takes 20011 for
    // 1080p and 20012 for 720p, episode 2 then takes 20013 and 20014.
    for (int season = 2; season >= 1; --season)
        for (int episode = 3; episode >= 1; --episode) {
            series["downloads"].push_back(
                l(++id, season, episode, "زبان اصلی", "1080p", "WEB-DL", "x265", season == 1 ? "600 MB" : "1.2 GB"));
            series["downloads"].push_back(l(++id, season, episode, "زبان اصلی", "720p", "WEB-DL", "", "300 MB"));
        }
    json anime = {{"id", 3001},
                  {"type", "anime"},
                  {"title", "Skyward Blade"},
                  {"downloads",
                   json::array({
                       l(30011, 0, 1, "زیرنویس چسبیده", "1080p", "WEB-DL", "", "450 MB"),
                       l(30012, 0, 2, "زیرنویس چسبیده", "1080p", "WEB-DL", "", "455 MB"),
                   })}};
    // Episode 2 comes before episode 1 here, which tells sorted episodes from episodes left in the
    // order sent.
    json flat = {{"id", 2002},
                 {"type", "series"},
                 {"title", "Capital Lines"},
                 {"downloads",
                  json::array({
                      l(20021, 0, 2, "زبان اصلی", "720p", "WEB-DL", "", "320 MB"),
                      l(20022, 0, 1, "زبان اصلی", "720p", "WEB-DL", "", "310 MB"),
                  })}};
    json none = {{"id", 1002}, {"type", "movie"}, {"title", "Iron Meridian"}, {"downloads", json::array()}};
    return json::array({film, series, anime, flat, none});
}
