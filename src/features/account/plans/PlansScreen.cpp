/*
 * Builds the subscription page once and then redraws it from PlansController. Construction lays
 * out the widgets without needing a controller; initScreen makes or adopts one, connects it and
 * draws the first state. From then on taps go to the controller, its changed() signal comes back
 * to refresh, and refresh copies the whole state into the widgets. The plan tiles are the one part
 * created later, since their number is known only after the plans arrive. The controller becomes a
 * child of the screen and dies with it.
 */
#include "features/account/plans/PlansScreen.h"

#include "features/account/plans/PlansController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace account {

namespace {
const QColor kDim(theme::color(theme::kOnSurface, 140));
constexpr int kPaymentAnimationMs = 200;
}  // namespace

// ---- PaymentMethodOption ----

class PaymentMethodOption::Box : public QWidget {
public:
    // The size fits the drawing below: a 2 px pen centred on a rectangle from 1 to 21 covers
    // exactly 0 to 22.
    explicit Box(PaymentMethodOption* owner) : QWidget(owner), owner_(owner) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double t = owner_->fill_;
        const QColor red = theme::color(theme::kAccent);
        // Each channel is mixed between white and the accent by t. At 0 the border is white at 40
        // percent opacity, at 1 it is the opaque accent.
        QColor border = QColor::fromRgbF(red.redF() * t + (1 - t), red.greenF() * t + (1 - t),
                                         red.blueF() * t + (1 - t), 0.4 + 0.6 * t);
        p.setPen(QPen(border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
        if (t > 0) {
            // The inner square grows from the centre at 11: with t at 0.5 it is 6 wide and spans 8
            // to 14, and at 1 it is 12 wide and spans 5 to 17.
            const double s = 12 * t;
            p.fillRect(QRectF(11 - s / 2, 11 - s / 2, s, s), red);
        }
    }

private:
    PaymentMethodOption* owner_;
};

// The choice is fixed at construction; a tap only runs the callback and does not change chosen_ or
// the fill.
PaymentMethodOption::PaymentMethodOption(const QString& label, bool chosen, std::function<void()> onTap,
                                         QWidget* parent)
    : QWidget(parent), chosen_(chosen), fill_(0), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(plainLabel(label, 14, 500, theme::color(theme::kOnSurface), this));
    auto* box = new Box(this);
    row->addWidget(box);
    // The box takes its look in 200 ms.
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(kPaymentAnimationMs);
    anim->setStartValue(0.0);
    // An option that is not chosen runs from 0 to 0, so its box stays empty.
    anim->setEndValue(chosen ? 1.0 : 0.0);
    connect(anim, &QVariantAnimation::valueChanged, this, [this, box](const QVariant& v) {
        fill_ = v.toDouble();
        // The box reads fill_ from its owner when it paints, so the new value shows only after
        // this repaint request.
        box->update();
    });
    // The animation deletes itself at the end, so no pointer to it is kept.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void PaymentMethodOption::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it. The
    // test lets a user cancel by dragging away.
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

// ---- PlansScreen ----

PlansScreen::PlansScreen(PlansController::Dependencies deps, QWidget* parent)
    : PlansScreen(static_cast<PlansController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

PlansScreen::PlansScreen(PlansController* controller, QWidget* parent)
    : TextFieldScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("plans-screen"));
    fillWithPageBackground(this);
    build();
}

PlansScreen::~PlansScreen() {
    // The controller is a child and is deleted only by the base destructor, after this class's
    // members are gone. Disconnecting here keeps a late changed() from calling refresh on them.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
}

PageDescriptor PlansScreen::pageDescriptor() const { return pages::subscription(); }

