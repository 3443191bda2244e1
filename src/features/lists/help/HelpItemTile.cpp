/*
 * Draws one heading-and-answer card and folds its answer open and shut. Two values carry the
 * state: expanded_ switches at once and picks the font, colours and arrow, while fraction_ follows
 * it between 0 and 1 and sets the answer's height and the border's opacity. A tap changes neither
 * of them; it calls the toggle callback, and the card moves when setExpanded() is called with the
 * new state.
 */
#include "features/lists/help/HelpItemTile.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/help/HelpTimings.h"
#include "ui/components/AccountViews.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace lists {

namespace {
const QColor kTileGrey(theme::color(theme::kNeutralLight));
constexpr int kTilePadding = 15;

// Ease-out: the cubic curve (0, 0, 0.58, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) by definition, so the arguments are the two control points and
    // the end point, which must be (1, 1) for the easing to finish at its full value.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
}  // namespace

HelpTimings& helpTimings() {
    // Built on the first call and shared by every caller through a mutable reference, so a changed
    // duration counts from the next setExpanded().
    static HelpTimings timings;
    return timings;
}

// A tile created open starts with fraction_ at 1 and is not animated. The two apply calls stand
// last because they use the heading, the arrow and the answer box.
HelpItemTile::HelpItemTile(const HelpItem& item, bool expanded, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), expanded_(expanded), fraction_(expanded ? 1 : 0), onToggle_(std::move(onToggle)) {
    setObjectName(QStringLiteral("help-item"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    heading_ = wrappedLabel(item.heading, 14, 400, kTileGrey, this);
    heading_->setObjectName(QStringLiteral("help-heading"));
    // AlignAbsolute keeps the heading on the right; without it Qt swaps left and right in a
    // right-to-left layout.
    heading_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    row->addWidget(heading_, 1);
    arrow_ = new QLabel(this);
    arrow_->setFixedSize(30, 30);
    arrow_->setAlignment(Qt::AlignCenter);
    arrow_->setStyleSheet(theme::styleSheet(u"QLabel{background:@surfaceHigh;border-radius:8px;}"));
    auto* shadow = new QGraphicsDropShadowEffect(arrow_);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(theme::color(theme::kShade, 110));
    arrow_->setGraphicsEffect(shadow);
    row->addWidget(arrow_, 0, Qt::AlignVCenter);
    col->addLayout(row);

    bodyBox_ = new QWidget(this);
    auto* bl = new QVBoxLayout(bodyBox_);
    // The 15 px gap above the line lies inside the box, so it folds away with the answer.
    bl->setContentsMargins(0, 15, 0, 0);
    bl->setSpacing(15);
    auto* line = new QWidget(bodyBox_);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(theme::styleSheet(u"background:@onSurface/25;"));
    bl->addWidget(line);
    body_ = new ParagraphView(item.body, uiFont(13, 400), kTileGrey, 1.8, bodyBox_);
    body_->setObjectName(QStringLiteral("help-body"));
    bl->addWidget(body_);
    col->addWidget(bodyBox_);
    applyState();
    applyFraction();
}

void HelpItemTile::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    applyState();
    // Stopping early does not emit finished, so fraction_ keeps its value. The stopped animation
    // deletes itself, which is why animation_ is a QPointer.
    if (animation_) animation_->stop();
    auto* anim = new QVariantAnimation(this);
    animation_ = anim;
    // Keeps a configured duration of 0 or less valid by running for 1 ms.
    anim->setDuration(qMax(1, helpTimings().itemToggleMs));
    anim->setEasingCurve(easeOut());
    // Starts from the share now shown, so a reversal does not jump: closing at 0.4 runs from 0.4
    // to 0, over the full duration.
    anim->setStartValue(fraction_);
    anim->setEndValue(expanded ? 1.0 : 0.0);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fraction_ = v.toDouble();
        applyFraction();
    });
    connect(anim, &QVariantAnimation::finished, this, [this] {
        // Lands on exactly 0 or 1, since the answer is hidden only when the fraction is not above
        // 0.
        fraction_ = expanded_ ? 1 : 0;
        applyFraction();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelpItemTile::applyState() {
    heading_->setFont(uiFont(14, expanded_ ? 700 : 400));
    QPalette p = heading_->palette();
    p.setColor(QPalette::WindowText, expanded_ ? theme::color(theme::kOnSurface) : kTileGrey);
    heading_->setPalette(p);
    const QString asset = expanded_ ? QStringLiteral("assets/icons/direction-up-rectangle.svg")
                                    : QStringLiteral("assets/icons/direction-down-rectangle.svg");
    arrow_->setPixmap(tintedSvgPixmap(asset, QSize(18, 18),
                                      expanded_ ? theme::color(theme::kAccent) : theme::color(theme::kNeutral),
                                      devicePixelRatioF()));
    update();
}

// The answer shows `fraction_` of its height, anchored at the top.
void HelpItemTile::applyFraction() {
    // The answer is wrapped to the width inside the padding: a 330 px tile gives 300. Before the
    // tile has a usable width, 300 stands in. A full height of 120 at fraction 0.5 then shows 60
    // px.
    const int inner = qMax(0, width() - 2 * kTilePadding);
    const int full = bodyBox_->layout()->heightForWidth(inner > 0 ? inner : 300);
    bodyBox_->setVisible(fraction_ > 0);
    bodyBox_->setFixedHeight(qRound(full * fraction_));
    update();
}

void HelpItemTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width wraps the answer differently, and its fixed height would not follow by itself.
    // The height change may cause another resize, but at the same width the result is the same, so
    // it settles.
    applyFraction();
}

void HelpItemTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle_) {
        // The copy keeps the callable alive even if the callback destroys this tile and its
        // member.
        auto toggle = onToggle_;
        toggle();
    }
}

void HelpItemTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = theme::color(theme::kAccent);
    border.setAlphaF(fraction_);
    p.setPen(QPen(border, 1));
    p.setBrush(theme::color(theme::kSurfaceContainer));
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
}

}  // namespace lists
