/*
 * Builds the title page's fixed pieces: the notice shown in place of a tab's body to free
 * accounts, a titled empty card, and the error view with its retry. Each function assembles a
 * widget tree and returns its root, with the children owned by that root. The first two take a
 * parent, while the error view is created without one, so its caller has to adopt it. Clicks leave
 * through navigation for the subscription button and through the passed callback for retry.
 */
#include "features/catalogue/detail/TitleDetailViews.h"

#include "ui/components/CatalogueViews.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// A rounded surface whose outline colour is the only thing that varies: accent at half opacity for
// the notice, a faint neutral for the placeholder.
class Card : public QWidget {
public:
    Card(QColor border, QWidget* parent = nullptr) : QWidget(parent), border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border_, 1));
        p.setBrush(theme::color(theme::kSurface));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    QColor border_;
};
}  // namespace

QWidget* vipRequiredBox(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("vip-required"));
    auto* outer = new QHBoxLayout(holder);
    // Read once, while the box is being built; the margins are not updated here afterwards.
    const int pad = int(horizontalPaddingFor(holder));
    outer->setContentsMargins(pad, 0, pad, 0);
    QColor border = theme::color(theme::kAccent);
    border.setAlphaF(0.5);
    auto* box = new Card(border, holder);
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 28, 24, 24);
    col->setSpacing(14);
    col->addWidget(new TintedIcon(QStringLiteral("assets/icons/lock.svg"), 60, theme::color(theme::kAccent), box), 0,
                   Qt::AlignHCenter);
    auto* title = plainLabel(QStringLiteral("مخصوص کاربران ویژه"), 18, 700, theme::color(theme::kOnSurface), box);
    col->addWidget(title, 0, Qt::AlignHCenter);
    col->addWidget(new ParagraphText(
        QStringLiteral(
            "برای دانلود مستقیم و تماشای آنلاین فیلم و سریال‌ها با بالاترین "
            "کیفیت، نیاز به تهیه اشتراک ویژه (VIP) دارید."),
        13, theme::color(theme::kOnSurfaceMuted), 1.6, Qt::AlignHCenter, box));
    auto* buy = filledButton(QStringLiteral("تهیه اشتراک ویژه"), theme::color(theme::kAccent),
                             theme::color(theme::kOnSurface), 48, box);
    buy->setObjectName(QStringLiteral("vip-buy"));
    // The button is also the connection's context, so the handler goes away with it. When
    // createPage yields null, the click has no effect.
    QObject::connect(buy, &QPushButton::clicked, buy, [] {
        if (QWidget* plans = createPage(routes::subscription))
            appNavigation().pushPage(plans, NavigationService::PushOptions{false, 150});
    });
    col->addWidget(buy);
    return holder;
}

QWidget* titleSectionPlaceholder(const QString& title, const QString& objectName, QWidget* parent) {
    auto* box = new Card(theme::color(theme::kOnSurface, 20), parent);
    box->setObjectName(objectName);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(20, 18, 20, 18);
    col->addWidget(plainLabel(title, 15, 700, theme::color(theme::kOnSurface), box));
    // Blank room under the heading, so the empty card keeps some height: 18 + heading + 40 + 18,
    // plus any layout spacing.
    col->addSpacing(40);
    return box;
}

QWidget* titleDetailErrorView(std::function<void()> onRetry) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("detail-error"));
    auto* col = new QVBoxLayout(view);
    // This stretch and the equal one at the end share the spare height, which centres the icon,
    // message and button vertically.
    col->addStretch(1);
    col->addWidget(
        new TintedIcon(QStringLiteral("assets/icons/wifi_off.svg"), 50, theme::color(theme::kOnSurface), view), 0,
        Qt::AlignHCenter);
    col->addSpacing(12);
    col->addWidget(
        plainLabel(QStringLiteral("خطا در دریافت اطلاعات فیلم"), 16, 400, theme::color(theme::kOnSurface), view), 0,
        Qt::AlignHCenter);
    col->addSpacing(16);
    auto* retry = filledButton(QStringLiteral("تلاش مجدد"), theme::color(theme::kAccent),
                               theme::color(theme::kOnSurface), 44, view);
    retry->setObjectName(QStringLiteral("detail-retry"));
    // The callback is copied into the connection and lives as long as the view. It is called
    // without a test, so onRetry must not be empty: calling an empty std::function throws.
    QObject::connect(retry, &QPushButton::clicked, view, [onRetry] { onRetry(); });
    col->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

}  // namespace catalogue
