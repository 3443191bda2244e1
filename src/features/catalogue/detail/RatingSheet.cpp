/*
 * Builds a bottom sheet that collects a score and hands it to a callback. The slider and setRating
 * drive each other: a drag calls setRating, which updates the stored rating and the label, and a
 * call from code moves the slider. Submitting marks the sheet busy and then calls the handler,
 * which holds the sheet pointer and decides whether to release it or close it. Cancelling closes
 * the overlay without calling the handler.
 */
#include "features/catalogue/detail/RatingSheet.h"

#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace catalogue {

namespace {
constexpr int kButtonHeight = 48;
constexpr int kRadius = 24;
}  // namespace

RatingSheet::RatingSheet(SubmitHandler onSubmit, QWidget* parent) : QWidget(parent), onSubmit_(std::move(onSubmit)) {
    setObjectName(QStringLiteral("rating-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* top = new QHBoxLayout;
    auto* title = plainLabel(QStringLiteral("امتیاز دهید"), 18, 700, theme::color(theme::kOnSurface), this);
    scoreLabel_ = plainLabel(QStringLiteral("5"), 34, 700, theme::color(theme::kAccent), this);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(scoreLabel_);
    column->addLayout(top);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(1, 10);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickInterval(1);
    // Set before valueChanged is connected, so setRating does not run here: this 5, the label's
    // "5" and the initial 5.0 of rating_ have to be changed together.
    slider_->setValue(5);
    // 1 at the left even in the right-to-left interface.
    slider_->setLayoutDirection(Qt::LeftToRight);
    slider_->setStyleSheet(
        theme::styleSheet(
            u"QSlider::groove:horizontal{height:4px;background:@onSurface/40;border-radius:2px;}"
            "QSlider::sub-page:horizontal{background:%1;border-radius:2px;}"
            "QSlider::handle:horizontal{background:%1;width:20px;height:20px;margin:-8px 0;border-radius:10px;}")
            .arg(theme::color(theme::kAccent).name()));
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { setRating(v); });
    column->addWidget(slider_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    submit_ = filledButton(QStringLiteral("ثبت امتیاز"), theme::color(theme::kAccent), theme::color(theme::kOnSurface),
                           kButtonHeight, this);
    cancel_ = filledButton(QStringLiteral("انصراف"), theme::color(theme::kPlaceholder), theme::color(theme::kOnSurface),
                           kButtonHeight, this);
    spinner_ = new ButtonBusyRing(submit_, theme::color(theme::kOnSurface), 22);
    buttons->addWidget(submit_, 1);
    buttons->addWidget(cancel_, 1);
    column->addLayout(buttons);

    connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeSheet(); });
}

void RatingSheet::setRating(double value) {
    // Out-of-range values are pulled to the nearest end, so 0 becomes 1 and 12 becomes 10. The
    // label and score() cut the fraction off: 7.8 shows and submits 7.
    rating_ = std::clamp(value, 1.0, 10.0);
    scoreLabel_->setText(QString::number(int(rating_)));
    // Moving the slider emits valueChanged, which enters setRating again; the second pass finds
    // the values equal and stops there.
    if (slider_->value() != int(rating_)) slider_->setValue(int(rating_));
}

void RatingSheet::setSubmitting(bool on) {
    submitting_ = on;
    submit_->setEnabled(!on);
    // The label is blanked while the ring turns on the button, and put back when the handler calls
    // setSubmitting(false) for another try. Cancel stays enabled throughout.
    submit_->setText(on ? QString() : QStringLiteral("ثبت امتیاز"));
    spinner_->setBusy(on);
}

void RatingSheet::submit() {
    if (submitting_) return;
    // Busy before the handler runs: a handler that finishes at once and calls setSubmitting(false)
    // would otherwise have its reset overwritten.
    setSubmitting(true);
    if (onSubmit_) onSubmit_(this, score());
}

void RatingSheet::closeSheet() {
    if (OverlayEntry* entry = OverlayEntry::of(this)) entry->close();
}

void RatingSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    // Only the top corners are rounded, each by a curve whose control point is the corner itself;
    // the bottom ones stay square.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + kRadius);
    path.quadTo(r.topLeft(), QPointF(r.left() + kRadius, r.top()));
    path.lineTo(r.right() - kRadius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kRadius));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.fillPath(path, theme::color(theme::kSurface));
}

RatingSheet* showRatingSheet(RatingSheet::SubmitHandler onSubmit) {
    // The builder fills this local by reference, so it has to run before showAppSheet returns. If
    // it does not run, or the sheet is already destroyed, the answer is null.
    QPointer<RatingSheet> built;
    appNavigation().showAppSheet(
        [&built, onSubmit]() -> QWidget* {
            auto* sheet = new RatingSheet(onSubmit);
            built = sheet;
            return sheet;
        },
        QColor(Qt::transparent));
    return built.data();
}

}  // namespace catalogue
