#include "core/WebAddress.h"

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
    // their exact encoding; only the host is replaced by the one form QUrl
    // reads it as (numeric forms dotted, Unicode in its ASCII form), so every
    // consumer names the same host.
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0) return std::nullopt;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < text.size() && !QStringView(u"/?#").contains(text[authorityEnd])) ++authorityEnd;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    const qsizetype hostStart = at >= authorityStart ? at + 1 : authorityStart;
    qsizetype hostEnd = authorityEnd;
    if (text[hostStart] == QLatin1Char('[')) {
        hostEnd = text.indexOf(QLatin1Char(']'), hostStart);
        if (hostEnd < 0 || hostEnd >= authorityEnd) return std::nullopt;
        ++hostEnd;
    } else {
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'), authorityEnd - 1);
        if (colon >= hostStart) hostEnd = colon;
    }
    const QString host = QUrl(text, QUrl::StrictMode).host(QUrl::FullyEncoded);
    if (host.isEmpty()) return std::nullopt;
    const QString hostText = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return text.left(schemeEnd).toLower() + text.mid(schemeEnd, hostStart - schemeEnd) + hostText.toLower() +
        text.mid(hostEnd);
}

QString loggableAddress(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
