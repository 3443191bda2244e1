// A Qt generic plugin that the start-up benchmark loads into the programs it starts
// (QT_QPA_GENERIC_PLUGINS=kavorofirstframe): when the widget named in KAVORO_PROBE_WIDGET has
// painted its first frame, it prints the moment and ends the process. With KAVORO_PROBE_GONE naming
// another object, it goes on after the frame until that object is destroyed (the splash once it has
// handed over to the home), prints that moment too and ends then. Neither the client nor the peer
// carries any benchmark code of its own.
#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWidget>
#include <unistd.h>

namespace {

// Resident memory in KiB, as the kernel counts it.
long long residentKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

long long clockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QString watched, QString gone) : watched_(std::move(watched)), gone_(std::move(gone)) {}

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (!gone_.isEmpty() && !goneHooked_ && obj->objectName() == gone_) {
            goneHooked_ = true;
            connect(obj, &QObject::destroyed, this, [this] {
                std::printf("GONE %lld\n", clockNs(CLOCK_MONOTONIC));
                std::fflush(stdout);
                if (frameDone_) _exit(0);
                goneSeen_ = true;
            });
        }
        if (!seen_ && ev->type() == QEvent::Paint && withinWatched(obj)) {
            seen_ = true;
            auto* w = qobject_cast<QWidget*>(obj);
            size_ = w && w->window() ? w->window()->size() : QSize();
            // Delivered once the paint and the flush it belongs to are done, ahead of whatever the
            // program queued to run after its first frame: that work is no part of the frame.
            QCoreApplication::postEvent(this, new QEvent(kFrameDone), Qt::HighEventPriority);
        }
        return false;
    }

protected:
    bool event(QEvent* ev) override {
        if (ev->type() != kFrameDone) return QObject::event(ev);
        const long long at = clockNs(CLOCK_MONOTONIC);
        // The processor time of all the program's threads so far: a busy machine stretches the wait
        // for the frame far more than the work done for it.
        const long long cpu = clockNs(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("FIRST_FRAME %lld %dx%d %lld %lld\n", at, size_.width(), size_.height(), residentKiB(), cpu);
        std::fflush(stdout);
        if (gone_.isEmpty() || goneSeen_) _exit(0);
        frameDone_ = true;
        return true;
    }

private:
    // The watched widget or one inside it: a widget wholly covered by its children gets no paint of its own.
    bool withinWatched(QObject* obj) const {
        for (QObject* o = obj; o; o = o->parent())
            if (o->objectName() == watched_) return true;
        return false;
    }

    static constexpr QEvent::Type kFrameDone = QEvent::Type(QEvent::User + 1);
    QString watched_;
    QString gone_;
    QSize size_;
    bool seen_ = false;
    bool goneHooked_ = false;
    bool goneSeen_ = false;
    bool frameDone_ = false;
};

}  // namespace

class FirstFrameProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstFrameProbe.json")
public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QStringLiteral("kavorofirstframe"), Qt::CaseInsensitive) != 0) return nullptr;
        auto* probe =
            new FirstFrameProbe(qEnvironmentVariable("KAVORO_PROBE_WIDGET"), qEnvironmentVariable("KAVORO_PROBE_GONE"));
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "FirstFrameProbe.moc"
