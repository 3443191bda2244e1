#pragma once

// The real client program on one profile folder, against the local service, for the tests that
// watch a whole start from outside.

#include "FakeService.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class ClientProcess {
public:
    // `program`: another copy of the client's executable; `extra`: more of its environment.
    ClientProcess(const QString& profile, const FakeService& service,
                  const QString& program = QStringLiteral(KAVORO_CLIENT_PROGRAM),
                  const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KAVORO_PREFS_DIR"), profile);
        env.insert(QStringLiteral("KAVORO_CONFIG_URL"), QString::fromStdString(service.url("/app_config.json")));
        env.insert(QStringLiteral("KAVORO_BASE_URL"), QString::fromStdString(service.baseUrl()));
        for (const QString& name : extra.keys()) env.insert(name, extra.value(name));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, {});
    }
    ~ClientProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Reads the program's log until `text` shows up; false when it ended or
    // `ms` passed first.
    bool waitForOutput(const QByteArray& text, int ms = 30000) {
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
        while (!output_.contains(text)) {
            if (QDateTime::currentMSecsSinceEpoch() > deadline) return false;
            if (!process_.waitForReadyRead(200) && process_.state() == QProcess::NotRunning) {
                output_ += process_.readAll();
                return output_.contains(text);
            }
            output_ += process_.readAll();
        }
        return true;
    }
    // Waits until the program has ended; false when `ms` passed first.
    bool waitForExit(int ms = 30000) {
        const bool ended = process_.waitForFinished(ms);
        output_ += process_.readAll();
        return ended;
    }
    // Ends the copy the way a crash or kill -9 does: no clean-up runs.
    void killHard() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    QProcess& process() { return process_; }
    const QByteArray& output() const { return output_; }

private:
    QProcess process_;
    QByteArray output_;
};
