#pragma once

// The sample catalogue (data/catalogue/titles.json and people.json) as the
// catalogue routes serve it. Titles keep their cast as "director_ids" and
// "actor_ids" and their related titles as "similar_ids"; the helpers expand
// them into the shapes the service answers with.

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>

class FakeService;

namespace catalogue {
// Every title object, as stored (with "{base}" already replaced).
nlohmann::json titles(FakeService& fs);
// The stored title of an id; null when there is none.
nlohmann::json findTitle(FakeService& fs, long long id);
// The title as api_detail answers it: cast expanded into person objects, the
// bookkeeping keys removed.
nlohmann::json detailOf(FakeService& fs, const nlohmann::json& title);
// The card of a title as the list answers carry it (id, title, image, rating,
// genres, isAnime, bottomText, hasDub, hasSub).
nlohmann::json cardOf(const nlohmann::json& title);
nlohmann::json people(FakeService& fs);
nlohmann::json findPerson(FakeService& fs, long long id);
// A loose integer: a number, or a text holding one; 0 otherwise.
long long number(const nlohmann::json& value);
// The bearer token of a request, "" without one.
std::string bearerToken(const std::string& authorization);
// Guards the per-token state the routes keep in the service's data.
std::mutex& stateMutex();
// A news item as a token sees it: its "user_action" is that token's rate ("like", "dislike" or
// null), its "likes" and "dislikes" count every token's rate. The sample's "user_action" is the
// rate of any signed-in token that has not rated the item since; a visitor has none. Takes the
// state's lock.
nlohmann::json newsAsSeenBy(FakeService& fs, nlohmann::json item, const std::string& token);
}  // namespace catalogue
