/*
 * Builds the card of the mandatory update and plays its entrance. setState() fills the texts and
 * picks one of three pages in a stack: download progress, install button or download button. The
 * buttons only emit signals; the owner does the work and passes the new state back through
 * setState(). During the entrance the live card is hidden and paintEvent() draws a growing, fading
 * picture of it, until onIntroStep() reaches 1.0 and shows the card again.
 */
#include "app/UpdateDialog.h"

#include "ui/foundation/Theme.h"

#include <cmath>
#include <QEasingCurve>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr QRgb kInstallGreen = theme::kSuccess;
constexpr int kButtonHeight = 45;
const QString kIconAsset = QStringLiteral(":/assets/images/system_update.svg");

QPixmap iconPixmap(int size, qreal dpr) {
    // Made in device pixels, so the picture stays sharp: size 52 at ratio 2 gives 104 pixels a
    // side, while the drawing below still counts to 52.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer svg(kIconAsset);
    if (svg.isValid()) {
        svg.render(&p, QRectF(0, 0, size, size));
    } else {
        // A missing picture shows as an empty box.
        p.setPen(QPen(theme::color(theme::kAccent), 2));
        p.drawRoundedRect(QRectF(4, 4, size - 8, size - 8), 4, 4);
    }
    return pm;
}

QLabel* makeLabel(QWidget* parent, const QString& css) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // server texts are never rich text
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(css);
    return label;
}

QPushButton* makeButton(QWidget* parent, QRgb color) {
    auto* b = new QPushButton(parent);
    b->setMinimumHeight(kButtonHeight);
    b->setMaximumHeight(kButtonHeight);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QColor c = theme::color(color);
    b->setStyleSheet(
        theme::styleSheet(u"QPushButton { background: %1; color: @onSurface; border: none; border-radius: 12px;"
                          " font-size: 15px; font-weight: bold; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:pressed { background: %3; }")
            .arg(c.name(), c.lighter(112).name(), c.darker(115).name()));
    return b;
}

}  // namespace

// The 8 px bar of the installer download.
class UpdateProgressBar : public QWidget {
public:
    explicit UpdateProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }
    void setProgress(double p) {
        p = std::clamp(p, 0.0, 1.0);
        // An unchanged value is dropped, which spares a repaint when setState() is called for some
        // other reason.
        if (p == progress_) return;
        progress_ = p;
        update();
    }
    double progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // Half the height rounds the ends fully: 4 px on the 8 px bar.
        const qreal radius = r.height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kOnSurface, 30));
        p.drawRoundedRect(r, radius, radius);
        if (progress_ <= 0) return;
        QRectF fill = r;
        fill.setWidth(r.width() * progress_);
        // The card runs right to left: the bar fills from the right edge.
        if (layoutDirection() == Qt::RightToLeft) fill.moveRight(r.right());
        p.setBrush(theme::color(theme::kAccent));
        p.drawRoundedRect(fill, radius, radius);
    }

private:
    double progress_ = 0.0;
};

UpdateDialog::UpdateDialog(int introMs, QWidget* parent) : QWidget(parent) {
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("updateDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 0, 20, 0);  // 20 px in from the left and right edges

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("updateCard"));
    card_->setStyleSheet(theme::styleSheet(u"#updateCard { background: @surface/240;"
                                           " border: 1px solid @accent/80; border-radius: 20px; }"));
    outer->addWidget(card_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The hidden card must keep its place in the layout: paintEvent() takes its geometry as the
    // target of the picture, and the live card has to reappear on the same spot.
    policy.setRetainSizeWhenHidden(true);
    card_->setSizePolicy(policy);

    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);

    icon_ = new QLabel(card_);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setPixmap(iconPixmap(52, devicePixelRatioF()));
    icon_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    col->addWidget(icon_);
    col->addSpacing(14);

    heading_ = makeLabel(
        card_,
        theme::styleSheet(
            u"color: @onSurface; font-size: 18px; font-weight: bold; background: transparent; border: none;"));
    heading_->setText(QStringLiteral("بروزرسانی اجباری"));
    col->addWidget(heading_);
    col->addSpacing(10);

    message_ = makeLabel(
        card_, theme::styleSheet(u"color: @onSurfaceMuted; font-size: 13px; background: transparent; border: none;"));
    col->addWidget(message_);
    col->addSpacing(22);

    actions_ = new QStackedWidget(card_);
    actions_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

    downloadingPage_ = new QWidget(actions_);
    auto* dl = new QVBoxLayout(downloadingPage_);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(8);
    percent_ =
        makeLabel(downloadingPage_, theme::styleSheet(u"color: @onSurface; font-size: 15px; font-weight: bold;"));
    dl->addWidget(percent_);
    bar_ = new UpdateProgressBar(downloadingPage_);
    dl->addWidget(bar_);
    note_ = makeLabel(downloadingPage_, theme::styleSheet(u"color: @onSurface/140; font-size: 11px;"));
    note_->setText(QStringLiteral("در حال دانلود... لطفاً خارج نشوید"));
    dl->addWidget(note_);
    actions_->addWidget(downloadingPage_);

    install_ = makeButton(actions_, kInstallGreen);
    install_->setText(QStringLiteral("نصب بروزرسانی"));
    actions_->addWidget(install_);

    download_ = makeButton(actions_, theme::kAccent);
    actions_->addWidget(download_);
    col->addWidget(actions_);

    connect(download_, &QPushButton::clicked, this, &UpdateDialog::downloadRequested);
    connect(install_, &QPushButton::clicked, this, &UpdateDialog::installRequested);

    intro_ = new QVariantAnimation(this);
    intro_->setStartValue(0.0);
    intro_->setEndValue(1.0);
    intro_->setDuration(std::max(1, introMs));
    // The second control point lies at full height, so the curve ends flat and the growth slows
    // down into the final size.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    intro_->setEasingCurve(easeOut);
    connect(intro_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { onIntroStep(v.toDouble()); });
    // Only a step of 1.0 brings the live card back, so the end is set outright.
    connect(intro_, &QVariantAnimation::finished, this, [this] { onIntroStep(1.0); });

    // Starts from a defined state, the offer page at 0 %, until the owner passes real values.
    setState(UpdateInfo{}, false, 0.0, QString());
}

