#pragma once

// Starts a real program with the first-frame probe (bench/probe) loaded into it and waits until the
// watched widget has painted its first frame: the time from the start, the window's size, the
// resident memory and the processor time used until then.

#include <ctime>
#include <QProcess>
#include <QString>
#include <QStringList>

inline qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct FirstFrame {
    double ms = -1;
    double residentMiB = -1;
    double cpuMs = -1;  // processor time of all its threads until then
    QString size;
    double goneMs = -1;  // when the object named `goneObject` was destroyed; -1 unless asked
};

// Starts a program and waits for its first frame (and, with `goneObject`, until that object is destroyed).
inline FirstFrame launchToFirstFrame(const QString& program, const QStringList& arguments, const QString& watchedWidget,
                                     QProcessEnvironment env, const QString& goneObject = {}) {
    env.insert("QT_PLUGIN_PATH", KAVORO_PROBE_PLUGIN_DIR);
    env.insert("QT_QPA_GENERIC_PLUGINS", "kavorofirstframe");
    env.insert("KAVORO_PROBE_WIDGET", watchedWidget);
    if (!goneObject.isEmpty()) env.insert("KAVORO_PROBE_GONE", goneObject);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNs();
    child.start(program, arguments);
    FirstFrame out;
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return out;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("GONE ")) out.goneMs = double(line.mid(5).toLongLong() - start) / 1e6;
        if (!line.startsWith("FIRST_FRAME ")) continue;
        const QList<QByteArray> parts = line.split(' ');
        out.ms = double(parts.value(1).toLongLong() - start) / 1e6;
        out.size = QString::fromLatin1(parts.value(2));
        out.residentMiB = double(parts.value(3).toLongLong()) / 1024.0;
        out.cpuMs = double(parts.value(4).toLongLong()) / 1e6;
    }
    return out;
}
