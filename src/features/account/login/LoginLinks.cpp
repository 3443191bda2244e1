/*
 * Builds the one-time code of a fast login and the two links that carry it to the bot, one for the
 * installed app and one for the web, both with the same start parameter.
 */
#include "features/account/login/LoginLinks.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace account {

QString fastLoginStartParameter(const QString& fastLoginCode) { return QStringLiteral("login_") + fastLoginCode; }

QUrl botAppLink(const QString& botName, const QString& fastLoginCode) {
    QUrl url;
    url.setScheme(QStringLiteral("tg"));
    url.setHost(QStringLiteral("resolve"));
    QUrlQuery q;
    // QUrlQuery keeps the two values apart as separate items, so no separators are joined by hand.
    q.addQueryItem(QStringLiteral("domain"), botName);
    q.addQueryItem(QStringLiteral("start"), fastLoginStartParameter(fastLoginCode));
    url.setQuery(q);
    return url;
}

QUrl botWebLink(const QString& host, const QString& botName, const QString& fastLoginCode) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    // The slash is needed because a URL with a host requires an absolute path.
    url.setPath(QStringLiteral("/") + botName);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("start"), fastLoginStartParameter(fastLoginCode));
    url.setQuery(q);
    return url;
}

QString newFastLoginCode() {
    // QRandomGenerator::system() reads the operating system's secure source.
    QString code;
    code.reserve(13);
    // A 13-digit number: the first digit is never 0.
    code.append(QChar(u'1' + QRandomGenerator::system()->bounded(9)));
    // Starts at 1 because the first digit is already there; bounded(10) yields 0 to 9.
    for (int i = 1; i < 13; ++i) code.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return code;
}

}  // namespace account
