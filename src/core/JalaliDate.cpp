/*
 * Converts Gregorian dates to Solar Hijri text by turning the date into a running day count and
 * peeling off calendar cycles, years and months. The API entry point checks the text strictly
 * first and hands only existing dates to the converter, which does no validation itself.
 */
#include "core/JalaliDate.h"

#include <QStringList>

namespace {
// Remainder that is never negative, as the calendar arithmetic expects.
long long mod(long long a, long long b) {
    // C++ gives the remainder the sign of a, so mod(-1, 12) is 11 where plain % gives -1; b must
    // be positive.
    const long long r = a % b;
    return r < 0 ? r + b : r;
}
// Division rounding toward minus infinity, the partner of mod().
long long floorDiv(long long a, long long b) { return (a - mod(a, b)) / b; }

bool isGregorianLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int gregorianDaysInMonth(long long y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isGregorianLeap(y) ? 29 : days[m - 1];
}

// ASCII digits only, not empty.
bool strictNumber(const QString& s, long long* out) {
    // Nine digits at most keep the value within int, which the later casts rely on.
    if (s.isEmpty() || s.size() > 9) return false;
    long long v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *out = v;
    return true;
}
}  // namespace

QString toJalaliDate(int gy, int gm, int gd) {
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int monthIndex = static_cast<int>(mod(gm - 1, 12));
    // The table of days before each month ignores leap days, so from March on the current year's
    // own leap day is counted through gy + 1.
    const long long gy2 = gm > 2 ? gy + 1LL : gy;
    long long days = 355666 + 365LL * gy + floorDiv(gy2 + 3, 4) - floorDiv(gy2 + 99, 100) + floorDiv(gy2 + 399, 400) +
        gd + before[monthIndex];
    // For 2024-03-20 days is 1094997: 90 cycles of 12053 give year 1375 with 10227 left, then
    // seven blocks of 1461 give 1403 with 0 left, so 1403/01/01.
    long long jy = -1595 + 33 * floorDiv(days, 12053);
    days = mod(days, 12053);
    jy += 4 * (days / 1461);
    days %= 1461;
    // The first year of a four-year block has 366 days, so day 365 still belongs to it and day 366
    // opens the next.
    if (days > 365) {
        jy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    long long jm, jd;
    if (days < 186) {
        jm = 1 + days / 31;
        jd = 1 + days % 31;
    } else {
        jm = 7 + (days - 186) / 30;
        jd = 1 + (days - 186) % 30;
    }
    return QStringLiteral("%1/%2/%3").arg(jy).arg(jm, 2, 10, QChar(u'0')).arg(jd, 2, 10, QChar(u'0'));
}

QString formatApiDateJalali(const QString& text) {
    if (text.size() < 10) return {};
    const QStringList parts = text.left(10).split(u'-');
    if (parts.size() != 3) return {};
    long long y = 0, m = 0, d = 0;
    if (!strictNumber(parts[0], &y) || !strictNumber(parts[1], &m) || !strictNumber(parts[2], &d)) return {};
    // Must precede the day check, which indexes its month table with m - 1.
    if (m < 1 || m > 12) return {};
    // An impossible day ("2024-02-30") is refused like an impossible month.
    if (d < 1 || d > gregorianDaysInMonth(y, static_cast<int>(m))) return {};
    return toJalaliDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}
