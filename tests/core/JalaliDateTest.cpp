/*
 * Checks the conversion of Gregorian dates to Solar Hijri text, from three numbers and from the
 * date strings of the API. A string that is not a real day in the expected form gives an empty
 * text.
 */
#include "core/JalaliDate.h"

#include <gtest/gtest.h>

namespace {

TEST(JalaliDate, GregorianToSolarHijri) {
    struct Case {
        int y, m, d;
        const char* expected;
    };
    // The dates sit on the calendar's edges: 1403 starts on 20 March but 1402 and 1404 on 21
    // March, because 1403 is a leap year and has a 12/30.
    const Case cases[] = {
        {2024, 3, 20, "1403/01/01"}, {2023, 3, 21, "1402/01/01"}, {2024, 1, 1, "1402/10/11"},
        {2024, 9, 21, "1403/06/31"}, {2024, 9, 22, "1403/07/01"}, {2000, 2, 29, "1378/12/10"},
        {2025, 3, 20, "1403/12/30"}, {2025, 3, 21, "1404/01/01"}, {1979, 2, 11, "1357/11/22"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toJalaliDate(c.y, c.m, c.d), QString::fromLatin1(c.expected)) << c.y << "-" << c.m << "-" << c.d;
}

TEST(JalaliDate, ApiDates) {
    struct Case {
        const char* in;
        const char* expected;
    };
    // Month and day need two plain digits and dashes between them. A time after the day is ignored
    // and shifts nothing.
    const Case cases[] = {
        {"2024-03-20", "1403/01/01"},
        {"2024-03-20 18:45:00", "1403/01/01"},
        {"2024-03-20T18:45:00Z", "1403/01/01"},
        {"2024-3-20", ""},
        {"2024/03/20", ""},
        {"2024-13-01", ""},
        {"2024-00-10", ""},
        {"2024-02-30", ""},  // no such day
        {"2023-02-29", ""},  // not a leap year
        {"2024-02-29", "1402/12/10"},
        {"2024-04-31", ""},
        {"2024-04-00", ""},
        {"abcd-ef-gh", ""},
        {"2024-+3-20", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatApiDateJalali(QString::fromLatin1(c.in)), QString::fromLatin1(c.expected)) << c.in;
}

}  // namespace