// Creates every fixed widget in top to bottom order. Texts that depend on state start empty and
// are filled by refresh.
void PlansScreen::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    loading_ = new LoadingView(150, this);
    outer->addWidget(loading_);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 150, 0, 250);
    column_ = new QWidget(content);
    // The equal stretches on both sides keep the column centred; its width comes from resizeEvent.
    centre->addStretch(1);
    centre->addWidget(column_);
    centre->addStretch(1);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);
    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The remaining days.
    auto* daysCard =
        new CaptionCard(QStringLiteral("روز های باقی مانده"), QStringLiteral("assets/icons/viptime.svg"), column_);
    auto* dl = new QHBoxLayout(daysCard->body());
    dl->setContentsMargins(20, 6, 20, 22);
    dl->setSpacing(0);
    dl->addStretch(1);
    days_ = plainLabel(QString(), 24, 700, theme::color(theme::kOnSurface), daysCard->body());
    days_->setObjectName(QStringLiteral("plans-days"));
    dl->addWidget(days_);
    dl->addWidget(plainLabel(QStringLiteral("تا پایان اشتراک"), 15, 400, kDim, daysCard->body()));
    dl->addStretch(1);
    col->addWidget(daysCard);
    col->addSpacing(40);

    // The plans card.
    auto* card = new CaptionCard(QStringLiteral("خرید اشتراک"), QStringLiteral("assets/icons/buyvip.svg"), column_);
    auto* cl = new QVBoxLayout(card->body());
    cl->setContentsMargins(20, 8, 20, 24);
    cl->setSpacing(0);
    tilesLayout_ = new QVBoxLayout;
    tilesLayout_->setContentsMargins(0, 0, 0, 0);
    tilesLayout_->setSpacing(0);
    // Nesting the layout here also gives it a parent widget, which rebuildTiles needs as the
    // parent of new tiles.
    cl->addLayout(tilesLayout_);

    auto* methods = new QHBoxLayout;
    methods->addStretch(1);
    // The bank gateway is the only working method, so its tap has nothing to do.
    methods->addWidget(new PaymentMethodOption(
        QStringLiteral("درگاه بانکی"), true, [] {}, card->body()));
    methods->addStretch(1);
    QPointer<PlansScreen> self(this);
    crypto_ = new PaymentMethodOption(
        QStringLiteral("رمز ارز (بزودی)"), false,
        [self] {
            if (self) showSnack(self, QStringLiteral("پرداخت ارزی به زودی فعال می‌شود."));
        },
        card->body());
    crypto_->setObjectName(QStringLiteral("payment-crypto"));
    methods->addWidget(crypto_);
    methods->addStretch(1);
    cl->addLayout(methods);
    cl->addSpacing(15);
    auto* divider = new QFrame(card->body());
    divider->setFixedHeight(1);
    divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/30;"));
    cl->addWidget(divider);
    cl->addSpacing(15);

    auto* discount = new QHBoxLayout;
    discount->setSpacing(10);
    // The field comes from the base class and is moved into the card here; tapPlan and the apply
    // button reach it through the same accessor.
    QLineEdit* field = textField();
    field->setObjectName(QStringLiteral("discount-field"));
    field->setParent(card->body());
    field->setPlaceholderText(QStringLiteral("کد تخفیف دارید؟"));
    field->setLayoutDirection(Qt::RightToLeft);
    field->setFont(uiFont(15, 500));
    field->setMinimumHeight(46);
    field->setStyleSheet(theme::styleSheet(
        u"QLineEdit{color:@onSurface;background:@surfaceEntry;border:none;border-radius:12px;padding:0 14px;}"));
    discount->addWidget(field, 1);
    apply_ = new AccountButton(QStringLiteral("اعمال"), AccountButton::Look::filled, card->body());
    apply_->setObjectName(QStringLiteral("apply-discount"));
    apply_->setFixedSize(90, 46);
    // The lambda reads controller_ at the click, because it may still be null while the page is
    // being built. The pay button is connected in initScreen for the same reason.
    connect(apply_, &QPushButton::clicked, this, [this] { controller_->applyDiscount(textField()->text()); });
    discount->addWidget(apply_);
    cl->addLayout(discount);
    cl->addSpacing(12);
    discountLine_ = plainLabel(QString(), 14, 700, theme::color(theme::kSuccessLight), card->body());
    discountLine_->setObjectName(QStringLiteral("discount-line"));
    discountLine_->setAlignment(Qt::AlignHCenter);
    // The line holds both the percent and the final price, so it may need to wrap in a narrow
    // column.
    discountLine_->setWordWrap(true);
    cl->addWidget(discountLine_);
    cl->addSpacing(30);
    pay_ = new AccountButton(QStringLiteral("پرداخت و ارتقا"), AccountButton::Look::filled, card->body());
    pay_->setObjectName(QStringLiteral("pay"));
    pay_->setFixedHeight(48);
    cl->addWidget(pay_);
    col->addWidget(card);
    col->addStretch(1);
}

// Needs the widgets of build(), and must run before a tap or refresh(), both of which use
// controller_ without a null test.
void PlansScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    if (!controller_) {
        QPointer<PlansScreen> self(this);
        // The controller starts loading in its constructor, so its sink must be ready now. The
        // guarded pointer covers a message that comes when the screen is gone.
        controller_ = new PlansController(deps_, [self](const QString& text) {
            if (self) showSnack(self, text);
        });
    }
    controller_->setParent(this);
    connect(controller_, &PlansController::changed, this, &PlansScreen::refresh);
    connect(pay_, &QPushButton::clicked, controller_, &PlansController::buyPlan);
    // The signal was connected after loading began, so this call draws whatever state the
    // controller already has.
    refresh();
}

