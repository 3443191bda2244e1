#pragma once

// What the benchmarks that start real programs read about them from outside, through /proc.

#include <cstdio>
#include <map>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <unistd.h>

struct ProcessSample {
    double cpuSeconds = 0;  // user and system time so far
    double residentMiB = 0;
    int threads = 0;
};

inline ProcessSample sampleProcess(qint64 pid) {
    ProcessSample s;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command name, which is in parentheses and may hold spaces.
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double tick = double(sysconf(_SC_CLK_TCK));
        s.cpuSeconds = (f.value(11).toDouble() + f.value(12).toDouble()) / tick;
        s.threads = f.value(17).toInt();
        s.residentMiB = f.value(21).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }
    return s;
}

// Processor seconds of a process's threads so far, summed by thread name (the threads of one stage of
// a program share a name: its decoders, its video output, its window's thread).
inline std::map<QString, double> threadCpuByName(qint64 pid) {
    std::map<QString, double> out;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + "/" + tid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;  // ended meanwhile
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> f = text.mid(close + 2).split(' ');
        out[QString::fromUtf8(text.mid(open + 1, close - open - 1))] +=
            (f.value(11).toDouble() + f.value(12).toDouble()) / tick;
    }
    return out;
}

// The machine's 1-minute load average, printed beside every figure.
inline double loadAverage() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}
