/*
 * Draws the user's comments as a captioned panel of tiles with a page bar below. The screen keeps
 * no data of its own: each changed() from the controller, and each responsive change, runs
 * refresh(), which builds a new page widget from the controller's state. That page shows one of
 * four things: an expired session, a failed load with a retry, an empty notice or the tiles. Tiles
 * take their text and colours at construction, so a new state means new tiles.
 */
#include "features/catalogue/mycomments/MyCommentsScreen.h"

#include "core/Session.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;
// The panel with its caption sitting on the top border near the right edge.
class CaptionPanel : public QWidget {
public:
    explicit CaptionPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The top edge sits at 14.5 so the border runs through the middle of the 28 pixel high
        // caption. The half-pixel insets centre the 1 pixel pen on whole pixels, which keeps the
        // line sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 14.5, -0.5, -0.5);
        p.setPen(QPen(whiteAt(0.15), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 20, 20);
        const QString caption = QStringLiteral("نظرات من");
        const QFont font = uiFont(15, 700);
        // The extra 42 pixels hold the icon and the gaps. With a 60 pixel caption in a 400 pixel
        // panel, w is 102 and cap spans 268 to 370; the icon takes 340 to 360 and the text area
        // 276 to 338.
        const double w = QFontMetricsF(font).horizontalAdvance(caption) + 22 + 20;
        const QRectF cap(width() - 30 - w, 0, w, 28);
        // Painted after the border, to cover the stretch of line behind the caption; the icon and
        // text then go on top.
        p.fillRect(cap, theme::color(theme::kBackground));
        drawTintedSvg(p, QRectF(cap.right() - 10 - 20, 4, 20, 20), QStringLiteral("assets/icons/chat.svg"),
                      theme::color(theme::kOnSurface));
        p.setFont(font);
        p.setPen(theme::color(theme::kOnSurface));
        p.drawText(QRectF(cap.left() + 8, 0, cap.width() - 40, 28), Qt::AlignVCenter | Qt::AlignRight, caption);
    }
};
}  // namespace

MyCommentTile::MyCommentTile(const MyCommentItem& item, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), item_(item), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("my-comment"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    // The 1 pixel margins keep the poster off the outline drawn in paintEvent.
    col->setContentsMargins(1, 1, 1, 15);
    col->setSpacing(0);
    auto* poster = new RemotePicture(this);
    poster->setFixedHeight(150);
    poster->setObjectName(QStringLiteral("my-comment-poster"));
    poster->setCornerRadius(20);
    poster->setTopCornersOnly(true);
    poster->setFillColour(theme::color(theme::kControl));
    poster->setAddress(item.image);
    // Lets the mouse pass through to the tile. The body below does the same, so the whole tile
    // acts as one tap area.
    poster->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(poster);
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(15, 15, 15, 0);
    b->setSpacing(0);
    auto* head = new QHBoxLayout;
    const QColor chipColour = statusColour();
    auto* chip = plainLabel(statusText(), 11, 700, chipColour, body);
    chip->setObjectName(QStringLiteral("status-chip"));
    // The chip's fill and border are the status colour at about 12% (30 of 255) and 50% (128 of
    // 255) opacity.
    QColor fill = chipColour;
    fill.setAlpha(30);
    QColor border = chipColour;
    border.setAlpha(128);
    // The selector matches the object name set above, so the two must change together.
    chip->setStyleSheet(QStringLiteral("#status-chip{background:%1;border:1px solid %2;"
                                       "border-radius:6px;padding:2px 8px;}")
                            .arg(theme::css(fill), theme::css(border)));
    head->addWidget(chip);
    // One line at the left, ending with "…" where it is too long.
    auto* title = elidedLabel(item.movieTitle, 15, 700, theme::color(theme::kOnSurface), body);
    title->setObjectName(QStringLiteral("my-comment-title"));
    // AlignAbsolute keeps the title at the left even in a right-to-left layout, where plain
    // AlignLeft would be mirrored.
    title->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    head->addWidget(title, 1);
    b->addLayout(head);
    b->addSpacing(15);
    b->addWidget(plainLabel(QStringLiteral("متن نظر من:"), 13, 700, theme::color(theme::kOnSurface), body));
    b->addSpacing(8);
    b->addWidget(new ParagraphText(item.myComment, 13, whiteAt(0.8), 1.6, Qt::AlignJustify, body));
    col->addWidget(body);
}

