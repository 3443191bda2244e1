#include "ui/components/ConfirmDialogCard.h"

#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class IconBox : public QWidget {
public:
    IconBox(QString icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) { setFixedSize(80, 80); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        QColor a = theme::color(theme::kAccent);
        a.setAlphaF(0.15);
        QColor b = theme::color(theme::kAccent);
        b.setAlphaF(0.05);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 20, 20);
        p.drawPixmap(20, 20, tintedSvgPixmap(icon_, QSize(40, 40), theme::color(theme::kAccent), devicePixelRatioF()));
    }

private:
    QString icon_;
};

}  // namespace

ConfirmDialogCard::ConfirmDialogCard(const QString& title, const QString& text, const QString& iconAsset,
                                     std::function<void()> onNo, std::function<void()> onYes, QWidget* parent)
    : QWidget(parent), iconAsset_(iconAsset) {
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24 + kShadowRoom, 24 + kShadowRoom, 24 + kShadowRoom, 24 + kShadowRoom);
    col->setSpacing(0);
    col->addWidget(new IconBox(iconAsset, this), 0, Qt::AlignHCenter);
    col->addSpacing(20);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialog-title"));
    titleLabel->setFont(uiFont(20, 700));
    titleLabel->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    col->addWidget(titleLabel);
    col->addSpacing(12);
    auto* textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("dialog-text"));
    textLabel->setFont(uiFont(14));
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignHCenter);
    textLabel->setStyleSheet(theme::styleSheet(u"color:@onSurfaceMuted;background:transparent;"));
    col->addWidget(textLabel);
    col->addSpacing(30);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* no = new QPushButton(QStringLiteral("خیر"), this);
    no->setObjectName(QStringLiteral("dialog-no"));
    no->setFont(uiFont(15, 500));
    no->setStyleSheet(theme::styleSheet(u"QPushButton{color:@onSurfaceMuted;background:@onSurface/20;"
                                        "border:1px solid @onSurface/20;border-radius:12px;}"));
    auto* yes = new QPushButton(QStringLiteral("بله"), this);
    yes->setObjectName(QStringLiteral("dialog-yes"));
    yes->setFont(uiFont(15, 700));
    yes->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;border:none;border-radius:12px;"
                          "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 @accent,stop:1 @accentDark);}"));
    for (QPushButton* b : {no, yes}) {
        b->setFixedHeight(48);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b, 1);
    }
    col->addLayout(row);
    connect(no, &QPushButton::clicked, this, [onNo] {
        if (onNo) onNo();
    });
    connect(yes, &QPushButton::clicked, this, [onYes] {
        if (onYes) onYes();
    });
}

// The card is 85 % of the window, at most 420; the widget holds the shadow's room around it.
void ConfirmDialogCard::fitToWindow(int windowWidth) {
    const int card = qMin(qRound(windowWidth * 0.85), 420);
    setFixedWidth(qMin(card + 2 * kShadowRoom, windowWidth));
}

// A window resized while the card is open refits it.
bool ConfirmDialogCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) fitToWindow(watchedWindow_->width());
    return QWidget::eventFilter(watched, event);
}

void ConfirmDialogCard::showEvent(QShowEvent* event) {
    QWidget* w = window();
    if (w != this && w != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = w;
        w->installEventFilter(this);
        fitToWindow(w->width());
    }
    QWidget::showEvent(event);
}

void ConfirmDialogCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    paintSoftShadow(p, card, 24, theme::color(theme::kShade, 153), 30, QPointF(0, 10));
    p.setPen(QPen(theme::color(theme::kOnSurface, 20), 1));
    p.setBrush(theme::color(theme::kSurface, 242));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}
