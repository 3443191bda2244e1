/*
 * Turns the caching headers of a picture's answer into validators, a lifetime in seconds and a
 * permission to store. Cache-Control is read first, and Expires counts only when that named no
 * usable lifetime. Values that cannot be read are dropped rather than reported.
 */
#include "ui/components/ImageFreshness.h"

#include <algorithm>
#include <QList>

namespace {
constexpr int kMaxValidatorLength = 512;

std::optional<qint64> wholeSeconds(const QByteArray& digits) {
    // Any 18-digit number fits qint64, so the conversion cannot overflow.
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return digits.toLongLong();
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the form every server sends.
QDateTime httpDate(const QByteArray& text) {
    QByteArray t = text.trimmed();
    if (t.endsWith(" GMT")) t.chop(4);
    const QDateTime d = QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    // The parsed value is in local time; its date and time are relabelled as UTC without shifting
    // them.
    return d.isValid() ? QDateTime(d.date(), d.time(), Qt::UTC) : QDateTime();
}

QString validator(const QByteArray& raw) {
    const QString v = QString::fromLatin1(raw.trimmed());
    return isSendableValidator(v) ? v : QString();
}
}  // namespace

bool isSendableValidator(const QString& value) {
    if (value.isEmpty() || value.size() > kMaxValidatorLength) return false;
    // Only printable ASCII passes, so no line break can get into a request header.
    for (QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

ImageFreshness imageFreshnessFrom(const ImageAnswerHeaders& headers, const QDateTime& received) {
    ImageFreshness f;
    f.etag = validator(headers.etag);
    f.lastModified = validator(headers.lastModified);
    bool named = false;
    const QList<QByteArray> directives = headers.cacheControl.split(',');
    for (const QByteArray& part : directives) {
        const QByteArray d = part.trimmed().toLower();
        if (d == "no-store") {
            f.mayStore = false;
        } else if (d == "no-cache") {
            // Wins over max-age in either order: "max-age=60, no-cache" and "no-cache, max-age=60"
            // both give 0. Among several readable max-age values the first counts.
            f.lifetimeSecs = 0;
            named = true;
        } else if (d.startsWith("max-age=") && !named) {
            QByteArray value = d.mid(8);
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            if (const auto secs = wholeSeconds(value)) {
                f.lifetimeSecs = *secs;
                named = true;
            }
        }
    }
    if (!named && !headers.expires.isEmpty()) {
        const QDateTime expires = httpDate(headers.expires);
        const QDateTime date = headers.date.isEmpty() ? QDateTime() : httpDate(headers.date);
        // Measuring from the server's own Date cancels a difference between the clocks: Date 10:00
        // and Expires 10:05 give 300 whatever the local time is.
        const QDateTime base = date.isValid() ? date : received;
        // An Expires that cannot be read ("0", "-1") means already expired.
        f.lifetimeSecs = expires.isValid() ? std::max<qint64>(0, base.secsTo(expires)) : 0;
    }
    return f;
}
