#pragma once

#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <utility>

class QWidget;

// Runs the event loop until pred() holds or timeoutMs passes; answers pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Runs the event loop for ms milliseconds.
void pumpEvents(int ms);

// Runs `turns` turns of the event loop, each a queued call posted by the one
// before: work queued a turn at a time meanwhile had as many turns. False when
// they did not run within a generous ceiling.
bool runQueuedTurns(int turns);

// Where a test saves a picture of what it rendered: `name` inside the build's
// pictures folder, which is made when missing.
QString testPicturePath(const QString& name);

// How many of every fourth pixel in `area` differ between two pictures.
int differingPixels(const QImage& a, const QImage& b, const QRect& area);

// Where `w` draws its text or marks, in window x coordinates: the first and last columns whose
// pixels stand out from its most common colour; (-1, -1) when none do.
std::pair<int, int> inkColumns(QWidget* w);

// A left-button press and release at `at` (widget coordinates), sent straight to `w`.
void tapAt(QWidget* w, QPointF at);

// A turn of the mouse wheel (`delta` in eighths of a degree, negative downwards) with the pointer at `at`
// in `window`, delivered to the widget under it as the window system delivers it: a wheel event Qt did
// not get from the window system stays with its receiver, while this one goes on to the parents the
// receiver leaves it to (a page's scroll view under a picture or a label).
void wheelAt(QWidget* window, QPoint at, int delta);

// tapAt the centre of `w`.
void tapCentre(QWidget* w);

// The text a user reads in the tooltip that `w` shows when the pointer rests on it, as its label
// renders it; "(no tooltip)" when none shows.
QString shownToolTip(QWidget* w);

// Types `text` into `w` one key press at a time, any script (QTest's key clicks take only ASCII).
void typeInto(QWidget* w, const QString& text);

// Waits (running the event loop) for a future to finish; answers whether it did in time.
template <typename T>
bool waitForFuture(const QFuture<T>& f, int timeoutMs = 10000) {
    return waitUntil([&] { return f.isFinished(); }, timeoutMs);
}

// The throw-away folder every test program's preference store uses by default.
QString& defaultTestPreferencesFolder();

// A temporary folder that the process-wide preference store points at while it lives.
class ScopedPreferences {
public:
    ScopedPreferences();
    ~ScopedPreferences();
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Puts the client's own pages back in the page registry when it goes: the placeholder and recording
// pages a fixture registers (whose factories may point into the fixture) never reach a later test.
struct RealPagesAfterwards {
    RealPagesAfterwards() = default;
    RealPagesAfterwards(const RealPagesAfterwards&) = delete;
    RealPagesAfterwards& operator=(const RealPagesAfterwards&) = delete;
    ~RealPagesAfterwards();
};
