#pragma once

#include <nlohmann/json.hpp>

#include <QStringList>
#include <string_view>

// What can be read from a preference file that does not parse as a whole.
struct SalvagedPreferences {
    nlohmann::json values = nlohmann::json::object();
    // Keys whose value could not be decoded (bad UTF-8, a number out of range,
    // nesting beyond the limit); an undecodable key itself is listed as "".
    QStringList lostKeys;
    // The file's frame is broken (truncated, junk, not an object): what follows
    // the break is lost as well.
    bool frameBroken = false;
};

// Reads the top-level object of `text` member by member, so one damaged value
// costs that key alone and a break in the frame costs only what follows it.
// Never recurses: a value's extent is found by counting brackets.
SalvagedPreferences salvagePreferences(std::string_view text);
