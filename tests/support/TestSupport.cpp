/*
 * Helpers with which a test drives widgets, waits and looks at what was drawn. Waiting runs the
 * event loop in short passes on the calling thread, so queued calls, timers and repaints go on
 * meanwhile. Input is built as events and delivered to a widget directly, so it has been handled
 * when the helper returns. Preferences and registered pages are process-wide, and the two scope
 * types put the test program's defaults back when they end.
 */
#include "support/TestSupport.h"

#include "app/RegisterPages.h"
#include "core/Preferences.h"
#include "ui/navigation/PageRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QWidget>

bool runQueuedTurns(int turns) {
    int left = turns;
    // Queued calls belong to this object and are dropped with it, so after a timeout none runs
    // later on locals that are gone.
    QObject context;
    std::function<void()> next = [&] {
        // With turns = 3, left goes 3, 2, 1, 0: three calls run, and the third posts no other.
        if (--left > 0) QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
    return waitUntil([&] { return left <= 0; }, 20000);
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void pumpEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void tapAt(QWidget* w, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void wheelAt(QWidget* window, QPoint at, int delta) {
    QWidget* under = window->childAt(at);
    if (!under) under = window;
    const QPointF local = under->mapFrom(window, QPointF(at));
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify() is called directly because sendEvent() would clear the spontaneous mark set above.
    qApp->notify(under, &wheel);
}

void tapCentre(QWidget* w) { tapAt(w, QRectF(w->rect()).center()); }

void typeInto(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

QString testPicturePath(const QString& name) {
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../pictures"));
    QDir().mkpath(dir);
    return QDir(dir).absoluteFilePath(name);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    // Steps of 4 both ways: a 40 x 40 area gives 10 x 10 = 100 samples. The area has to lie inside
    // both pictures.
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

std::pair<int, int> inkColumns(QWidget* w) {
    const QRect onWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    const QImage img = w->window()->grab(onWindow).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y)];
    QRgb background = 0;
    // The start colour counts 0 unless it occurs in the picture, so the most frequent colour wins
    // whatever the hash's order.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background)) background = it.key();
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (std::abs(qGray(img.pixel(x, y)) - qGray(background)) > 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    if (first < 0) return {-1, -1};
    // The grab may have more pixels than the widget has units: at 200 for 100 the scale is 2, and
    // column 50 becomes 25 plus the widget's left edge.
    const double scale = img.width() / double(std::max(1, w->width()));
    return {onWindow.left() + int(first / scale), onWindow.left() + int(last / scale)};
}

ScopedPreferences::ScopedPreferences() { Preferences::useFolder(dir_.path()); }
// Goes back to the program's default folder, not to the one in use before; this runs before dir_
// is removed.
ScopedPreferences::~ScopedPreferences() { Preferences::useFolder(defaultTestPreferencesFolder()); }

QString& defaultTestPreferencesFolder() {
    static QString folder;
    return folder;
}

RealPagesAfterwards::~RealPagesAfterwards() {
    // Cleared first, so that a key only a test registered does not stay behind.
    clearPageRegistry();
    registerAppPages();
}

QString shownToolTip(QWidget* w) {
    const QPoint at = w->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    QLabel* tip = nullptr;
    waitUntil(
        [&] {
            // Qt's tooltip widget is a private class, so it is found by its class name among the
            // top-level widgets.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible()) tip = qobject_cast<QLabel*>(top);
            return tip != nullptr;
        },
        2000);
    if (!tip) return QStringLiteral("(no tooltip)");
    QTextDocument shown;  // as the tooltip's label renders its text
    const bool rich =
        tip->textFormat() == Qt::RichText || (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text()));
    if (rich)
        shown.setHtml(tip->text());
    else
        shown.setPlainText(tip->text());
    QToolTip::hideText();
    pumpEvents(20);
    return shown.toPlainText();
}
