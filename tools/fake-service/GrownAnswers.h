#pragma once
// The service's own answers made larger, for the tests and benchmarks that ask
// what a screen does with an answer near the size the client admits.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

class FakeService;
struct RecordedRequest;

// The route's answer to a request the client made, asked again of the service.
std::string replayedAnswer(const FakeService& service, const RecordedRequest& request);

// The array of `value` that holds the most elements, null when it has none.
nlohmann::json* longestArray(nlohmann::json& value);

// A copy of `item` with an id of its own (`i` above the sample's ids).
nlohmann::json withOwnId(nlohmann::json item, size_t i);

// The answer with its list of objects (its `data` list, or else every list of
// objects it holds, each an equal share) filled with copies of the sample's
// own items, each with an id of its own, until the answer is about `bytes`
// long; never longer. An answer with no such list comes back as it is.
std::string answerOfSize(const std::string& answer, size_t bytes);
