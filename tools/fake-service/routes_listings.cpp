/*
 * Answers filter and search requests by scanning the whole sample catalogue, collecting the
 * matching titles, sorting them and turning them into cards. Both handlers share the text match,
 * the sort and the card builder, so a change to one of these shows in both answers. Catalogue
 * fields may be strings or numbers, and most comparisons therefore pass through one conversion to
 * text. Sorting works on full titles and has to come before the conversion to cards.
 */
#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

using nlohmann::json;

// The listings and the search over the sample catalogue: api_filter answers
// the listing pages and the advanced filter, api_search the text search and
// the live search.
namespace {
// Gives strings and numbers one comparable form: 2021 and "2021" both become "2021". The stream
// keeps 8.5 as "8.5", where std::to_string would write "8.500000". Null, booleans, arrays and
// objects become an empty string.
std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
        std::ostringstream s;
        s << v.get<double>();
        return s.str();
    }
    return {};
}

// Takes the rating as a number or as text, so 8.7 and "8.7" are equal. A missing or non-numeric
// rating counts as 0 and sorts last.
double rating(const json& title) { return std::atof(text(title.value("imdb_rating", json())).c_str()); }
long long year(const json& title) { return catalogue::number(title.value("release_year", json())); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is not scanned again. The
    // pattern must not be empty, since an empty one is found at every position.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// What a search compares: Latin letters in lower case, Arabic forms of yeh
// and kaf as the Persian ones, zero-width non-joiners as spaces.
std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    s = replaceAll(s, "\xD9\x8A", "\xDB\x8C");  // ي -> ی
    s = replaceAll(s, "\xD9\x83", "\xDA\xA9");  // ك -> ک
    s = replaceAll(s, "\xE2\x80\x8C", " ");  // ZWNJ -> space
    return s;
}

// Folds both sides, so the query "MATRIX" finds "The Matrix" and either keyboard form of yeh or
// kaf finds the other.
bool contains(const std::string& haystack, const std::string& needle) {
    return folded(haystack).find(folded(needle)) != std::string::npos;
}

bool matchesQuery(const json& title, const std::string& q) {
    // An empty query means no text filter and also lets through titles that have none of the name
    // fields.
    if (q.empty()) return true;
    for (const char* key : {"title_fa", "title_en", "title"})
        if (contains(text(title.value(key, json())), q)) return true;
    return false;
}

// Compares whole entries exactly, without folding: "Drama" does not match "drama". Anything but an
// array, such as the null of a missing field, matches nothing.
bool hasInList(const json& list, const std::string& value) {
    if (!list.is_array()) return false;
    for (const json& v : list)
        if (text(v) == value) return true;
    return false;
}

// Splits a comma-separated value and drops empty pieces: "movie,,series" gives movie and series.
// Spaces are kept as part of a piece. An empty value gives an empty set, which the filter reads as
// every type.
std::set<std::string> splitTypes(const std::string& value) {
    std::set<std::string> out;
    std::stringstream in(value);
    for (std::string piece; std::getline(in, piece, ',');)
        if (!piece.empty()) out.insert(piece);
    return out;
}

// Titles hold only director ids, so each is looked up to get a name. One director whose folded
// name contains the given text is enough, and ids without a person are passed over.
bool directedBy(FakeService& fs, const json& title, const std::string& name) {
    const json ids = title.value("director_ids", json::array());
    for (const json& id : ids) {
        const json person = catalogue::findPerson(fs, catalogue::number(id));
        if (!person.is_null() && contains(text(person.value("name", json())), name)) return true;
    }
    return false;
}

// The card of the list answers, with the year the search results also carry.
json searchCard(const json& title) {
    json card = catalogue::cardOf(title);
    card["year"] = text(title.value("release_year", json()));
    return card;
}

