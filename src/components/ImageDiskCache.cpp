/*
 * Keeps the index of an image folder: which address was stored when, and when it was last used.
 * The image files themselves are written elsewhere, at the path pathFor gives, and recordStored
 * then registers them. Entries live in memory and are loaded once by the constructor; each change
 * marks them dirty, and one deferred flush writes the whole index. Files and entries are kept in
 * step by lookup, remove and the eviction, which delete both together.
 */
#include "components/ImageDiskCache.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
const QString kIndexName = QStringLiteral("index.json");

// Matches the 40 lower-case hex digits of a SHA-1 name, which keeps index.json and foreign files
// out of the clean-up.
bool isEntryFileName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{40}$"));
    return re.match(name).hasMatch();
}
}  // namespace

// The limit is raised to at least 1, so a newly recorded image is not evicted at once by a zero or
// negative limit.
ImageDiskCache::ImageDiskCache(QString folder, int maxObjects, qint64 staleAfterSecs, Clock clock)
    : folder_(std::move(folder)), maxObjects_(std::max(1, maxObjects)), staleAfterSecs_(staleAfterSecs),
      clock_(std::move(clock)) {
    QDir().mkpath(folder_);
    load();
}

// Clearing the flag stops a pending timer from touching the destroyed object; changes it had not
// yet written are flushed here instead.
ImageDiskCache::~ImageDiskCache() {
    *alive_ = false;
    if (dirty_) flush();
}

QDateTime ImageDiskCache::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

QString ImageDiskCache::indexPath() const { return folder_ + QLatin1Char('/') + kIndexName; }

QString ImageDiskCache::pathFor(const QString& url) const {
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(hash);
}

void ImageDiskCache::load() {
    QFile f(indexPath());
    if (f.open(QIODevice::ReadOnly)) {
        // With exceptions turned off, broken JSON gives a discarded value that fails the is_object
        // test and ends in the log line.
        const json doc = json::parse(f.readAll().toStdString(), nullptr, false);
        if (doc.is_object() && doc.contains("entries") && doc["entries"].is_array()) {
            for (const auto& e : doc["entries"]) {
                if (!e.is_object() || !e.contains("url") || !e["url"].is_string()) continue;
                const QString url = QString::fromStdString(e["url"].get<std::string>());
                Entry entry;
                entry.storedMs = e.value("stored", qint64(0));
                entry.usedMs = e.value("used", entry.storedMs);
                entry.useOrder = e.value("order", quint64(0));
                // An entry whose file has vanished is dropped, so lookup does not have to find
                // that out later.
                if (!QFile::exists(pathFor(url))) continue;
                entries_.insert(url, entry);
                // Continues the counter above the highest loaded value: after orders 4 and 9 the
                // next use gets 10, keeping later uses ranked as newer.
                nextUseOrder_ = std::max(nextUseOrder_, entry.useOrder + 1);
            }
        } else {
            logLine(QStringLiteral("IMAGE CACHE INDEX UNREADABLE: ") + indexPath());
        }
    }
    // Files that no entry refers to (a crash between writing a file and the index) are removed;
    // only our own hash-named files are touched.
    QSet<QString> known;
    // Without a readable index this set stays empty, so all hash-named files are removed and the
    // cache starts over.
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        known.insert(QFileInfo(pathFor(it.key())).fileName());
    const QStringList files = QDir(folder_).entryList(QDir::Files);
    for (const QString& name : files)
        if (isEntryFileName(name) && !known.contains(name)) QFile::remove(folder_ + QLatin1Char('/') + name);
    // The limit may be lower than in the run that wrote the index.
    evictBeyondLimit();
}

std::optional<QString> ImageDiskCache::lookup(const QString& url) {
    auto it = entries_.find(url);
    if (it == entries_.end()) return std::nullopt;
    const qint64 nowMs = now().toMSecsSinceEpoch();
    const QString path = pathFor(url);
    // Age counts from storing, not from last use, so frequent lookups do not prolong an entry.
    // With a limit of 60 seconds, an image stored 60000 ms ago is still served and one at 60001 ms
    // is deleted.
    if (nowMs - it->storedMs > staleAfterSecs_ * 1000 || !QFile::exists(path)) {
        entries_.erase(it);
        QFile::remove(path);
        markDirty();
        return std::nullopt;
    }
    it->usedMs = nowMs;
    it->useOrder = nextUseOrder_++;
    markDirty();
    return path;
}

void ImageDiskCache::recordStored(const QString& url) {
    Entry e;
    e.storedMs = now().toMSecsSinceEpoch();
    e.usedMs = e.storedMs;
    e.useOrder = nextUseOrder_++;
    // Storing an address again replaces its entry and so restarts its age.
    entries_.insert(url, e);
    evictBeyondLimit();
    markDirty();
}

void ImageDiskCache::remove(const QString& url) {
    // An unknown address returns early, leaving the disk and the dirty flag alone.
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
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) items.push_back({it.key(), it.value()});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.e.usedMs != b.e.usedMs) return a.e.usedMs < b.e.usedMs;
        // Uses within the same millisecond are told apart by the running counter, so the later one
        // survives.
        return a.e.useOrder < b.e.useOrder;
    });
    // With 5 entries and a limit of 3, the two least recently used go.
    const qsizetype excess = entries_.size() - maxObjects_;
    for (qsizetype i = 0; i < excess; ++i) {
        entries_.remove(items[size_t(i)].url);
        QFile::remove(pathFor(items[size_t(i)].url));
    }
    markDirty();
}

void ImageDiskCache::markDirty() {
    dirty_ = true;
    // Changes made before the timer fires share one write. Without an application object there is
    // no event loop to wait for, so the destructor does the writing.
    if (flushScheduled_ || !QCoreApplication::instance()) return;
    flushScheduled_ = true;
    // The timer belongs to the application and can outlive the cache, so the callback checks this
    // flag before using any member.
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
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        list.push_back({{"url", it.key().toStdString()},
                        {"stored", it->storedMs},
                        {"used", it->usedMs},
                        {"order", it->useOrder}});
    const std::string text = json{{"entries", list}}.dump();
    // QSaveFile replaces the index only on commit, so a failed write leaves the previous one
    // whole.
    QSaveFile f(indexPath());
    if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !f.commit()) {
        logLine(QStringLiteral("IMAGE CACHE INDEX WRITE FAILED: ") + indexPath());
        // The dirty flag stays set, so the next change or the destructor tries again.
        return;
    }
    dirty_ = false;
}
