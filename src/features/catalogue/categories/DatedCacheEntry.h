#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QException>
#include <QString>

class Preferences;

namespace catalogue {

// The catalogue's day caches in the preference store: one text per key holding
// {"storedAt": local time of writing, ISO-8601 without zone and with
// microseconds, "data": object}.
class DatedCacheEntry {
public:
    using Clock = std::function<QDateTime()>;

    // `store` nullptr: the process-wide preference store; `clock` empty: the real local time.
    DatedCacheEntry(QString key, qint64 lifetimeMs, Clock clock = {}, Preferences* store = nullptr);

    // The stored "data" object while the entry is valid, else none:
    // - nothing stored: none;
    // - a "storedAt" that is not a date-time: none, the entry left for the next write;
    // - older than the lifetime, or dated after now (written by a clock that was
    //   ahead, so its age cannot be told): removed, none;
    //   (exactly the lifetime old is still valid);
    // - anything else unreadable (not JSON, not an object, "data" not an object): removed, none.
    // `readData` turns the object into the caller's model and may throw; a throw
    // counts as unreadable.
    template <typename T>
    std::optional<T> read(const std::function<T(const nlohmann::json&)>& readData) const {
        const std::optional<nlohmann::json> data = readObject();
        if (!data) return std::nullopt;
        try {
            return readData(*data);
        } catch (...) {
            remove();
            return std::nullopt;
        }
    }
    std::optional<nlohmann::json> readObject() const;

    // Stores `data` with "storedAt" = now; false when the store could not be written.
    bool write(const nlohmann::json& data) const;
    void remove() const;

    const QString& key() const { return key_; }
    QDateTime now() const;

    // "2024-05-01T13:45:10.123456" (microseconds as the store keeps them).
    static QString formatStoredAt(const QDateTime& time);
    static std::optional<QDateTime> parseStoredAt(const QString& text);

private:
    Preferences& store() const;

    QString key_;
    qint64 lifetimeMs_;
    Clock clock_;
    Preferences* store_;
};

// Depth limit of every stored catalogue cache parse.
inline constexpr int kCacheJsonMaxDepth = 16;
// Parses stored text as JSON, refusing anything nested deeper than the limit;
// a discarded value when it is not JSON.
nlohmann::json parseStoredJson(const QString& text);

// Thrown through the futures of the day caches when the store refused a write.
class CacheWriteException : public QException {
public:
    explicit CacheWriteException(QString key) : key_(std::move(key)), what_(("cache write failed: " + key_).toUtf8()) {}
    const QString& key() const { return key_; }
    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    CacheWriteException* clone() const override { return new CacheWriteException(*this); }

private:
    QString key_;
    QByteArray what_;
};

}  // namespace catalogue
