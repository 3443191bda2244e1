#pragma once

#include "FakeService.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The chat-bot login, profiles per token, edit profile, plans, notifications,
// tickets, movie requests and the assistant.
void registerAccountRoutes(FakeService& fs);
// The profile of a sample account's token, none for any other token.
std::optional<nlohmann::json> accountProfileForToken(FakeService& fs, const std::string& token);
