#include "ui/foundation/OverlayLayer.h"

#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/RouteTransition.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
const char* const kLayerName = "kavoroOverlayLayer";

// The surface a sheet or dialog content sits on.
class OverlaySurface : public QWidget {
public:
    OverlaySurface(QWidget* parent, QWidget* content, QColor background, int topRadius, int radius)
        : QWidget(parent), background_(background), topRadius_(topRadius), radius_(radius) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(content);
        content->show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (background_.alpha() == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        if (topRadius_ > 0) {
            const double t = topRadius_;
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), r.top() + t);
            path.quadTo(r.left(), r.top(), r.left() + t, r.top());
            path.lineTo(r.right() - t, r.top());
            path.quadTo(r.right(), r.top(), r.right(), r.top() + t);
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(r, radius_, radius_);
        }
        p.fillPath(path, background_);
    }

private:
    QColor background_;
    int topRadius_;
    int radius_;
};

QFuture<QVariant> noneFuture() {
    QPromise<QVariant> p;
    p.start();
    p.addResult(QVariant());
    p.finish();
    return p.future();
}
}  // namespace

// ---------------------------------------------------------------- OverlayEntry

OverlayEntry::OverlayEntry(QWidget* window, QWidget* content, Kind kind, const OverlayOptions& options)
    : QWidget(window), content_(content), kind_(kind), options_(options),
      promise_(std::make_shared<QPromise<QVariant>>()) {
    promise_->start();
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("kavoroOverlayEntry"));
}

OverlayEntry::~OverlayEntry() {
    if (!promise_->future().isFinished()) {
        promise_->addResult(QVariant());
        promise_->finish();
    }
}

QFuture<QVariant> OverlayEntry::result() const { return promise_->future(); }

OverlayEntry* OverlayEntry::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* e = qobject_cast<OverlayEntry*>(const_cast<QWidget*>(w))) return e;
    return nullptr;
}

void OverlayEntry::close(const QVariant& value) {
    if (closing_) return;
    closing_ = true;
    closeValue_ = value;
    Q_EMIT aboutToClose();
    promise_->addResult(value);
    promise_->finish();
    if (previousFocus_) previousFocus_->setFocus();
    const auto& t = navigationTimings();
    if (kind_ == Kind::sheet)
        animateTo(0, t.sheetExitMs, [this] { finishClose(); });
    else if (kind_ == Kind::dialog)
        animateTo(0, t.dialogExitMs, [this] { finishClose(); });
    else
        finishClose();
}

void OverlayEntry::finishClose() {
    hide();
    QPointer<OverlayEntry> guard(this);
    QTimer::singleShot(0, parentWidget(), [guard] { delete guard.data(); });
}

void OverlayEntry::animateTo(double target, int nominalMs, std::function<void()> done) {
    if (animation_) {
        animation_->disconnect(this);
        animation_->stop();
    }
    const int ms = scaledMs(nominalMs);
    auto apply = [this](double v) {
        shown_ = v;
        if (kind_ == Kind::sheet) layoutSheet();
        if (kind_ == Kind::dialog && content_ && content_->parentWidget() != this) {
            // The fade's effect exists only while fading, so a shown dialog
            // paints directly (and its own effects are not nested in it).
            QWidget* surface = content_->parentWidget();
            if (v >= 1.0) {
                surface->setGraphicsEffect(nullptr);
            } else {
                auto* fx = qobject_cast<QGraphicsOpacityEffect*>(surface->graphicsEffect());
                if (!fx) {
                    fx = new QGraphicsOpacityEffect(surface);
                    surface->setGraphicsEffect(fx);
                }
                fx->setOpacity(v);
            }
        }
        update();
    };
    if (ms <= 0) {
        apply(target);
        if (done) QTimer::singleShot(0, this, done);
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(shown_);
    anim->setEndValue(target);
    anim->setDuration(ms);
    anim->setEasingCurve(kind_ == Kind::sheet ? easeOutCubicCurve() : easeOutCurve());
    connect(anim, &QVariantAnimation::valueChanged, this, [apply](const QVariant& v) { apply(v.toDouble()); });
    connect(anim, &QVariantAnimation::finished, this, [apply, target, done] {
        apply(target);
        if (done) done();
    });
    animation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayEntry::relayout() {
    if (QWidget* w = parentWidget()) setGeometry(w->rect());
    if (kind_ == Kind::sheet)
        layoutSheet();
    else if (kind_ == Kind::dialog)
        layoutDialog();
    else if (relayout_)
        relayout_(this);
    if (!options_.modal && content_) setMask(QRegion(content_->geometry()));
}

void OverlayEntry::layoutSheet() {
    QWidget* surface = content_ ? content_->parentWidget() : nullptr;
    if (!surface || surface == this) return;
    const int w = std::min(width(), theme::kSheetMaxWidth);
    const int maxH = options_.modal && sheetMaxHeightFraction_ < 1.0
        ? static_cast<int>(height() * sheetMaxHeightFraction_)
        : height();
    int h = surface->hasHeightForWidth() ? surface->heightForWidth(w) : surface->sizeHint().height();
    h = std::clamp(h, std::min(surface->minimumSizeHint().height(), maxH), maxH);
    const int x = (width() - w) / 2;
    const int y = height() - static_cast<int>(std::lround(h * shown_));
    surface->setGeometry(x, y, w, h);
}

void OverlayEntry::layoutDialog() {
    QWidget* surface = content_ ? content_->parentWidget() : nullptr;
    if (!surface || surface == this) return;
    const QSize avail(std::max(0, width() - 80), std::max(0, height() - 48));
    // Content that cannot shrink to the usual margins (a card that holds its shadow's room
    // at its edges) takes what it needs up to the window's edges, still centred.
    QSize s = surface->sizeHint().boundedTo(avail).expandedTo(surface->minimumSizeHint().boundedTo(size()));
    if (surface->hasHeightForWidth()) s.setHeight(std::min(avail.height(), surface->heightForWidth(s.width())));
    surface->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void OverlayEntry::paintEvent(QPaintEvent*) {
    QColor c = options_.barrierColor;
    if (c.alpha() == 0) return;
    if (kind_ != Kind::plain) c.setAlphaF(c.alphaF() * shown_);
    QPainter p(this);
    p.fillRect(rect(), c);
}

void OverlayEntry::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QWidget* inner = content_ ? (kind_ == Kind::plain ? content_.data() : content_->parentWidget()) : nullptr;
    if (inner && inner->geometry().contains(event->position().toPoint())) return;
    if (options_.dismissOnBarrierTap && !closing_) dismiss();
}

void OverlayEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && options_.dismissOnEscape && !closing_) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- OverlayLayer

OverlayLayer::OverlayLayer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kLayerName));
    window->installEventFilter(this);
}