void PlansScreen::tapPlan(int index) {
    // The comparison has to come before selectPlan, which makes the two indexes equal. Clearing
    // the text matches the controller, which forgets the code when the plan changes.
    if (index != controller_->selectedIndex()) textField()->clear();
    controller_->selectPlan(index);
}

void PlansScreen::rebuildTiles() {
    // Deleting a tile also takes its item out of the layout. The spacers between tiles have no
    // widget and are removed by the loop below.
    for (QWidget* t : tiles_) delete t;
    tiles_.clear();
    while (QLayoutItem* item = tilesLayout_->takeAt(0)) delete item;
    const QList<SubscriptionPlan>& plans = controller_->plans();
    for (int i = 0; i < plans.size(); ++i) {
        const SubscriptionPlan& plan = plans[i];
        // The tile remembers its position, which is also its index in the controller's plan list.
        auto* tile = new TapBox([this, i] { tapPlan(i); }, tilesLayout_->parentWidget());
        // The name has to be unique for each tile, since refresh uses it as the style sheet
        // selector.
        tile->setObjectName(QStringLiteral("plan-%1").arg(i));
        tile->setFixedHeight(60);
        tile->setCursor(Qt::PointingHandCursor);
        // Without this attribute a QWidget subclass need not paint the background its style sheet
        // sets.
        tile->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(18, 0, 18, 0);
        row->setSpacing(6);
        row->addWidget(plainLabel(plan.title, 15, 700, theme::color(theme::kOnSurface), tile));
        row->addStretch(1);
        // The prices keep their own tight gaps, so a phone's width leaves the plan's name whole.
        auto* prices = new QHBoxLayout;
        prices->setSpacing(0);
        // Only a plan with an earlier price gets the struck-out label and its gap.
        if (plan.originalPriceText) {
            QLabel* original = plainLabel(*plan.originalPriceText + QStringLiteral(" تومان"), 12, 400,
                                          theme::color(theme::kOnSurface, 150), tile);
            QFont f = original->font();
            f.setStrikeOut(true);
            original->setFont(f);
            prices->addWidget(original);
            prices->addSpacing(8);
        }
        prices->addWidget(plainLabel(plan.priceText, 16, 700, theme::color(theme::kOnSurface), tile));
        prices->addSpacing(4);
        prices->addWidget(plainLabel(QStringLiteral("تومان"), 12, 400, theme::color(theme::kOnSurface), tile));
        row->addLayout(prices);
        tilesLayout_->addWidget(tile);
        tilesLayout_->addSpacing(15);
        tiles_.append(tile);
    }
}

// Safe to call at any time after initScreen, as it derives every widget's look from the controller
// and keeps no state of its own.
void PlansScreen::refresh() {
    const PlansController& c = *controller_;
    loading_->setVisible(c.loading());
    // Exactly one of the two views is visible. After a failed load this is the page, without
    // plans.
    scroll_->setVisible(!c.loading());
    days_->setText(QString::number(c.daysLeft()) + QStringLiteral(" روز "));
    // Has to come before the loop below, which styles one tile for each plan. When the count is
    // unchanged, as after a tap, the tiles stay and only their style is set.
    if (tiles_.size() != c.plans().size()) rebuildTiles();
    for (int i = 0; i < tiles_.size(); ++i) {
        const QString border =
            i == c.selectedIndex() ? theme::styleSheet(u"2px solid @onSurface") : QStringLiteral("none");
        // The id selector confines the background and border to the tile itself; a bare rule would
        // be inherited by its labels.
        tiles_[i]->setStyleSheet(theme::styleSheet(u"#%1{background:@accent;border-radius:15px;border:%2;}")
                                     .arg(tiles_[i]->objectName(), border));
    }
    apply_->setBusy(c.isCheckingDiscount());
    pay_->setBusy(c.isBuying());
    // A code accepted with 0 percent shows no line.
    const bool discounted = c.discountPercent() > 0;
    discountLine_->setVisible(discounted);
    if (discounted)
        discountLine_->setText(QStringLiteral("تخفیف ") + QString::number(c.discountPercent()) +
                               QStringLiteral(" درصدی اعمال شد. مبلغ نهایی ") + formatToman(c.finalPrice()) +
                               QStringLiteral(" تومان می‌باشد."));
}

void PlansScreen::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, then the column is fitted to the new width.
    TextFieldScreenState::resizeEvent(event);
    const double pad = horizontalPaddingFor(this);
    // Never below 0, as a very narrow window could otherwise give a negative width.
    const int available = qMax(0, int(width() - 2 * pad));
    // A phone uses all the space between the paddings; elsewhere the column stops at 700. A width
    // of 1000 with a padding of 50 leaves 900, so the column is 700 wide.
    column_->setFixedWidth(isMobile(this) ? available : qMin(700, available));
}

}  // namespace account
