/*
 * Checks the helpers that turn loosely typed JSON values into numbers and texts, convert digits
 * between scripts and choose a text direction. The functions are called directly with fixed inputs
 * and share no state, so the tests can run in any order. Most are tables whose rows carry the
 * input and the expected result.
 */
#include "core/TextUtils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// One input with the result expected from each of the two parsers.
struct IntCase {
    const char* name;
    json value;
    qint64 loose;
    qint64 orZero;
};

TEST(TextUtils, IntegerParsersKeepNumberKindsApart) {
    // The parsers differ only on reals: 7.9 gives 7 with the loose one and 0 with the other, and
    // even 7.0 gives 0 there. Text must be a whole number apart from outer spaces.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so that row fails if the value
    // passes through one. A real beyond the range clamps, but a text beyond it gives 0.
    const IntCase cases[] = {
        {"integer", json(7), 7, 7},
        {"real truncates toward zero", json(7.9), 7, 0},
        {"negative real", json(-7.9), -7, 0},
        {"whole real", json(7.0), 7, 0},
        {"text integer", json("12"), 12, 12},
        {"text with spaces", json(" 12 "), 12, 12},
        {"signed text", json("-3"), -3, -3},
        {"text real", json("1.0"), 0, 0},
        {"text garbage", json("12abc"), 0, 0},
        {"empty text", json(""), 0, 0},
        {"null (absent)", json(), 0, 0},
        {"boolean", json(true), 0, 0},
        {"list", json::array({1}), 0, 0},
        {"too large text", json("99999999999999999999"), 0, 0},
        {"large integer", json(9007199254740993LL), 9007199254740993LL, 9007199254740993LL},
        {"huge real clamps", json(1e300), std::numeric_limits<qint64>::max(), 0},
        {"persian digits are not ascii", json("۱۲"), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIntLoose(c.value), c.loose) << c.name;
        EXPECT_EQ(parseIntOrZero(c.value), c.orZero) << c.name;
    }
}

TEST(TextUtils, StringOrAndTextForms) {
    struct Case {
        json value;
        QString fallback;
        QString expected;
    };
    // Null and empty text take the fallback, while false and blank-padded text are kept as they
    // are. A whole real keeps its decimal part, so 5.0 stays apart from 5.
    const Case cases[] = {
        {json(""), QStringLiteral("x"), QStringLiteral("x")},
        {json(5), QString(), QStringLiteral("5")},
        {json(5.0), QString(), QStringLiteral("5.0")},
        {json(7.5), QString(), QStringLiteral("7.5")},
        {json(), QStringLiteral("نامشخص"), QStringLiteral("نامشخص")},
        {json(" a "), QString(), QStringLiteral(" a ")},
        {json(false), QString(), QStringLiteral("false")},
        {json("سلام"), QString(), QStringLiteral("سلام")},
    };
    for (const auto& c : cases) EXPECT_EQ(stringOr(c.value, c.fallback), c.expected) << c.value.dump();
    EXPECT_EQ(stringOr(json()), QString());
}

TEST(TextUtils, JsonMemberOfMissingOrNonObjectIsNull) {
    const json obj = {{"a", 1}};
    EXPECT_EQ(jsonMember(obj, "a"), json(1));
    EXPECT_TRUE(jsonMember(obj, "b").is_null());
    // A list is no object, so the lookup gives null instead of throwing.
    EXPECT_TRUE(jsonMember(json::array({1}), "a").is_null());
}

TEST(TextUtils, DigitConversions) {
    struct Case {
        QString in;
        QString normalized;
        QString persian;
    };
    // Normalizing turns both Persian and Arabic-Indic digits into ASCII. The other way changes
    // ASCII digits only, so an Arabic-Indic nine stays as it is.
    const Case cases[] = {
        {QStringLiteral("۱۲۳"), QStringLiteral("123"), QStringLiteral("۱۲۳")},
        {QStringLiteral("٤٥"), QStringLiteral("45"), QStringLiteral("٤٥")},
        {QStringLiteral("10 kb"), QStringLiteral("10 kb"), QStringLiteral("۱۰ kb")},
        {QStringLiteral("۰٩9"), QStringLiteral("099"), QStringLiteral("۰٩۹")},
        {QString(), QString(), QString()},
        // A character outside the basic plane survives as one code point.
        {QString::fromUcs4(U"\U0001F600۵"), QString::fromUcs4(U"\U0001F6005"), QString::fromUcs4(U"\U0001F600۵")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeDigits(c.in), c.normalized) << c.in.toStdString();
        EXPECT_EQ(toPersianDigits(c.in), c.persian) << c.in.toStdString();
    }
    EXPECT_EQ(toPersianDigits(QStringLiteral("0123456789")), QStringLiteral("۰۱۲۳۴۵۶۷۸۹"));
    EXPECT_EQ(normalizeDigits(QStringLiteral("۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩")), QStringLiteral("01234567890123456789"));
}

TEST(TextUtils, DirectionAndIsolation) {
    EXPECT_EQ(textDirectionFor(QStringLiteral("The Matrix")), Qt::LeftToRight);
    EXPECT_EQ(textDirectionFor(QStringLiteral("ماتریکس")), Qt::RightToLeft);
    // A single Persian digit is enough for right to left, even after a Latin word.
    EXPECT_EQ(textDirectionFor(QStringLiteral("Matrix ۲")), Qt::RightToLeft);
    EXPECT_EQ(textDirectionFor(QString()), Qt::LeftToRight);
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so the text keeps its order
    // inside a right-to-left line.
    EXPECT_EQ(ltrIsolate(QStringLiteral("1.5 MB/s")), QString(QChar(0x2066)) + "1.5 MB/s" + QChar(0x2069));
}

}  // namespace
