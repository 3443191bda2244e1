/*
 * Times turning a listing answer in JSON into MediaCard values, at 10,000 cards per pass. A
 * generated answer feeds two benchmarks: one decodes the text and builds the cards in each pass,
 * the other decodes once before timing and repeats only the building. Both build cards with the
 * same loop, so the gap between their times is roughly the cost of decoding.
 */
#include "core/MediaCard.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// One listing answer holding `count` title cards, as the service sends it.
std::string listingAnswer(int count) {
    // Starting from an explicit array makes a count of 0 dump as [] rather than null.
    json cards = json::array();
    for (int i = 0; i < count; ++i) {
        // Field types vary by index, so both forms get converted: card 0 has id "0" and rating
        // "8.1" as strings, card 1 has id 1 and rating 7.5 as numbers.
        cards.push_back({{"id", i % 3 == 0 ? json(std::to_string(i)) : json(i)},
                         {"title", "عنوان فیلم شماره " + std::to_string(i)},
                         {"image", "https://cdn.example.org/posters/" + std::to_string(i) + ".jpg"},
                         {"rating", i % 2 ? json(7.5) : json("8.1")},
                         {"genres", {"درام", "اکشن", "علمی تخیلی"}},
                         {"isAnime", i % 5 == 0},
                         {"bottomText", 2000 + i % 25},
                         {"hasDub", i % 2 == 0},
                         {"hasSub", true}});
    }
    return json{{"status", "success"}, {"data", cards}}.dump();
}

void BM_ParseTitleCardsAnswer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Built before the loop, so generating the text is not timed.
    const std::string body = listingAnswer(count);
    for (auto _ : state) {
        const json answer = json::parse(body);
        std::vector<MediaCard> cards;
        cards.reserve(answer["data"].size());
        for (const json& item : answer["data"]) cards.push_back(mediaCardFromJson(item));
        // Keeps the optimizer from discarding cards that nothing else reads.
        benchmark::DoNotOptimize(cards.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseTitleCardsAnswer)->Arg(10000)->Unit(benchmark::kMillisecond);

// The model step alone, over an already decoded answer.
void BM_CardsFromDecodedAnswer(benchmark::State& state) {
    const json answer = json::parse(listingAnswer(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::vector<MediaCard> cards;
        cards.reserve(answer["data"].size());
        for (const json& item : answer["data"]) cards.push_back(mediaCardFromJson(item));
        benchmark::DoNotOptimize(cards.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CardsFromDecodedAnswer)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
