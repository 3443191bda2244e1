/*
 * Keeps an in-memory table of pictures by address, mirrored in a JSON index beside the picture
 * files. The constructor loads the index and brings table and folder into line; after that,
 * lookups and records change the table at once and mark it dirty, and one deferred flush writes
 * the index. This code never writes picture bytes: the file must be at pathFor(url) before
 * recordStored is called. Times are in milliseconds since the epoch and come from now(), so an
 * injected clock governs both freshness and eviction.
 */
#include "ui/components/ImageDiskCache.h"

#include "core/JsonLimits.h"
#include "core/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <string_view>

using nlohmann::json;

namespace {
const QString kIndexName = QStringLiteral("index.json");

// Matches the 40 lower-case hex digits that pathFor produces, so index.json and other files in the
// folder never qualify for removal.
bool isEntryFileName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{40}$"));
    return re.match(name).hasMatch();
}
}  // namespace

ImageDiskCache::ImageDiskCache(QString folder, int maxObjects, qint64 staleAfterSecs, Clock clock)
    : folder_(std::move(folder)), maxObjects_(std::max(1, maxObjects)), staleAfterSecs_(staleAfterSecs),
      clock_(std::move(clock)) {
    QDir().mkpath(folder_);
    load();
}

ImageDiskCache::~ImageDiskCache() {
    *alive_ = false;
    // Writes at once, because a flush still waiting in the event loop will no longer run.
    if (dirty_) flush();
}

QDateTime ImageDiskCache::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

QString ImageDiskCache::indexPath() const { return folder_ + QLatin1Char('/') + kIndexName; }

QString ImageDiskCache::pathFor(const QString& url) const {
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(hash);
}

namespace {
// A whole number that fits the field, else none: text, null, a fraction or a
// huge real (1e300) in a damaged index drop their entry instead of throwing.
template <typename T>
std::optional<T> wholeNumber(const json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return std::nullopt;
    // The parser stores non-negative whole numbers as unsigned, so this test comes first and the
    // signed branch mainly rejects negatives: 7 is returned, -7 gives none.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<T>::max())) return std::nullopt;
        return T(v);
    }
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v < 0) return std::nullopt;
        return T(v);
    }
    return std::nullopt;
}

// A validator from the index, or "" when it is missing or could not be sent back.
QString sendableText(const json& e, const char* key) {
    // Unlike a damaged number, a bad validator does not cost the entry; it only loses that means
    // of asking the server.
    auto it = e.find(key);
    if (it == e.end() || !it->is_string()) return {};
    const QString v = QString::fromStdString(it->get<std::string>());
    return isSendableValidator(v) ? v : QString();
}
}  // namespace

void ImageDiskCache::load() {
    QFile f(indexPath());
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        const json parsed = parseJsonLimitedOrDiscarded(std::string_view(bytes.constData(), size_t(bytes.size())));
        const json* doc = !parsed.is_discarded() && parsed.is_object() ? &parsed : nullptr;
        const auto list = doc ? doc->find("entries") : json::const_iterator();
        if (doc && list != doc->end() && list->is_array()) {
            for (const auto& e : *list) {
                if (!e.is_object()) continue;
                const auto url = e.find("url");
                if (url == e.end() || !url->is_string()) continue;
                // Each field is checked for its kind; an entry with a damaged one is dropped.
                const auto stored = wholeNumber<qint64>(e, "stored");
                // A missing field gets a default below, while one that is present but unreadable
                // drops the entry; the same goes for used, order and fresh.
                if (!stored && e.contains("stored")) continue;
                const auto used = wholeNumber<qint64>(e, "used");
                if (!used && e.contains("used")) continue;
                const auto order = wholeNumber<quint64>(e, "order");
                if (!order && e.contains("order")) continue;
                const auto fresh = wholeNumber<qint64>(e, "fresh");
                if (!fresh && e.contains("fresh")) continue;
                Entry entry;
                entry.freshUntilMs = fresh.value_or(-1);
                entry.etag = sendableText(e, "etag");
                entry.lastModified = sendableText(e, "lastmod");
                entry.storedMs = stored.value_or(0);
                entry.usedMs = used.value_or(entry.storedMs);
                entry.useOrder = order.value_or(0);
                const QString address = QString::fromStdString(url->get<std::string>());
                if (!QFile::exists(pathFor(address))) continue;
                entries_.insert(address, entry);
                // Counting goes on above the highest order loaded, so new uses rank after old
                // ones: with orders 3 and 7 in the index, the next is 8.
                if (entry.useOrder < std::numeric_limits<quint64>::max())
                    nextUseOrder_ = std::max(nextUseOrder_, entry.useOrder + 1);
            }
        } else {
            logLine(QStringLiteral("IMAGE CACHE INDEX UNREADABLE: ") + indexPath());
        }
    }
    // Files that no entry refers to (a crash between writing a file and the index) are removed;
    // only our own hash-named files are touched.
    QSet<QString> known;
    // When the index is absent or unreadable, known is empty, so every hash-named file is deleted
    // and the cache starts from nothing.
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        known.insert(QFileInfo(pathFor(it.key())).fileName());
    const QStringList files = QDir(folder_).entryList(QDir::Files);
    for (const QString& name : files)
        if (isEntryFileName(name) && !known.contains(name)) QFile::remove(folder_ + QLatin1Char('/') + name);
    // The limit may be lower than when the index was written.
    evictBeyondLimit();
}