QString MyCommentTile::statusText() const {
    // There is no default case, so a compiler can warn when a new review value is not handled.
    // Unknown leaves the switch and takes the neutral text; statusColour has the same shape and
    // should gain the same cases.
    switch (item_.review()) {
    case MyCommentReview::approved: return QStringLiteral("تایید شده");
    case MyCommentReview::pending: return QStringLiteral("در انتظار تایید");
    case MyCommentReview::rejected: return QStringLiteral("رد شده");
    case MyCommentReview::unknown: break;
    }
    return QStringLiteral("وضعیت نامشخص");
}

QColor MyCommentTile::statusColour() const {
    switch (item_.review()) {
    case MyCommentReview::approved: return theme::color(theme::kSuccess);
    case MyCommentReview::pending: return theme::color(theme::kWarning);
    case MyCommentReview::rejected: return theme::color(theme::kDanger);
    case MyCommentReview::unknown: break;
    }
    return theme::color(theme::kOnSurfaceMuted);
}

void MyCommentTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(whiteAt(0.12), 1));
    p.setBrush(theme::color(theme::kSurfaceSunken));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

void MyCommentTile::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the tile and released outside does not count as a tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        // The call may lead to this tile being destroyed, and onTap_ with it; the local copy keeps
        // the running function alive.
        auto tap = onTap_;
        tap();
    }
}

MyCommentsScreen::MyCommentsScreen(MyCommentsController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller) {
    setObjectName(QStringLiteral("my-comments"));
}

MyCommentsScreen::~MyCommentsScreen() = default;

QList<MyCommentTile*> MyCommentsScreen::tiles() const {
    // Without a content widget the list is empty.
    return content() ? content()->findChildren<MyCommentTile*>() : QList<MyCommentTile*>();
}

void MyCommentsScreen::initScreen() {
    connect(controller_, &MyCommentsController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller starts loading in its own constructor, so its state may have changed before
    // the connection above was made; this first call picks that up.
    refresh();
}

void MyCommentsScreen::refresh() {
    MyCommentsController* c = controller_;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    const int pad = int(horizontalPaddingFor(this));
    outer->setContentsMargins(pad, 130, pad, 150);
    auto* column = new QWidget(page);
    // QWIDGETSIZE_MAX means no limit, so on mobile the column fills the width between the
    // paddings.
    column->setMaximumWidth(isMobile(this) ? QWIDGETSIZE_MAX : 800);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 40, 0, 0);
    col->setSpacing(0);
    auto* panel = new CaptionPanel(column);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 40, 16, 20);
    inner->setSpacing(20);
    // The error cases come before the empty one because a failed first load also leaves the list
    // empty and would otherwise read as having no comments.
    if (c->error() && !hasSessionToken()) {
        // Reached only with a session: a failure without one is an expired login.
        inner->addWidget(new SessionExpiredView);
    } else if (c->error()) {
        // The view keeps this callback for a later tap, so it checks that the controller still
        // exists. The retry sends the screen through the loading page again, as error_ is set.
        QPointer<MyCommentsController> ctl(c);
        inner->addWidget(new LoadFailedView(
            [ctl] {
                if (ctl) ctl->loadMyComments();
            },
            QStringLiteral("خطا در ارتباط با سرور"), true));
    } else if (c->items().isEmpty()) {
        inner->addWidget(centredMessage(QStringLiteral("شما هنوز هیچ نظری ثبت نکرده‌اید."),
                                        14, theme::color(theme::kOnSurface), 100));
    } else {
        for (const MyCommentItem& item : c->pageItems()) {
            // A title without an id has no page to open.
            const ContentRef title(item.movieData);
            inner->addWidget(new MyCommentTile(
                item,
                [title] {
                    if (title.contentId() > 0) openTitleDetail(title);
                },
                panel));
        }
    }
    col->addWidget(panel);
    col->addSpacing(40);
    // After a failed reload the old items can still be there, so the error is checked as well as
    // the list.
    if (!c->error() && !c->items().isEmpty()) {
        QPointer<MyCommentsController> ctl(c);
        col->addWidget(new PaginationBarLite(c->page(), c->totalPages(),
                                             [ctl](int n) {
                                                 if (ctl) ctl->setPage(n);
                                             }),
                       0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    outer->addStretch(1);
    // The large stretch gives the column nearly all the width until it reaches its maximum; the
    // side stretches then share the rest. With 1400 pixels inside the padding, the column gets 800
    // and each side 300.
    outer->addWidget(column, 1000);
    outer->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
