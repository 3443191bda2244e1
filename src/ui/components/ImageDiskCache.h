#pragma once

#include "ui/components/ImageFreshness.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QString>

// The on-disk store of downloaded pictures: one file per address (named by the
// SHA-1 of the address) and an index file with the address, the time it was
// stored and the time it was last used, and what its answer said about keeping
// it (validators, lifetime). At most `maxObjects` entries are kept (the least
// recently used go first). An entry is fresh for the lifetime its answer named,
// at most `staleAfter`; past that, an entry with a validator is kept to be
// asked about ("not modified" costs no picture), one without is dropped when
// it is looked up, so the picture is fetched again.
//
// Used on the main thread only; the decoding worker only reads and writes the
// entry files whose paths it is given.
class ImageDiskCache {
public:
    using Clock = std::function<QDateTime()>;

    ImageDiskCache(QString folder, int maxObjects, qint64 staleAfterSecs, Clock clock = {});
    ~ImageDiskCache();
    ImageDiskCache(const ImageDiskCache&) = delete;
    ImageDiskCache& operator=(const ImageDiskCache&) = delete;

    const QString& folder() const { return folder_; }

    // An entry's file, whether it may be shown without asking the server, and
    // the validators to ask with.
    struct Kept {
        QString path;
        bool fresh = false;
        QString etag;
        QString lastModified;
    };

    // The entry for url (marking it used), or none when there is no entry or it
    // is stale with nothing to ask the server with (such an entry is removed).
    std::optional<Kept> lookup(const QString& url);

    // Where the entry file for url is (or would be) written.
    QString pathFor(const QString& url) const;

    // Records that the file at pathFor(url) now holds url's picture; evicts the
    // least recently used entries beyond the limit.
    void recordStored(const QString& url, const ImageFreshness& freshness = {});
    // The server said the kept picture is still current: it is fresh again for
    // the lifetime that answer names; validators it sends replace the kept ones.
    void markRevalidated(const QString& url, const ImageFreshness& freshness);

    void remove(const QString& url);
    bool contains(const QString& url) const { return entries_.contains(url); }
    int count() const { return int(entries_.size()); }

    // Writes the index now (it is otherwise written soon after each change).
    void flush();

private:
    struct Entry {
        qint64 storedMs = 0;
        qint64 usedMs = 0;
        quint64 useOrder = 0;  // breaks ties between uses within one clock tick
        qint64 freshUntilMs = -1;  // -1: the answer named no lifetime
        QString etag;
        QString lastModified;
    };

    qint64 freshUntil(const Entry& e) const;
    static void applyLifetime(Entry& e, const ImageFreshness& freshness);

    QDateTime now() const;
    void load();
    void evictBeyondLimit();
    void markDirty();
    QString indexPath() const;

    QString folder_;
    int maxObjects_;
    qint64 staleAfterSecs_;
    Clock clock_;
    QHash<QString, Entry> entries_;
    quint64 nextUseOrder_ = 1;
    bool dirty_ = false;
    bool flushScheduled_ = false;
    // Guards the deferred flush against running after destruction.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