// Sorts in place. Every title needs an "id" key, because byId reads it with the const operator[],
// which requires the key to exist. Under "newest", two titles of 2021 with ids 5 and 9 come out as
// 9, 5. The "imdb" and "popular" orders leave ties in catalogue order, thanks to the stable sort.
// An unknown or empty name falls back to the higher id first.
void sortTitles(std::vector<json>& titles, const std::string& sort) {
    auto byId = [](const json& a, const json& b) { return catalogue::number(a["id"]) > catalogue::number(b["id"]); };
    if (sort == "newest")
        std::stable_sort(titles.begin(), titles.end(), [&](const json& a, const json& b) {
            return year(a) != year(b) ? year(a) > year(b) : byId(a, b);
        });
    else if (sort == "oldest")
        std::stable_sort(titles.begin(), titles.end(), [&](const json& a, const json& b) {
            return year(a) != year(b) ? year(a) < year(b) : !byId(a, b);
        });
    else if (sort == "imdb")
        std::stable_sort(titles.begin(), titles.end(),
                         [](const json& a, const json& b) { return rating(a) > rating(b); });
    else if (sort == "popular")
        std::stable_sort(titles.begin(), titles.end(), [](const json& a, const json& b) {
            return std::atof(text(a.value("app_rating", json())).c_str()) >
                std::atof(text(b.value("app_rating", json())).c_str());
        });
    else
        std::stable_sort(titles.begin(), titles.end(), byId);
}

}  // namespace

void registerListingRoutes(FakeService& fs) {
    fs.get("/api/v2/api_filter.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        auto param = [&req](const char* key) { return req.get_param_value(key); };
        const std::set<std::string> types = splitTypes(param("type"));
        const std::string genre = param("genre");
        // A missing or non-numeric bound parses to 0, and the checks below treat 0 as no bound.
        const double minImdb = std::atof(param("min_imdb").c_str());
        const long long minYear = std::atoll(param("min_year").c_str());
        const long long maxYear = std::atoll(param("max_year").c_str());
        const std::string country = param("country");
        const std::string language = param("language");
        const std::string age = param("age");
        const std::string status = param("status");
        const std::string director = param("director");
        // Only the exact text "true" turns the filter on; "1" or "false" leaves it off.
        const bool dub = param("dub") == "true";
        const bool sub = param("sub") == "true";
        const std::string q = param("q");
        std::vector<json> found;
        for (const json& t : catalogue::titles(fs)) {
            // The filters are combined: a title is dropped at the first one it fails. A title
            // without a type counts as a movie.
            if (!types.empty() && !types.count(t.value("type", "movie"))) continue;
            if (!genre.empty() && !hasInList(t.value("genres", json()), genre)) continue;
            // Unrated titles count as 0, so any positive minimum removes them.
            if (minImdb > 0 && rating(t) < minImdb) continue;
            if (minYear > 0 && year(t) < minYear) continue;
            if (maxYear > 0 && year(t) > maxYear) continue;
            if (!country.empty() && !hasInList(t.value("countries", json()), country)) continue;
            // Matches part of the field, so a title listing several languages in one string is
            // found by any of them. Age and status below must match in full.
            if (!language.empty() && text(t.value("language", json())).find(language) == std::string::npos) continue;
            if (!age.empty() && text(t.value("age_rating", json())) != age) continue;
            if (!status.empty() && text(t.value("status", json())) != status) continue;
            if (!director.empty() && !directedBy(fs, t, director)) continue;
            if (dub && !t.value("has_dub", false)) continue;
            if (sub && !t.value("has_sub", false)) continue;
            if (!matchesQuery(t, q)) continue;
            found.push_back(t);
        }
        sortTitles(found, param("sort"));
        json cards = json::array();
        for (const json& t : found) cards.push_back(searchCard(t));
        answer(res, FakeService::envelope(cards));
    });

    fs.get("/api/v2/api_search.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string q = req.get_param_value("q");
        json cards = json::array();
        std::vector<json> found;
        for (const json& t : catalogue::titles(fs))
            if (matchesQuery(t, q)) found.push_back(t);
        // "default" is not one of the named orders, so the results come with the higher id first.
        // An empty query returns the whole catalogue this way.
        sortTitles(found, "default");
        for (const json& t : found) cards.push_back(searchCard(t));
        answer(res, FakeService::envelope(cards));
    });
}
