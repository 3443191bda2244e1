/*
 * Draws the strip of playlist cards under a heading pill and turns follow taps into controller
 * calls and short messages. The section owns the controller and rebuilds its whole body on each
 * changed signal, showing a loading indicator, an empty message or a sideways scrolling row of
 * cards. A card is a fixed picture of one summary and reports a tap by its position; the section
 * passes that on to the controller. The controller's signal redraws the cards, while the future of
 * the toggle brings the message.
 */
#include "features/lists/playlists/TitleListsSection.h"

#include "features/lists/common/LayoutReset.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/playlists/FollowedPlaylistsScreen.h"
#include "features/lists/playlists/PlaylistHeaderCard.h"
#include "features/lists/playlists/PlaylistTexts.h"
#include "features/lists/playlists/TitleListsController.h"
#include "ui/components/CataloguePage.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lists {

namespace {
// The section's heading: a red-to-dark-red pill with the icon and the bold caption.
class HeadingPill : public QWidget {
public:
    // The width is the caption plus a 20 icon, an 8 gap and 16 of padding at either end. A caption
    // 100 wide gives a pill of 160 by 36.
    explicit HeadingPill(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("title-lists-heading"));
        const QFontMetricsF fm(uiFont(14, 700));
        setFixedSize(int(fm.horizontalAdvance(text()) + 20 + 8 + 32), 36);
    }
    static QString text() { return QStringLiteral("لیست‌های کاربران"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, theme::color(theme::kAccentDark));
        g.setColorAt(1, theme::color(theme::kAccent));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The icon sits at the right end, with the caption to its left. In a pill 160 wide the
        // icon starts at 124 and the caption gets 124 - 8 - 16 = 100, just what the constructor
        // measured, so both places must change together.
        const QRectF icon(width() - 16 - 20, (height() - 20) / 2.0, 20, 20);
        drawTintedSvg(p, icon, QStringLiteral("assets/icons/userslist.svg"), theme::color(theme::kOnSurface));
        p.setFont(uiFont(14, 700));
        p.setPen(theme::color(theme::kOnSurface));
        p.drawText(QRectF(16, 0, icon.left() - 8 - 16, height()), Qt::AlignCenter, text());
    }
};
}  // namespace

// Copies the summary and does not follow later changes; a new state needs a new card. The index is
// fixed here as well, so it must be the card's position in the list the controller holds.
TitleListCard::TitleListCard(const PublicPlaylistSummary& summary, int index, QWidget* parent)
    : QWidget(parent), summary_(summary) {
    setObjectName(QStringLiteral("title-list-card"));
    setFixedSize(250, 140);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->addWidget(plainLabel(summary.creatorName, 13, 500, theme::color(theme::kOnSurface, 200), this));
    top->addStretch(1);
    auto* avatar = new RemotePicture(this);
    avatar->setObjectName(QStringLiteral("creator-avatar"));
    avatar->setFixedSize(40, 40);
    avatar->setCircle(true);
    avatar->setFillColour(theme::color(theme::kAvatarFill));
    // The fallback is worked out from the gender alone, with no address passed, and is set before
    // the address so that it is in place when the picture is requested.
    avatar->setFallbackAsset(creatorAvatarSource(QString(), summary.creatorGender));
    avatar->setAddress(creatorAvatarSource(summary.creatorAvatar, summary.creatorGender));
    top->addWidget(avatar);
    col->addLayout(top);
    col->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    // The name takes the room its row leaves and ends in an ellipsis where it is longer.
    auto* name = elidedLabel(summary.playlistName, 14, 700, theme::color(theme::kOnSurface), this);
    name->setObjectName(QStringLiteral("list-name"));
    middle->addWidget(name, 1);
    middle->addWidget(new TintedIcon(QStringLiteral("assets/icons/heart.svg"), 16, theme::color(theme::kAccent), this));
    auto* followers =
        plainLabel(QString::number(summary.followersCount), 13, 500, theme::color(theme::kOnSurface), this);
    followers->setObjectName(QStringLiteral("followers-count"));
    middle->addWidget(followers);
    col->addLayout(middle);
    col->addSpacing(10);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // On the user's own lists no button is made and follow_ stays null, so callers of
    // followButton() must check it.
    if (!summary.isMine) {
        // A followed list gets the filled look and others the outline. The icon is the same in
        // both, so the look alone tells the state.
        ButtonStyle look = summary.isFollowed ? buttonStyles::primaryPill() : buttonStyles::outline();
        look.radius = 10;
        look.iconSize = 18;
        follow_ = new StyledButton(QString(), look.withIcon(QStringLiteral("assets/icons/user-add.svg")), this);
        follow_->setObjectName(QStringLiteral("follow-list"));
        follow_->setFixedSize(36, 36);
        // The card does not toggle anything itself and keeps its look until the section replaces
        // it.
        connect(follow_, &QAbstractButton::clicked, this, [this, index] { Q_EMIT followTapped(index); });
        bottom->addWidget(follow_);
    }
    ButtonStyle itemsLook = buttonStyles::outline();
    itemsLook.radius = 10;
    itemsLook.fontWeight = 500;
    items_ = new StyledButton(QString::number(summary.itemCount) + QStringLiteral(" آیتم"), itemsLook, this);
    items_->setObjectName(QStringLiteral("list-items"));
    items_->setFixedHeight(36);
    // Copied for the click handler, because the summary reference need not outlive this
    // constructor.
    const qint64 id = summary.playlistId;
    const QString listName = summary.playlistName;
    connect(items_, &QAbstractButton::clicked, this, [id, listName] { openPublicPlaylist(id, listName); });
    bottom->addWidget(items_, 1);
    col->addLayout(bottom);
}

