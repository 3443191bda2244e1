/*
 * Stacks an icon, a title, an explanation and a buy button in one column and paints a rounded card
 * behind them. A click on the button pushes the subscription route through the account navigation.
 * The card does not check the subscription itself and does not close after the click, so showing
 * and hiding it is left to its owner.
 */
#include "features/lists/assistant/AssistantVipCard.h"

#include "features/account/common/AccountNavigation.h"
#include "features/lists/common/ListsViews.h"
#include "ui/components/AccountViews.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/PageRegistry.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace lists {

AssistantVipCard::AssistantVipCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("assistant-vip-card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 30, 24, 24);
    col->setSpacing(14);
    col->addWidget(accountIcon(QStringLiteral("assets/icons/sparkles.svg"), 64, theme::color(theme::kAccent), this), 0,
                   Qt::AlignHCenter);
    QLabel* title = plainLabel(QStringLiteral("مخصوص کاربران ویژه"), 20, 700, theme::color(theme::kOnSurface), this);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    QLabel* text = wrappedLabel(QStringLiteral("برای استفاده از دستیار هوشمند اختصاصی کاورو و دریافت پیشنهادات جذاب "
                                               "بر اساس سلیقه خودتان، نیاز به تهیه اشتراک ویژه دارید."),
                                14, 400, theme::color(theme::kOnSurfaceMuted), this);
    // Replaces the right alignment that wrappedLabel sets, so the text is centred under the title.
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(text);
    col->addSpacing(8);
    buy_ = new AccountButton(QStringLiteral("تهیه اشتراک ویژه"), AccountButton::Look::filled, this);
    buy_->setObjectName(QStringLiteral("assistant-buy-vip"));
    buy_->setFixedHeight(48);
    col->addWidget(buy_);
    connect(buy_, &QPushButton::clicked, this, [] { account::pushAccountRoute(routes::subscription); });
}

void AssistantVipCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = theme::color(theme::kAccent);
    border.setAlphaF(0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(theme::color(theme::kSurfaceContainer));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside the
    // widget. On a card 300 px wide the path runs from 0.5 to 299.5 and the stroke covers 0 to
    // 300.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

}  // namespace lists
