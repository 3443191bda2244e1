/*
 * Builds the cards and shortcut tiles of the profile page from values handed to their
 * constructors. The two cards extend CaptionCard and lay out their rows inside its body(), while
 * the shortcuts are a plain row of tiles. Nothing here fetches or updates data: a card shows the
 * values it was built with, so a new state needs a new card. Taps leave through pushAccountRoute,
 * from the plans button and from each tile. The created widgets get a Qt parent, which deletes
 * them along with the card.
 */
#include "features/account/profile/ProfileCards.h"

#include "features/account/common/AccountNavigation.h"
#include "features/account/profile/ProfileTabController.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace account {

namespace {
const QColor kRed = theme::color(theme::kAccent);
const QString kVipTimeIcon = QStringLiteral("assets/icons/viptime.svg");
}  // namespace

// The match with "vip" is exact and case-sensitive, so "free", an empty type or "VIP" all take the
// ordinary branch. The caption starts empty because its text depends on subscriber_, which is set
// after the base class is built. That one flag then selects the caption, colours, status text and
// button look, so these cannot disagree.
AccountStatusCard::AccountStatusCard(const QString& accountType, qint64 daysLeft, QWidget* parent)
    : CaptionCard(QString(), kVipTimeIcon, parent), subscriber_(accountType == QLatin1String("vip")) {
    setObjectName(QStringLiteral("account-status-card"));
    if (subscriber_) {
        setCaption(QStringLiteral("روز های باقی مانده"));
        setColours(theme::color(theme::kAccent, 128), kRed);
    } else {
        setCaption(QStringLiteral("وضعیت حساب"));
        setColours(theme::color(theme::kOnSurface, 51), theme::color(theme::kNeutral));
    }
    auto* row = new QHBoxLayout(body());
    row->setContentsMargins(20, 4, 20, 18);
    auto* textBox = new QWidget(body());
    auto* tl = new QHBoxLayout(textBox);
    tl->setContentsMargins(0, 0, 0, 0);
    // No gap from the layout, because the day count ends with its own space before the next label.
    tl->setSpacing(0);
    if (subscriber_) {
        // The number is printed as given, without a lower bound: 12 shows as "12 روز " and 0 as "0
        // روز ". Only this label becomes text_, so statusText() does not include the words that
        // follow it.
        text_ = plainLabel(QString::number(daysLeft) + QStringLiteral(" روز "), 17, 700, kRed, textBox);
        tl->addWidget(text_);
        tl->addWidget(plainLabel(QStringLiteral("تا پایان اشتراک"), 15, 400, theme::color(theme::kOnSurface), textBox));
    } else {
        text_ = plainLabel(QStringLiteral("حساب کاربری عادی"), 16, 700, theme::color(theme::kOnSurface), textBox);
        tl->addWidget(text_);
    }
    // The stretch takes up the spare width, which keeps the labels together at the start of the
    // row.
    tl->addStretch(1);
    row->addWidget(textBox, 1);
    button_ = new AccountButton(subscriber_ ? QStringLiteral("تمدید اشتراک") : QStringLiteral("خرید اشتراک"),
                                subscriber_ ? AccountButton::Look::dark : AccountButton::Look::filled, body());
    button_->setObjectName(QStringLiteral("plans-button"));
    button_->setFixedSize(135, 45);
    button_->setFont(uiFont(14, 700));
    connect(button_, &QPushButton::clicked, this, [] { pushAccountRoute(QStringLiteral("subscription")); });
    row->addWidget(button_);
}