// Paints only the rounded background; the child widgets draw themselves on top.
void TitleListCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kSurfaceSection));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// The controller starts without a parent and gets one in the constructor delegated to. Its load
// has already begun by then.
TitleListsSection::TitleListsSection(qint64 contentId, TitleListsController::Dependencies deps, QWidget* parent)
    : TitleListsSection(new TitleListsController(contentId, std::move(deps)), parent) {}

TitleListsSection::TitleListsSection(TitleListsController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("title-lists"));
    // Makes the section the owner, so the controller is deleted along with it and must not be
    // handed to a second section.
    controller_->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    head_ = new QHBoxLayout;
    head_->addWidget(new HeadingPill(this));
    head_->addStretch(1);
    col->addLayout(head_);
    col->addSpacing(15);
    body_ = new QWidget(this);
    // The same height as a card, so the section keeps its size when it goes from loading to the
    // message or the cards.
    body_->setFixedHeight(140);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(body_);
    connect(controller_, &TitleListsController::changed, this, &TitleListsSection::refresh);
    ResponsiveScope::listen(this, [this] { updatePadding(); });
    // Also fills the body for the first time: side_ starts at -1, so a padding of 0 or more counts
    // as a change and leads to refresh.
    updatePadding();
}

// Measures again on each show; an unchanged padding returns early and rebuilds nothing.
void TitleListsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updatePadding();
}

void TitleListsSection::updatePadding() {
    const int side = int(horizontalPaddingFor(this));
    if (side == side_) return;
    side_ = side;
    head_->setContentsMargins(side, 0, side, 0);
    // The card strip takes its margins from side_ when it is built, so it has to be built again.
    refresh();
}

// Searches the widget tree below the body, since the cards sit deep inside the scroll area and no
// list of them is kept.
QList<TitleListCard*> TitleListsSection::cards() const { return body_->findChildren<TitleListCard*>(); }

void TitleListsSection::refresh() {
    // A rebuild can start inside a card's own click: without a login, toggleTitleListFollow emits
    // changed before it returns. Deleting that card at once would destroy it while its signal is
    // still being handled.
    clearLayoutLater(bodyLayout_);
    const TitleListsController& c = *controller_;
    if (c.loading()) {
        bodyLayout_->addWidget(new PageLoadingIndicator(theme::color(theme::kAccent), body_));
        return;
    }
    if (c.lists().isEmpty()) {
        bodyLayout_->addWidget(
            centredMessage(QStringLiteral("این فیلم در لیست‌های عمومی یافت نشد."), 14,
                           theme::color(theme::kOnSurface, 153), 140));
        return;
    }
    auto* scroll = new QScrollArea(body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the strip are each kept from filling their background, so
    // the page shows between the cards.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    // The style rule below selects by this name, which keeps it from applying to the cards inside.
    strip->setObjectName(QStringLiteral("title-lists-strip"));
    strip->setStyleSheet(QStringLiteral("#title-lists-strip{background:transparent;}"));
    auto* row = new QHBoxLayout(strip);
    // The padding lies inside the strip and not around the scroll area, so cards can scroll right
    // up to the section's edges.
    row->setContentsMargins(side_, 0, side_, 0);
    row->setSpacing(15);
    for (int i = 0; i < c.lists().size(); ++i) {
        // The card's index is its place in lists(), as toggleTitleListFollow expects. Each changed
        // signal rebuilds the cards, which keeps the two in step.
        auto* card = new TitleListCard(c.lists()[i], i, strip);
        connect(card, &TitleListCard::followTapped, this, [this](int index) { onTitleListFollowTap(index); });
        row->addWidget(card);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    // Lets the strip grow to the viewport's width, so the stretch at its end can hold a few cards
    // together at the start.
    scroll->setWidgetResizable(true);
    bodyLayout_->addWidget(scroll);
}

// Starts the toggle and shows the message once it settles. The controller emits changed before it
// finishes the future, so the cards are already redrawn when the message appears.
QFuture<void> TitleListsSection::onTitleListFollowTap(int index) {
    QPointer<TitleListsSection> self(this);
    return controller_->toggleTitleListFollow(index).then(this, [self](bool ok) {
        if (!self) return;
        TitleListsController* c = self->controller_;
        SnackOptions o;
        // Tested before the result, because a refusal for want of a login also gives false. The
        // status is reset so that a later tap that is merely ignored does not show the login
        // message again.
        if (c->status() == DetailActionStatus::needsLogin) {
            c->resetTitleListsStatus();
            o.durationMs = listTimings().messageSnackMs;
            showSnack(self, playlisttexts::kFollowNeedsLogin, o);
        } else if (ok) {
            c->resetTitleListsStatus();
            o.durationMs = listTimings().followSnackMs;
            showSnack(self, c->lastFollowed() ? playlisttexts::kFollowedSnack : playlisttexts::kUnfollowedSnack, o);
        }
    });
}

}  // namespace lists
