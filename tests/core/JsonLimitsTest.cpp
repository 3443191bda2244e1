/*
 * Checks the parser that refuses JSON nested beyond a limit, and the depth count behind that rule.
 * One form throws, the other answers a discarded value for deep and malformed text alike.
 */
#include "core/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

TEST(JsonLimits, DepthCountsArraysAndObjectsButNotStrings) {
    EXPECT_EQ(jsonNestingDepth("1"), 0);
    EXPECT_EQ(jsonNestingDepth("[]"), 1);
    EXPECT_EQ(jsonNestingDepth(R"({"a":[{"b":[]}]})"), 4);
    // Brackets inside strings do not count, even after an escaped quote: the outer array and {}
    // make 2.
    EXPECT_EQ(jsonNestingDepth(R"(["[[[[", "\"[[[", {}])"), 2);
    // The deepest point counts, not the sum: 2, then 3.
    EXPECT_EQ(jsonNestingDepth("[[]][[[]]]"), 3);
}

TEST(JsonLimits, TextsNestedDeeperThanTheLimitAreRefused) {
    // Exactly at the limit still parses.
    const std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_NO_THROW(parseJsonLimited(ok));
    // Far deeper than any stack would survive walking it recursively.
    const std::string deep = std::string(500000, '[') + std::string(500000, ']');
    EXPECT_THROW(parseJsonLimited(deep), JsonTooDeepError);
    EXPECT_TRUE(parseJsonLimitedOrDiscarded(deep).is_discarded());
    EXPECT_THROW(parseJsonLimited("[1,"), nlohmann::json::parse_error);
    EXPECT_TRUE(parseJsonLimitedOrDiscarded("[1,").is_discarded());
    EXPECT_EQ(parseJsonLimited(R"({"a":[1,2]})")["a"][1], 2);
    EXPECT_THROW(parseJsonLimited("[[[1]]]", 2), JsonTooDeepError);
}