qint64 ImageDiskCache::freshUntil(const Entry& e) const {
    // Stored at 1,000,000 ms with a stale time of 3600 s, the longest is 4,600,000; an answer
    // naming 60 s ends it at 1,060,000 instead.
    const qint64 longest = e.storedMs + staleAfterSecs_ * 1000;
    return e.freshUntilMs >= 0 ? std::min(e.freshUntilMs, longest) : longest;
}

void ImageDiskCache::applyLifetime(Entry& e, const ImageFreshness& freshness) {
    // Capped so that a huge max-age cannot overflow; staleAfter caps it further on use.
    e.freshUntilMs =
        freshness.lifetimeSecs ? e.storedMs + std::min<qint64>(*freshness.lifetimeSecs, qint64(1) << 40) * 1000 : -1;
}

std::optional<ImageDiskCache::Kept> ImageDiskCache::lookup(const QString& url) {
    auto it = entries_.find(url);
    if (it == entries_.end()) return std::nullopt;
    const qint64 nowMs = now().toMSecsSinceEpoch();
    const QString path = pathFor(url);
    const bool fresh = nowMs <= freshUntil(*it);
    const bool askable = !it->etag.isEmpty() || !it->lastModified.isEmpty();
    // An entry whose file has vanished is dropped even when fresh. A stale one with a validator
    // stays and is returned with fresh false.
    if ((!fresh && !askable) || !QFile::exists(path)) {
        entries_.erase(it);
        QFile::remove(path);
        markDirty();
        return std::nullopt;
    }
    it->usedMs = nowMs;
    it->useOrder = nextUseOrder_++;
    markDirty();
    return Kept{path, fresh, it->etag, it->lastModified};
}

void ImageDiskCache::recordStored(const QString& url, const ImageFreshness& freshness) {
    // Starts from an empty entry, so validators of an earlier picture at this address do not carry
    // over.
    Entry e;
    e.storedMs = now().toMSecsSinceEpoch();
    e.usedMs = e.storedMs;
    e.useOrder = nextUseOrder_++;
    e.etag = freshness.etag;
    e.lastModified = freshness.lastModified;
    applyLifetime(e, freshness);
    entries_.insert(url, e);
    evictBeyondLimit();
    markDirty();
}

void ImageDiskCache::markRevalidated(const QString& url, const ImageFreshness& freshness) {
    auto it = entries_.find(url);
    // The entry may have been evicted or removed since the server was asked; it is not brought
    // back.
    if (it == entries_.end()) return;
    it->storedMs = now().toMSecsSinceEpoch();
    it->usedMs = it->storedMs;
    it->useOrder = nextUseOrder_++;
    if (!freshness.etag.isEmpty()) it->etag = freshness.etag;
    if (!freshness.lastModified.isEmpty()) it->lastModified = freshness.lastModified;
    // Replaces the old lifetime even when the new answer names none, which leaves only the
    // staleAfter limit.
    applyLifetime(*it, freshness);
    markDirty();
}

void ImageDiskCache::remove(const QString& url) {
    if (entries_.remove(url) == 0) return;
    QFile::remove(pathFor(url));
    markDirty();
}

void ImageDiskCache::evictBeyondLimit() {
    if (entries_.size() <= maxObjects_) return;
    struct Item {
        QString url;
        Entry e;
    };
    std::vector<Item> items;
    items.reserve(entries_.size());
    // Sorted as copies, because a hash has no order and entries are removed from it below.
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) items.push_back({it.key(), it.value()});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.e.usedMs != b.e.usedMs) return a.e.usedMs < b.e.usedMs;
        return a.e.useOrder < b.e.useOrder;
    });
    // With 205 entries and a limit of 200, the first 5 in the sorted list go, each with its file.
    const qsizetype excess = entries_.size() - maxObjects_;
    for (qsizetype i = 0; i < excess; ++i) {
        entries_.remove(items[size_t(i)].url);
        QFile::remove(pathFor(items[size_t(i)].url));
    }
    markDirty();
}

void ImageDiskCache::markDirty() {
    dirty_ = true;
    // A burst of changes shares one pending write. Without an application object there is no event
    // loop to defer to, so the index waits for an explicit flush or the destructor.
    if (flushScheduled_ || !QCoreApplication::instance()) return;
    flushScheduled_ = true;
    // The timer belongs to the application, not to this cache, so it can fire after the cache is
    // gone; the weak pointer is checked before any member is touched.
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        flushScheduled_ = false;
        if (dirty_) flush();
    });
}

void ImageDiskCache::flush() {
    json list = json::array();
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        json entry{
            {"url", it.key().toStdString()}, {"stored", it->storedMs}, {"used", it->usedMs}, {"order", it->useOrder}};
        // The -1 marker is not written; load turns a missing field back into -1.
        if (it->freshUntilMs >= 0) entry["fresh"] = it->freshUntilMs;
        if (!it->etag.isEmpty()) entry["etag"] = it->etag.toStdString();
        if (!it->lastModified.isEmpty()) entry["lastmod"] = it->lastModified.toStdString();
        list.push_back(std::move(entry));
    }
    const std::string text = json{{"entries", list}}.dump();
    // QSaveFile replaces the old index only on commit, so a failed write leaves the previous one
    // whole.
    QSaveFile f(indexPath());
    if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !f.commit()) {
        logLine(QStringLiteral("IMAGE CACHE INDEX WRITE FAILED: ") + indexPath());
        // dirty_ stays true, so the next change or the destructor tries again.
        return;
    }
    dirty_ = false;
}
