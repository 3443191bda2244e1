// A Qt generic plugin the launcher's tests load into the real client program
// (QT_QPA_GENERIC_PLUGINS=kavorowindowwatch), which carries no test code of its own. It reports on
// standard output what a user sees:
//   FRAME <name> <width>x<height> <rtl 0|1> <base64 title>   the top-level widget's first painted frame
//   ICON <name>                                            the window got its icon
//   MESSAGE <base64 text>                                  a message box is shown
// saves each first frame and each message box under KAVORO_WATCH_PICTURES as <name>.png, and answers a
// message box with a real Return key press, as its user would.
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

void report(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray base64(const QString& text) { return text.toUtf8().toBase64(); }

class WindowWatch : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget || !widget->isWindow()) return false;
        if (ev->type() == QEvent::WindowIconChange && !widget->windowIcon().isNull())
            report("ICON " + widget->objectName().toUtf8());
        if (ev->type() == QEvent::Paint && !seen_.contains(widget)) {
            seen_.insert(widget);
            // After the paint and its flush, as the user sees it.
            QPointer<QWidget> shown(widget);
            QTimer::singleShot(0, this, [this, shown] {
                if (shown) firstFrame(shown);
            });
        }
        return false;
    }

private:
    void firstFrame(QWidget* w) {
        save(w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            report("MESSAGE " + base64(box->text()));
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        report("FRAME " + w->objectName().toUtf8() + ' ' + QByteArray::number(w->width()) + 'x' +
               QByteArray::number(w->height()) + ' ' + (w->layoutDirection() == Qt::RightToLeft ? "1" : "0") + ' ' +
               base64(w->windowTitle()));
    }

    static void save(QWidget* w) {
        const QString folder = qEnvironmentVariable("KAVORO_WATCH_PICTURES");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    QSet<QWidget*> seen_;
};

}  // namespace

class WindowWatchPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowWatch.json")
public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QStringLiteral("kavorowindowwatch"), Qt::CaseInsensitive) != 0) return nullptr;
        auto* watch = new WindowWatch;
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "WindowWatch.moc"
