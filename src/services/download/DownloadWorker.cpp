/*
 * Checks the two ports of a spawn message, answers with a command port of its own, then reports a
 * failed event with 0 bytes received and a total of -1.
 */
#include "services/download/DownloadWorker.h"

#include <stdexcept>

void downloadWorkerEntry(const QVariantMap& message) {
    const SendPort commandPort = toSendPort(message.value(QStringLiteral("commandPort")));
    const SendPort eventPort = toSendPort(message.value(QStringLiteral("eventPort")));
    // Checked before anything is sent, so a bad message throws without a half-made handshake.
    if (!commandPort.isValid() || !eventPort.isValid()) throw std::invalid_argument("spawn message lacks its ports");
    ReceivePort commands;
    commandPort.send(fromSendPort(commands.sendPort()));
    eventPort.send(QVariantMap{{QStringLiteral("type"), QStringLiteral("failed")},
                               {QStringLiteral("received"), qlonglong(0)},
                               {QStringLiteral("total"), qlonglong(-1)},
                               {QStringLiteral("error"), QStringLiteral("خطا در ارتباط")}});
}
