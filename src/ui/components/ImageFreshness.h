#pragma once

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a picture's answer says about keeping it: the validators a later
// request asks with ("If-None-Match", "If-Modified-Since"), how long it may be
// shown without asking, and whether it may be written to disk at all.
struct ImageFreshness {
    QString etag;
    QString lastModified;
    std::optional<qint64> lifetimeSecs;  // none: the answer names no lifetime
    bool mayStore = true;  // "no-store": kept in memory only

    bool hasValidator() const { return !etag.isEmpty() || !lastModified.isEmpty(); }
};

// The raw header values of one answer, as received.
struct ImageAnswerHeaders {
    QByteArray cacheControl;
    QByteArray expires;
    QByteArray date;
    QByteArray etag;
    QByteArray lastModified;
};

// Reads the lifetime from "Cache-Control" (no-store, no-cache, max-age) and,
// when that names none, from "Expires" against "Date" (or `received`); the
// validators are kept verbatim when they are short printable text, since
// they are sent back in a header.
ImageFreshness imageFreshnessFrom(const ImageAnswerHeaders& headers, const QDateTime& received);

// A validator read back from the cache's own index is used only if it could
// have come from a header: printable ASCII, of a sane length.
bool isSendableValidator(const QString& value);
