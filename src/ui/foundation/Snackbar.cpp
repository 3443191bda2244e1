/*
 * Shows short messages at the bottom of a window, one at a time and in the order they were asked
 * for. showSnack() finds or creates the window's host, whose show() queues the message. showNext()
 * builds the widget, slides it in and sets a timer; startExit() slides it out, and hideCurrent()
 * removes it and schedules the next. Both animations only change shown_, from 0 (below the edge)
 * to 1 (at rest), and place() turns that into a position.
 */
#include "ui/foundation/Snackbar.h"

#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/PageTree.h"
#include "ui/foundation/RouteTransition.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace {
// The constructor sets this object name, and of() and dismissAllIn() find the host by it.
const char* const kHostName = "kavoroSnackbarHost";

class SnackWidget : public QWidget {
public:
    SnackWidget(QWidget* parent, QColor bg, bool rounded) : QWidget(parent), bg_(bg), rounded_(rounded) {
        setObjectName(QStringLiteral("kavoroSnack"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(bg_);
        const int r = rounded_ ? theme::kSnackFloatingRadius : 0;
        p.drawRoundedRect(rect(), r, r);
    }

private:
    QColor bg_;
    bool rounded_;
};
}  // namespace

// The host is a child of the window and is destroyed with it; the window must not be null.
SnackbarHost::SnackbarHost(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kHostName));
    window->installEventFilter(this);
}

SnackbarHost* SnackbarHost::of(QWidget* widget) {
    if (!widget) return nullptr;
    QWidget* window = widget->window();
    // Only direct children are searched, since a dialog owned by this window is also its child and
    // may have a host of its own.
    if (auto* host = window->findChild<SnackbarHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly))
        return host;
    return new SnackbarHost(window);
}

void SnackbarHost::show(const QString& text, const SnackOptions& options) {
    queue_.append(Pending{text, options});
    // A snack that is sliding out still counts as current, so a new message waits until it is
    // gone.
    if (!current_) showNext();
}

// A snack on its way out is reported as none, although it can still be seen.
QWidget* SnackbarHost::currentSnack() const { return exiting_ ? nullptr : current_.data(); }

QString SnackbarHost::currentText() const {
    return currentSnack() && currentLabel_ ? currentLabel_->text() : QString();
}

void SnackbarHost::showNext() {
    if (!window_ || queue_.isEmpty()) return;
    const Pending next = queue_.takeFirst();
    // Kept because place() needs the floating flag on every frame, long after the queue entry is
    // gone.
    currentOptions_ = next.options;
    exiting_ = false;
    const QColor bg = next.options.backgroundColor.value_or(QColor::fromRgba(theme::kSnackBackground));
    auto* snack = new SnackWidget(window_, bg, next.options.floating);
    auto* layout = new QHBoxLayout(snack);
    layout->setContentsMargins(16, 14, 16, 14);
    auto* label = new QLabel(snack);
    // Markup in a message is shown literally and not interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(next.text);
    QFont f = label->font();
    f.setFamily(theme::kFontFamily);
    f.setPixelSize(theme::kSnackFontPx);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, next.options.textColor.value_or(QColor::fromRgba(theme::kSnackText)));
    label->setPalette(pal);
    layout->addWidget(label);
    current_ = snack;
    currentLabel_ = label;
    // Has to be 0 before place(), so that the snack is first shown just below the window's edge
    // and does not flash at its resting place.
    shown_ = 0;
    place();
    snack->show();
    snack->raise();

    auto* anim = new QVariantAnimation(snack);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(std::max(1, scaledMs(navigationTimings().snackEnterMs)));
    anim->setEasingCurve(easeOutCubicCurve());
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        place();
    });
    animation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);

    // The stay counts from the start of the entrance, not from its end, so the time at rest is
    // shorter by the length of the slide.
    const int stay = next.options.durationMs.value_or(navigationTimings().snackDurationMs);
    QPointer<QWidget> guard(snack);
    QTimer::singleShot(scaledMs(stay), Qt::PreciseTimer, snack, [this, guard] {
        // The snack may have been dismissed and replaced before its deletion; the check keeps its
        // timer from ending the next one.
        if (guard && guard == current_) startExit();
    });
}