// Turns the statistics into label and value pairs first, then builds one column per pair, so
// adding a statistic means adding a pair. QHBoxLayout follows the layout direction, which puts the
// first pair rightmost in a right-to-left window.
WatchStatsCard::WatchStatsCard(const UserStats& stats, QWidget* parent)
    : CaptionCard(QStringLiteral("آمار تماشا"), QStringLiteral("assets/icons/duration.svg"), parent) {
    setObjectName(QStringLiteral("watch-stats-card"));
    setColours(theme::color(theme::kOnSurface, 51), theme::color(theme::kOnSurfaceMuted));
    auto* row = new QHBoxLayout(body());
    row->setContentsMargins(12, 6, 12, 18);
    // The order here is also the order of values(). Only the time is formatted: 150 minutes become
    // "2 ساعت", the others are plain numbers.
    const QList<QPair<QString, QString>> cells = {
        {QStringLiteral("زمان"), formatWatchTime(stats.watchTimeMinutes)},
        {QStringLiteral("قسمت"), QString::number(stats.episodesWatched)},
        {QStringLiteral("فیلم"), QString::number(stats.moviesWatched)},
        {QStringLiteral("سریال"), QString::number(stats.seriesWatched)},
    };
    for (int i = 0; i < cells.size(); ++i) {
        // A divider goes before each cell but the first, so four cells get three dividers and none
        // stands at an edge.
        if (i > 0) {
            auto* divider = new QFrame(body());
            divider->setFixedSize(1, 25);
            divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/38;"));
            row->addWidget(divider);
        }
        auto* cell = new QWidget(body());
        auto* cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(6);
        auto* label = plainLabel(cells[i].first, 13, 500, kRed, cell);
        label->setAlignment(Qt::AlignHCenter);
        auto* value = plainLabel(cells[i].second, 16, 700, theme::color(theme::kOnSurface), cell);
        value->setAlignment(Qt::AlignHCenter);
        cl->addWidget(label);
        cl->addWidget(value);
        // Only the value labels are kept, since values() reads their texts back from here.
        values_.append(value);
        // Equal stretch gives the cells the same share of the width, while the dividers keep their
        // single pixel.
        row->addWidget(cell, 1);
    }
}

QStringList WatchStatsCard::values() const {
    QStringList out;
    for (const QLabel* v : values_) out << v->text();
    return out;
}

// Paired by index with the labels and icons in the constructor: a change of order or length here
// must be made there and in its loop bound too.
QStringList ProfileShortcuts::routes() {
    return {QStringLiteral("my_comments"), QStringLiteral("playlists"), QStringLiteral("my_requests")};
}

ProfileShortcuts::ProfileShortcuts(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profile-shortcuts"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    const struct {
        QString label;
        QString icon;
    } entries[] = {
        {QStringLiteral("نظرات من"), QStringLiteral("assets/icons/chat.svg")},
        {QStringLiteral("لیست پخش"), QStringLiteral("assets/icons/star.svg")},
        {QStringLiteral("فیلم درخواستی"), QStringLiteral("assets/icons/myrequest.svg")},
    };
    const QStringList keys = routes();
    for (int i = 0; i < 3; ++i) {
        // A copy for the tap handler to capture by value, as the handler runs long after this loop
        // and keys are gone.
        const QString route = keys[i];
        auto* tile = new TapBox([route] { pushAccountRoute(route, 150); }, this);
        tile->setObjectName(QStringLiteral("shortcut-") + route);
        tile->setFixedHeight(90);
        tile->setCursor(Qt::PointingHandCursor);
        // A QWidget subclass does not paint a style sheet background by itself; this attribute
        // makes Qt draw it.
        tile->setAttribute(Qt::WA_StyledBackground);
        // Selecting by object name keeps the background off the icon and label inside the tile.
        // The name must therefore be set before this line, for example "shortcut-playlists".
        tile->setStyleSheet(theme::styleSheet(u"#%1{background:@surface;border-radius:16px;}").arg(tile->objectName()));
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(6, 14, 6, 12);
        tl->setSpacing(8);
        tl->addWidget(accountIcon(entries[i].icon, 28, theme::color(theme::kOnSurface), tile), 0, Qt::AlignHCenter);
        auto* label = plainLabel(entries[i].label, 13, 500, theme::color(theme::kOnSurface), tile);
        label->setAlignment(Qt::AlignHCenter);
        tl->addWidget(label);
        tiles_.append(tile);
        row->addWidget(tile, 1);
    }
}

}  // namespace account
