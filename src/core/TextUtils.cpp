/*
 * Reads loosely typed JSON and prepares text for display in mixed directions. The readers build on
 * each other: a missing member becomes a null, jsonText gives a value its text form, and the
 * integer parsers fall back on that text and finally on 0. The display helpers convert digits,
 * judge direction and isolate left-to-right runs.
 */
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>
#include <QList>

#include <cmath>
#include <limits>

using nlohmann::json;

const json& jsonMember(const json& object, const char* key) {
    // Static, so that a reference can be returned when nothing is found; a found member's
    // reference lasts no longer than `object`.
    static const json null;
    if (!object.is_object()) return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

QString jsonText(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded: return {};
    case json::value_t::string: return QString::fromStdString(value.get_ref<const std::string&>());
    case json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Numbers keep their kind: 5 -> "5", 5.0 -> "5.0", 7.5 -> "7.5".
        return QString::fromStdString(value.dump());
    }
}

bool parseDecimalInt(const QString& text, qint64* out) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i >= t.size()) return false;
    // Accumulate as a negative number so that the most negative value fits.
    qint64 acc = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // ASCII digits only: Persian and Arabic ones fail unless normalizeDigits ran first. `out`
        // is left untouched on failure.
        if (c < u'0' || c > u'9') return false;
        const int digit = c - u'0';
        // Tested before the multiplication, as signed overflow is undefined. With acc at
        // -922337203685477580, digit 8 passes and lands exactly on the minimum; digit 9 raises the
        // bound to -922337203685477579 and is refused.
        if (acc < (minValue + digit) / 10) return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus is
        // refused.
        if (acc == minValue) return false;
        acc = -acc;
    }
    *out = acc;
    return true;
}

namespace {
qint64 parseTextForm(const json& value) {
    qint64 n = 0;
    return parseDecimalInt(jsonText(value), &n) ? n : 0;
}
}  // namespace

qint64 parseIntLoose(const json& value) {
    // Covers the unsigned kind too, whose values above the signed maximum are clamped instead of
    // wrapping to negative.
    if (value.is_number_integer())
        return value.is_number_unsigned()
            ? static_cast<qint64>(std::min<json::number_unsigned_t>(value.get<json::number_unsigned_t>(),
                                                                    std::numeric_limits<qint64>::max()))
            : value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return 0;
        // The cut lies just inside the real limit, about 9.223e18, which keeps the cast below in
        // range; 9.21e18 therefore becomes the maximum too.
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(std::trunc(d));
    }
    return parseTextForm(value);
}

qint64 parseIntOrZero(const json& value) {
    if (value.is_number_integer()) return parseIntLoose(value);
    // A real number's text form ("3.0") is not a decimal integer.
    return parseTextForm(value);
}

QString stringOr(const json& value, const QString& fallback) {
    if (value.is_null()) return fallback;
    const QString text = jsonText(value);
    return text.isEmpty() ? fallback : text;
}

QString normalizeDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        if (cp >= 0x06F0 && cp <= 0x06F9)
            out += QChar(u'0' + (cp - 0x06F0));
        else if (cp >= 0x0660 && cp <= 0x0669)
            out += QChar(u'0' + (cp - 0x0660));
        else
            out += QString::fromUcs4(&cp, 1);
    }
    return out;
}

QString toPersianDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        if (cp >= U'0' && cp <= U'9')
            out += QChar(char16_t(0x06F0 + (cp - U'0')));
        else
            out += QString::fromUcs4(&cp, 1);
    }
    return out;
}

Qt::LayoutDirection textDirectionFor(const QString& text) {
    // One character of this block decides, wherever it stands; its digits count, so text passed
    // through toPersianDigits can change direction.
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return Qt::RightToLeft;
    return Qt::LeftToRight;
}

QString ltrIsolate(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

QString isolateIfLatin(const QString& text) {
    if (text.isEmpty() || textDirectionFor(text) == Qt::RightToLeft) return text;
    return ltrIsolate(text);
}

QString signedIsolated(double value, int decimals, const QString& unit) {
    // The sign is written by hand because QString::number adds no plus; std::abs then keeps a
    // minus from appearing twice. Zero gets no sign, and 2.5 with one decimal becomes +2.5 before
    // the unit.
    const QString sign = value > 0 ? QStringLiteral("+") : value < 0 ? QStringLiteral("-") : QString();
    return ltrIsolate(sign + QString::number(std::abs(value), 'f', decimals) + unit);
}
