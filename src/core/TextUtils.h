#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>
#include <Qt>

// Lenient readers of JSON values, shared by every model. A missing member is
// passed as JSON null (see jsonMember).

// The member `key` of an object, or JSON null when it is missing or `object`
// is not an object.
const nlohmann::json& jsonMember(const nlohmann::json& object, const char* key);

// A value's text form: a text unchanged, an integer in decimal, a real number
// in its shortest form (7.5 -> "7.5", 5.0 -> "5.0"), booleans "true"/"false",
// null "", lists and objects as compact JSON.
QString jsonText(const nlohmann::json& value);

// An integer unchanged; any other number truncated toward zero; otherwise the
// text form (null counts as "") read as a decimal integer, 0 when that fails.
qint64 parseIntLoose(const nlohmann::json& value);
// Like parseIntLoose without the number branch: a real number, even 3.0, gives 0.
qint64 parseIntOrZero(const nlohmann::json& value);
// The fallback when the value is null or its text form is empty; else the text form.
QString stringOr(const nlohmann::json& value, const QString& fallback = QString());

// Reads a text as a decimal integer (optional sign, ASCII digits, surrounding
// white space allowed); false when it is not one or does not fit.
bool parseDecimalInt(const QString& text, qint64* out);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits to ASCII.
QString normalizeDigits(const QString& text);
// ASCII digits to Persian digits.
QString toPersianDigits(const QString& text);
// Right to left when the text holds a character in U+0600..U+06FF.
Qt::LayoutDirection textDirectionFor(const QString& text);
// The text between U+2066 (left-to-right isolate) and U+2069 (pop directional isolate).
QString ltrIsolate(const QString& text);
// A user's or server's text to be joined into a Persian line: isolated when it
// reads left to right ("++C", "Breaking Bad 2"), unchanged when it is Persian.
QString isolateIfLatin(const QString& text);
// A signed value with its unit ("+5s", "-0.5s") as one left-to-right run.
QString signedIsolated(double value, int decimals, const QString& unit);