// The animation is a child and outlives this body; stopped here, it can no longer call
// onIntroStep() on a half-destroyed dialog.
UpdateDialog::~UpdateDialog() { intro_->stop(); }

// Takes the whole state on each call. A running download wins over an installer path, and a path
// wins over the offer.
void UpdateDialog::setState(const UpdateInfo& info, bool isDownloading, double progress, const QString& installerPath) {
    message_->setText(info.message);
    download_->setText(QStringLiteral("دانلود نسخه ") + info.latestVersion);
    const double shown = std::clamp(progress, 0.0, 1.0);
    // Rounded to the nearest whole percent: 0.426 shows as 43.
    percent_->setText(QStringLiteral("% ") + QString::number(static_cast<int>(std::lround(shown * 100))));
    bar_->setProgress(shown);
    if (isDownloading) {
        mode_ = Mode::downloading;
        actions_->setCurrentWidget(downloadingPage_);
    } else if (!installerPath.isEmpty()) {
        mode_ = Mode::readyToInstall;
        actions_->setCurrentWidget(install_);
    } else {
        mode_ = Mode::offer;
        actions_->setCurrentWidget(download_);
    }
    QWidget* page = actions_->currentWidget();
    // A stack asks for the height of its tallest page, which would leave a gap under a single
    // button, so it is fixed to the current one. A button's hint can be below its 45 px minimum,
    // hence the larger of the two.
    actions_->setFixedHeight(std::max(page->sizeHint().height(), page->minimumHeight()));
}

double UpdateDialog::shownProgress() const { return bar_->progress(); }

void UpdateDialog::playIntro() {
    // Dropping the old picture makes the next paint take a new one with the card's present
    // content.
    introPixmap_ = QPixmap();
    // Hides the live card at once, before the first tick of the animation.
    onIntroStep(0.0);
    // start() does nothing on a running animation, so it is stopped first to begin again from
    // zero.
    intro_->stop();
    intro_->start();
}

void UpdateDialog::onIntroStep(double t) {
    introT_ = t;
    // While the picture of the card grows in, the live card keeps its place
    // hidden (no graphics effect: the page already fades its content with one).
    if (t >= 1.0) {
        introPixmap_ = QPixmap();
        card_->show();
    } else {
        card_->hide();
    }
    update();
}

void UpdateDialog::paintEvent(QPaintEvent*) {
    if (introT_ >= 1.0) return;
    // Taken at the first paint, when the layout has given the card a width, and reused for the
    // following frames. A setState() during the entrance therefore shows only once the live card
    // is back.
    if (introPixmap_.isNull() && card_->width() > 0) introPixmap_ = card_->grab();
    if (introPixmap_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(introT_);
    const QRectF target = card_->geometry();
    // Halfway, at introT_ 0.5, the scale is 0.925: a 400 px wide card is drawn 370 px wide, 15 px
    // in on each side.
    const qreal s = 0.85 + 0.15 * introT_;
    // The origin moves to the card's centre before scaling and back by half its size after, so the
    // picture grows from the middle and not from a corner.
    p.translate(target.center());
    p.scale(s, s);
    p.translate(-target.width() / 2, -target.height() / 2);
    // The source rectangle is in the picture's own pixels and the target in logical ones, so the
    // whole picture fits the card at any device ratio.
    p.drawPixmap(QRectF(0, 0, target.width(), target.height()), introPixmap_, QRectF(introPixmap_.rect()));
}

void UpdateDialog::keyPressEvent(QKeyEvent* event) {
    // The card cannot be dismissed.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Escape from travelling on to the parent widget; other keys
        // take the normal way.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
