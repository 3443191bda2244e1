#pragma once

#include <QString>
#include <QUrl>

namespace account {

// The bot's start parameter of a fast login: "login_" + the code.
QString fastLoginStartParameter(const QString& fastLoginCode);
// tg://resolve?domain=<bot>&start=<start parameter>
QUrl botAppLink(const QString& botName, const QString& fastLoginCode);
// https://<host>/<bot>?start=<start parameter>
QUrl botWebLink(const QString& host, const QString& botName, const QString& fastLoginCode);
// 13 decimal digits from the system's cryptographically secure source.
QString newFastLoginCode();

}  // namespace account