void SnackbarHost::startExit() {
    if (!current_ || exiting_) return;
    exiting_ = true;
    // Stopped first, or the entrance and the exit would both write shown_.
    if (animation_) animation_->stop();
    auto* anim = new QVariantAnimation(current_);
    // Starts from where the snack stands, so an entrance cut short turns back without a jump.
    anim->setStartValue(shown_);
    anim->setEndValue(0.0);
    anim->setDuration(std::max(1, scaledMs(navigationTimings().snackExitMs)));
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        place();
    });
    connect(anim, &QVariantAnimation::finished, this, [this] { hideCurrent(); });
    animation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void SnackbarHost::dismissAllIn(QWidget* widget) {
    if (!widget) return;
    // Searches directly because of() would create a host just to find it empty.
    auto* host = widget->window()->findChild<SnackbarHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly);
    if (!host) return;
    // Emptied before hideCurrent(), which would otherwise schedule the next message.
    host->queue_.clear();
    host->hideCurrent();
}

void SnackbarHost::hideCurrent() {
    if (current_) {
        current_->hide();
        QPointer<QWidget> old = current_;
        // Deletion waits for a later turn because this can run inside the finished signal of an
        // animation that is the snack's own child. The guarded pointer covers a window that
        // deletes the snack first.
        QTimer::singleShot(0, this, [old] { delete old.data(); });
    }
    current_ = nullptr;
    currentLabel_ = nullptr;
    exiting_ = false;
    if (!queue_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // A show() call made before this turn comes may already have started the oldest
            // waiting message; then there is nothing to do.
            if (!current_) showNext();
        });
}

namespace {
QList<QPointer<QWidget>>& barsKeptClear() {
    static QList<QPointer<QWidget>> bars;
    return bars;
}
}  // namespace

// The list is shared by the hosts of all windows, and place() picks the bars of its own. Destroyed
// bars are dropped here, and registering one twice has no effect.
void SnackbarHost::keepClearOf(QWidget* bar) {
    QList<QPointer<QWidget>>& bars = barsKeptClear();
    bars.removeAll(nullptr);
    if (bar && !bars.contains(bar)) bars.append(bar);
}

void SnackbarHost::place() {
    if (!current_ || !window_) return;
    const bool floating = currentOptions_.floating;
    const int margin = floating ? theme::kSnackFloatingMargin : 0;
    const int w = std::max(0, window_->width() - 2 * margin);
    // The label wraps, so the height depends on the width and is asked for again at each
    // placement.
    int h = std::max(theme::kSnackMinHeight, current_->heightForWidth(w));
    if (h <= 0) h = std::max(theme::kSnackMinHeight, current_->sizeHint().height());
    int floor = window_->height();
    // The highest top edge among the visible bars of this window becomes the floor.
    for (const QPointer<QWidget>& bar : barsKeptClear())
        if (bar && bar->isVisible() && bar->window() == window_)
            floor = std::min(floor, bar->mapTo(window_.data(), QPoint(0, 0)).y());
    // In a window 800 high with a bar at 740, a margin of 10 and a height of 48, the snack rests
    // at 682. It starts at 800 and is at 741 when shown_ is 0.5.
    const int restY = floor - margin - h;
    // Rises from the bottom edge to its place.
    const int y = window_->height() - static_cast<int>(std::lround((window_->height() - restY) * shown_));
    current_->setGeometry(margin, y, w, h);
}

bool SnackbarHost::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the snack at the bottom and at the right width while the window is resized, also in
    // the middle of a slide.
    if (watched == window_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

void showSnack(QWidget* context, const QString& message, const SnackOptions& options) {
    if (!context) return;
    QWidget* window = context->window();
    // A widget taken out of the shown window, or on a page whose route is being
    // removed, is no longer part of the page tree: it shows nothing.
    if (!window->isVisible() || isLeavingPageTree(context)) return;
    if (SnackbarHost* host = SnackbarHost::of(window)) host->show(message, options);
}