OverlayLayer* OverlayLayer::of(QWidget* widget) {
    if (!widget) return nullptr;
    QWidget* window = widget->window();
    if (auto* existing = window->findChild<OverlayLayer*>(QLatin1String(kLayerName), Qt::FindDirectChildrenOnly))
        return existing;
    return new OverlayLayer(window);
}

OverlayEntry* OverlayLayer::add(QWidget* content, OverlayEntry::Kind kind, const OverlayOptions& options) {
    auto* entry = new OverlayEntry(window_, content, kind, options);
    entry->previousFocus_ = QApplication::focusWidget();
    return entry;
}

OverlayEntry* OverlayLayer::insert(QWidget* content, const OverlayOptions& options) {
    if (!window_ || !content) return nullptr;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::plain, options);
    content->setParent(entry);
    content->show();
    entry->setGeometry(window_->rect());
    entry->relayout();
    entry->show();
    entry->raise();
    return entry;
}

OverlayEntry* OverlayLayer::showSheet(QWidget* content, const SheetOptions& sheet) {
    if (!window_ || !content) return nullptr;
    OverlayOptions options;
    options.barrierColor = QColor::fromRgba(theme::kSheetBarrier);
    options.dismissOnBarrierTap = sheet.dismissible;
    options.dismissOnEscape = sheet.dismissible;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::sheet, options);
    entry->sheetMaxHeightFraction_ = sheet.scrollControlled ? 1.0 : 9.0 / 16.0;
    const QColor bg = sheet.backgroundColor.value_or(QColor::fromRgba(theme::kSheetDefaultBackground));
    new OverlaySurface(entry, content, bg, theme::kSheetTopRadius, 0);
    present(entry, navigationTimings().sheetEnterMs);
    return entry;
}

OverlayEntry* OverlayLayer::showDialog(QWidget* content, const DialogOptions& dialog) {
    if (!window_ || !content) return nullptr;
    OverlayOptions options;
    options.barrierColor = dialog.barrierColor;
    options.dismissOnBarrierTap = dialog.barrierDismissible;
    options.dismissOnEscape = dialog.escapeDismissible;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::dialog, options);
    auto* surface = new OverlaySurface(entry, content, Qt::transparent, 0, 0);
    auto* fx = new QGraphicsOpacityEffect(surface);
    fx->setOpacity(0);
    surface->setGraphicsEffect(fx);
    present(entry, navigationTimings().dialogEnterMs);
    return entry;
}

void OverlayLayer::present(OverlayEntry* entry, int enterMs) {
    entry->shown_ = 0;
    entry->setGeometry(window_->rect());
    entry->relayout();
    entry->show();
    entry->raise();
    entry->setFocus();
    entry->animateTo(1, enterMs, nullptr);
}

QList<OverlayEntry*> OverlayLayer::entries() const {
    QList<OverlayEntry*> list;
    if (!window_) return list;
    for (QObject* o : window_->children())
        if (auto* e = qobject_cast<OverlayEntry*>(o); e && !e->isClosing()) list.append(e);
    return list;
}

OverlayEntry* OverlayLayer::topEntry() const {
    const auto list = entries();
    return list.isEmpty() ? nullptr : list.last();
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        for (QObject* o : window_->children())
            if (auto* e = qobject_cast<OverlayEntry*>(o)) e->relayout();
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- free forms

QFuture<QVariant> showSheetOver(QWidget* anyWidget, QWidget* content, const SheetOptions& options) {
    OverlayLayer* layer = OverlayLayer::of(anyWidget);
    OverlayEntry* entry = layer ? layer->showSheet(content, options) : nullptr;
    if (!entry) {
        delete content;
        return noneFuture();
    }
    return entry->result();
}

QFuture<QVariant> showDialogOver(QWidget* anyWidget, QWidget* content, const DialogOptions& options) {
    OverlayLayer* layer = OverlayLayer::of(anyWidget);
    OverlayEntry* entry = layer ? layer->showDialog(content, options) : nullptr;
    if (!entry) {
        delete content;
        return noneFuture();
    }
    return entry->result();
}

bool closeOverlayOf(const QWidget* widget, const QVariant& value) {
    OverlayEntry* entry = OverlayEntry::of(widget);
    if (!entry || entry->isClosing()) return false;
    entry->close(value);
    return true;
}
