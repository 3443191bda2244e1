#include "core/WebAddress.h"

#include <QUrl>

namespace {
bool passes(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed != text) return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
        scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
}  // namespace

bool isHttpAddress(const QString& text) { return passes(text); }

std::optional<QString> checkedHttpAddress(const QString& text) {
    if (!passes(text)) return std::nullopt;
    // Text surgery rather than QUrl's own form, so that the path and query keep
    // their exact encoding.
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0) return std::nullopt;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < text.size() && !QStringView(u"/?#").contains(text[authorityEnd])) ++authorityEnd;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    const qsizetype hostStart = at >= authorityStart ? at + 1 : authorityStart;
    return text.left(schemeEnd).toLower() + text.mid(schemeEnd, hostStart - schemeEnd) +
        text.mid(hostStart, authorityEnd - hostStart).toLower() + text.mid(authorityEnd);
}
