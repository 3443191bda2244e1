/*
 * Stores a JSON object with its time of writing under one preference key and gives it back only
 * while it is young enough. Reading goes through parseStoredJson, then the time stamp, then the
 * age, then the "data" member, and stops at the first that fails. Most failures also delete the
 * entry, but an unreadable time stamp leaves it in place. Clock and store can be injected; without
 * them the real time and the shared preferences are used.
 */
#include "features/catalogue/categories/DatedCacheEntry.h"

#include "core/Preferences.h"

#include <QRegularExpression>

namespace catalogue {

using nlohmann::json;

json parseStoredJson(const QString& text) {
    const std::string bytes = text.toStdString();
    bool tooDeep = false;
    // Once the limit is passed the callback refuses everything that follows, so deeper levels are
    // not built up in memory.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kCacheJsonMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    // The last argument turns exceptions off: text that is not JSON gives a discarded value.
    json value = json::parse(bytes, limit, false);
    // A refusing callback merely drops parts, which could leave a valid but trimmed value; the
    // flag makes the whole text count as unreadable.
    if (tooDeep) return json(json::value_t::discarded);
    return value;
}

DatedCacheEntry::DatedCacheEntry(QString key, qint64 lifetimeMs, Clock clock, Preferences* store)
    : key_(std::move(key)), lifetimeMs_(lifetimeMs), clock_(std::move(clock)), store_(store) {}

Preferences& DatedCacheEntry::store() const { return store_ ? *store_ : Preferences::instance(); }

QDateTime DatedCacheEntry::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

QString DatedCacheEntry::formatStoredAt(const QDateTime& time) {
    // QDateTime holds milliseconds, so the last three of the six digits are fixed zeros: .123 is
    // written as .123000.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
}

std::optional<QDateTime> DatedCacheEntry::parseStoredAt(const QString& text) {
    // Date, time and an optional fraction of any length; no zone.
    static const QRegularExpression shape(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}(?::\d{2})?)(?:\.(\d{1,9}))?$)"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString base = m.captured(1) + QLatin1Char('T') + m.captured(2);
    // Five characters mean hours and minutes only: "13:45" becomes "13:45:00" to suit the format
    // below.
    if (m.captured(2).size() == 5) base += QStringLiteral(":00");
    QDateTime time = QDateTime::fromString(base, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The pattern checks digits, not ranges; a month 13 gets this far and is refused here.
    if (!time.isValid()) return std::nullopt;
    const QString fraction = m.captured(3);
    // Pads to three digits and cuts the rest: "5" becomes "500", so 500 ms, and "123456" becomes
    // 123 ms without rounding.
    if (!fraction.isEmpty()) time = time.addMSecs(QString(fraction + QStringLiteral("00")).left(3).toInt());
    return time;
}

std::optional<json> DatedCacheEntry::readObject() const {
    const std::optional<QString> text = store().getString(key_);
    if (!text) return std::nullopt;
    const json entry = parseStoredJson(*text);
    if (entry.is_discarded() || !entry.is_object()) {
        remove();
        return std::nullopt;
    }
    const auto at = entry.find("storedAt");
    // Stays empty for a missing or null stamp. A stamp of another kind becomes its JSON text,
    // which parseStoredAt refuses, so both end as none with the entry kept.
    QString storedAtText;
    if (at != entry.end() && at->is_string())
        storedAtText = QString::fromStdString(at->get<std::string>());
    else if (at != entry.end() && !at->is_null())
        storedAtText = QString::fromStdString(at->dump());
    const std::optional<QDateTime> storedAt = parseStoredAt(storedAtText);
    if (!storedAt) return std::nullopt;
    // Positive when the stamp lies in the past. Both sides are read as local time, since the
    // stored text has no zone.
    const qint64 age = storedAt->msecsTo(now());
    if (age > lifetimeMs_ || age < 0) {
        remove();
        return std::nullopt;
    }
    const auto data = entry.find("data");
    if (data == entry.end() || !data->is_object()) {
        remove();
        return std::nullopt;
    }
    return *data;
}

bool DatedCacheEntry::write(const json& data) const {
    const json entry = {{"storedAt", formatStoredAt(now()).toStdString()}, {"data", data}};
    return store().setString(key_, QString::fromStdString(entry.dump()));
}

void DatedCacheEntry::remove() const { store().remove(key_); }

}  // namespace catalogue
