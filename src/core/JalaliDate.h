#pragma once

#include <QString>

// A Gregorian date to the Solar Hijri date "yyyy/mm/dd" (month and day padded to two digits).
QString toJalaliDate(int gy, int gm, int gd);
// An API date or date-time ("2024-03-20" or "2024-03-20 10:00:00") to the Solar
// Hijri date; "" when the text is shorter than 10 characters, its first ten are
// not three hyphen-joined numbers, or the day does not exist.
QString formatApiDateJalali(const QString& text);
