/*
 * Draws the news list page and the page of a single item. The list screen rebuilds its whole
 * content from its controller on each changed signal, and a tapped card passes its item on as JSON
 * to the detail page. The detail page is built once; after that its body only updates the two
 * reaction buttons from the detail controller. Callbacks hold guarded pointers or copies, because
 * a tap can replace the very widgets that handle it and an answer can arrive after its page has
 * gone.
 */
#include "features/catalogue/news/NewsScreens.h"

#include "core/TextUtils.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/common/PushCataloguePage.h"
#include "features/catalogue/news/NewsDetailController.h"
#include "features/catalogue/news/NewsListController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;

// Lays out plain text in at most `maxLines` lines of `width`, the last one elided.
// A line break of the text starts a new line (a run of them, one): the layout
// itself breaks only at U+2028 and would keep a "\n" inside a line.
QStringList wrapLines(const QString& raw, const QFont& font, double width, int maxLines) {
    // The pattern also takes the spaces around the breaks, so "a \n\n b" becomes two lines, "a"
    // and "b", with no blank one between. It is static so that it is compiled once and not on each
    // paint.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    const QString text = raw.trimmed().replace(breaks, QString(QChar::LineSeparator));
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(textDirectionFor(text));
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines 3 this is reached when two lines are stored. It takes all the text from
        // here on, not just this laid-out line, so the ellipsis appears exactly when something is
        // left over. simplified() turns the remaining line separators into spaces, since the
        // result has to be a single line.
        if (lines.size() == maxLines - 1) {
            lines.append(
                QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        // The separator counts as part of the line it ends, so it is taken out before the text is
        // drawn.
        lines.append(text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Draws one icon with its count, centred on y, and moves x past it so that calls can be chained.
// In right-to-left x is the right edge and moves left, otherwise it is the left edge and moves
// right. A text 20 wide moves it by 16 + 4 + 20 + 12 = 52. The text box is one unit wider than
// measured, which leaves room for rounding.
void drawCount(QPainter& p, double& x, double y, const QString& icon, const QString& text, bool rtl) {
    const QFont font = uiFont(12);
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    if (rtl) {
        drawTintedSvg(p, QRectF(x - 16, y - 8, 16, 16), icon, whiteAt(0.7));
        p.setFont(font);
        p.setPen(whiteAt(0.7));
        p.drawText(QRectF(x - 16 - 4 - w, y - 10, w + 1, 20), Qt::AlignVCenter, text);
        x -= 16 + 4 + w + 12;
    } else {
        drawTintedSvg(p, QRectF(x, y - 8, 16, 16), icon, whiteAt(0.7));
        p.setFont(font);
        p.setPen(whiteAt(0.7));
        p.drawText(QRectF(x + 20, y - 10, w + 1, 20), Qt::AlignVCenter, text);
        x += 16 + 4 + w + 12;
    }
}

// A reaction button: an icon and a count in a dark rounded box, red when set.
ButtonStyle newsReactionStyle(const QString& icon, bool on) {
    ButtonStyle s;
    s.fill = theme::color(theme::kSurfaceField);
    s.border = on ? theme::accent() : whiteAt(0.25);
    s.foreground = on ? theme::accent() : theme::color(theme::kOnSurface);
    s.radius = 10;
    s.height = 38;
    s.padding = 12;
    s.content = ButtonStyle::Content::leading;
    s.icon = icon;
    return s;
}

void showNewsReaction(QAbstractButton* button, bool on, qint64 count) {
    // The cast is unchecked, so the button must be a StyledButton; NewsDetailBody creates both of
    // its buttons as such.
    auto* b = static_cast<StyledButton*>(button);
    // The style is rebuilt whole around the button's own icon, so the caller need not know which
    // reaction it is.
    b->setButtonStyle(newsReactionStyle(b->icon(), on));
    b->setText(QString::number(count));
}

// The category switch: two halves with a divider.
class CategorySwitch : public QWidget {
public:
    CategorySwitch(const QString& current, std::function<void(const QString&)> onPick, QWidget* parent)
        : QWidget(parent), current_(current), onPick_(std::move(onPick)) {
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        // The halves are computed when asked for, so they follow the current width and not the one
        // at construction.
        KeyboardFocus::setParts(this, [this] { return QList<QRect>{areaOf(0).toRect(), areaOf(1).toRect()}; });
    }
    static QStringList labels() { return {QStringLiteral("انیمه"), QStringLiteral("فیلم/سریال")}; }
    QRectF areaOf(int index) const {
        // The first label at the right (reading start).
        const double half = width() / 2.0;
        // At a width of 300, index 0 covers 150 to 300 and index 1 covers 0 to 150. Painting,
        // clicks and keyboard parts all use these areas. The middle line belongs to both, and a
        // click there picks index 0 because it is tested first.
        return index == 0 ? QRectF(half, 0, half, height()) : QRectF(0, 0, half, height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(whiteAt(0.15), 1));
        p.setBrush(theme::color(theme::kSurfaceField));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillRect(QRectF(width() / 2.0, 8, 1, height() - 16), whiteAt(0.2));
        for (int i = 0; i < 2; ++i) {
            const bool on = labels()[i] == current_;
            p.setFont(uiFont(13, on ? 700 : 400));
            p.setPen(on ? theme::accent() : theme::color(theme::kOnSurface));
            p.drawText(areaOf(i), Qt::AlignCenter, labels()[i]);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        for (int i = 0; i < 2; ++i)
            if (areaOf(i).contains(e->position()) && onPick_) {
                // The pick can run through setCategory and changed into a rebuild of the page,
                // this switch included. The local copy keeps the function alive until it returns,
                // and the return right after it avoids reading members that may be gone.
                auto pick = onPick_;
                pick(labels()[i]);
                return;
            }
    }

private:
    QString current_;
    std::function<void(const QString&)> onPick_;
};
}  // namespace

// --- NewsCard

NewsCard::NewsCard(const NewsItem& news, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), news_(news), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("news-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* cover = new RemotePicture(this);
    cover->setFixedHeight(180);
    cover->setObjectName(QStringLiteral("news-card-cover"));
    cover->setCornerRadius(15);
    cover->setTopCornersOnly(true);
    cover->setFillColour(theme::color(theme::kSurfaceHighest));
    cover->setAddress(news.image);
    // The cover lies over the card, so it has to let the mouse through for mouseReleaseEvent of
    // the card to see clicks on the picture.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(cover);
    col->addStretch(1);
    // Room for the fullest card that paintEvent draws: the text starts at 205, then come 20 for
    // the counts row, 48 for two title lines, a gap of 6 and 63 for three description lines, which
    // makes 342, plus the 20 of bottom margin.
    setMinimumHeight(362);
}

QStringList NewsCard::descriptionLines() const { return wrapLines(news_.desc, uiFont(13), width() - 2 * 15.0, 3); }

void NewsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -20);  // 20 of bottom margin
    QPainterPath clip;
    clip.addRoundedRect(card, 15, 15);
    p.fillPath(clip, theme::color(theme::kSurface));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double inset = 15;
    // Here y is the middle of the counts row, 205, as drawCount expects. After the step of 20
    // below it means the top edge of the next text line.
    double y = 180 + inset + 10;
    double x = rtl ? card.right() - inset : inset;
    drawCount(p, x, y, QStringLiteral("assets/icons/eye.svg"), news_.views, rtl);
    drawCount(p, x, y, QStringLiteral("assets/icons/like.svg"), QString::number(news_.likes), rtl);
    drawCount(p, x, y, QStringLiteral("assets/icons/dislike.svg"), QString::number(news_.dislikes), rtl);
    p.setFont(uiFont(12));
    p.setPen(whiteAt(0.6));
    // The date at the far side: the left edge in a right-to-left card.
    p.drawText(QRectF(inset, y - 10, card.width() - 2 * inset, 20),
               Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight), news_.date);
    y += 20;
    const double w = card.width() - 2 * inset;
    const QFont titleFont = uiFont(15, 700);
    p.setFont(titleFont);
    p.setPen(theme::color(theme::kOnSurface));
    // The side is already chosen by direction here, so AlignAbsolute is needed to stop Qt from
    // mirroring left and right once more in a right-to-left layout.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    // y advances per line actually drawn, so a one-line title moves the description up by 24.
    for (const QString& line : wrapLines(news_.title, titleFont, w, 2)) {
        p.drawText(QRectF(inset, y, w, 24), align, line);
        y += 24;
    }
    y += 6;
    const QFont descFont = uiFont(13);
    p.setFont(descFont);
    p.setPen(whiteAt(0.7));
    for (const QString& line : descriptionLines()) {
        p.drawText(QRectF(inset, y, w, 21), align, line);
        y += 21;
    }
}

void NewsCard::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the card cancels the tap. The function is copied first, as in
    // CategorySwitch, so it outlives the card if the tap leads to its removal.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        auto tap = onTap_;
        tap();
    }
}

void openNewsDetail(const NewsItem& news) {
    PageArgs args;
    // The page starts from the item as the card held it, counts and own rate included, since
    // toJson writes them all.
    args.data = news.toJson();
    args.id = QString::number(news.id);
    args.text = news.title;
    pushCataloguePage(createPage(routes::newsDetail, args));
}

// --- NewsScreen

NewsScreen::NewsScreen(NewsListController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller) {
    setObjectName(QStringLiteral("news-screen"));
}

NewsScreen::~NewsScreen() = default;

PageDescriptor NewsScreen::pageDescriptor() const { return pages::news(); }

QList<NewsCard*> NewsScreen::cards() const {
    // Before any content is shown there is nothing to search, and the answer is an empty list.
    return content() ? content()->findChildren<NewsCard*>() : QList<NewsCard*>();
}

QWidget* NewsScreen::categoryArea(const QString&) const {
    return content() ? content()->findChild<QWidget*>(QStringLiteral("news-category")) : nullptr;
}

void NewsScreen::initScreen() {
    connect(controller_, &NewsListController::changed, this, [this] { refresh(); });
    // Paddings, the mobile form and the number of columns are worked out inside refresh, so a
    // change of layout size needs the same rebuild as a change of data.
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller starts its first load in its own constructor, before this screen could
    // connect, so the current state has to be read once by hand.
    refresh();
}

// Builds a fresh page from the controller's state and hands it to showContent. Nothing is carried
// over from the previous page, so whatever must survive a rebuild belongs in the controller.
void NewsScreen::refresh() {
    NewsListController* c = controller_;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 120);
    col->setSpacing(0);
    col->addWidget(new PageTitle(QStringLiteral("جدیدترین اخبار و بلاگ"), page));
    col->addSpacing(20);
    auto* controls = new QHBoxLayout;
    const int pad = int(horizontalPaddingFor(this));
    controls->setContentsMargins(pad, 0, pad, 0);
    controls->setSpacing(15);
    // The callbacks below live in widgets whose lifetime is not tied to the controller; the
    // guarded pointer turns a late click into nothing.
    QPointer<NewsListController> ctl(c);
    auto* category = new CategorySwitch(
        c->category(),
        [ctl](const QString& label) {
            if (ctl) ctl->setCategory(label);
        },
        page);
    category->setObjectName(QStringLiteral("news-category"));
    controls->addWidget(category, 1);
    controls->addWidget(sortDropdownFor(c, page));
    col->addLayout(controls);
    col->addSpacing(20);
    // The category switch and the sort control are already placed above, so they remain usable
    // after an error or with an empty list. The pagination bar comes only with cards.
    if (c->error()) {
        col->addWidget(new LoadFailedView(
            [ctl] {
                if (ctl) ctl->loadNewsList();
            },
            QStringLiteral("خطا در ارتباط با سرور")));
    } else if (c->items().isEmpty()) {
        col->addWidget(
            centredMessage(QStringLiteral("هنوز خبری منتشر نشده است."), 15, theme::color(theme::kOnSurface)));
    } else {
        QList<QWidget*> cards;
        // The item is captured by value because pageItems returns a temporary list that ends with
        // the loop, while the card may be tapped much later.
        for (const NewsItem& item : c->pageItems()) cards.append(new NewsCard(item, [item] { openNewsDetail(item); }));
        auto* holder = new QHBoxLayout;
        if (isMobile(this)) {
            holder->setContentsMargins(pad, 0, pad, 0);
            holder->addWidget(fixedCellGrid(cards, 1, 382, 20, 0, page));
        } else {
            const int side = int(centeringPaddingFor(this));
            holder->setContentsMargins(side, 0, side, 0);
            holder->addWidget(fixedCellGrid(cards, columnsForItemWidth(this, 2, 340, 20, 4), 382, 20, 0, page));
        }
        col->addLayout(holder);
        col->addSpacing(10);
        col->addWidget(paginationBarFor(c, PaginationBar::Strip::fitted));
    }
    col->addStretch(1);
    showContent(page);
}

// --- NewsDetailBody

namespace {
class NewsCover : public QWidget {
public:
    NewsCover(const NewsItem& news, QWidget* parent) : QWidget(parent) {
        setFixedHeight(400);
        picture_ = new RemotePicture(this);
        picture_->setFillColour(theme::color(theme::kSurfaceHigh));
        picture_->setAddress(news.image);
        // Melting into the page below the title.
        QLinearGradient shade(0, 0.35, 0, 1);
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, theme::color(theme::kBackground));
        picture_->setShade(shade);
        // Created after the picture, so it is stacked above it; both fill the whole cover, and the
        // stretch pushes title and date to the bottom.
        caption_ = new QWidget(this);
        auto* col = new QVBoxLayout(caption_);
        col->setContentsMargins(20, 20, 20, 20);
        col->addStretch(1);
        auto* title = plainLabel(news.title.isEmpty() ? QStringLiteral("تیتر خبر") : news.title, 24, 700,
                                 theme::color(theme::kOnSurface), caption_);
        title->setObjectName(QStringLiteral("news-title"));
        title->setWordWrap(true);
        col->addWidget(title);
        auto* date =
            plainLabel(news.date.isEmpty() ? QStringLiteral("نامشخص") : news.date, 13, 400, whiteAt(0.7), caption_);
        date->setObjectName(QStringLiteral("news-date"));
        col->addWidget(date);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The two children overlap and so are in no layout; without this they would not follow the
        // cover's size.
        picture_->setGeometry(rect());
        caption_->setGeometry(rect());
    }

private:
    RemotePicture* picture_;
    QWidget* caption_;
};
}  // namespace

NewsDetailBody::NewsDetailBody(NewsDetailController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("news-body"));
    const NewsItem& news = controller->news();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(new NewsCover(news, this));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(14);
    auto count = [this](const QString& icon, const QString& text) {
        auto* box = new QWidget(this);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(5);
        l->addWidget(new TintedIcon(icon, 18, whiteAt(0.7), box));
        l->addWidget(plainLabel(text, 13, 400, whiteAt(0.8), box));
        return box;
    };
    // This count and the views are written once here; refresh touches only the reaction buttons.
    row->addWidget(count(QStringLiteral("assets/icons/chat.svg"), controller->commentsCount()));
    row->addWidget(count(QStringLiteral("assets/icons/eye.svg"), controller->views()));
    row->addStretch(1);
    // Both buttons start empty and unset, and the refresh at the end of the constructor gives them
    // their real state.
    auto* like = new StyledButton(QString(), newsReactionStyle(QStringLiteral("assets/icons/like.svg"), false), this);
    auto* dislike =
        new StyledButton(QString(), newsReactionStyle(QStringLiteral("assets/icons/dislike.svg"), false), this);
    like->setFixedHeight(38);
    dislike->setFixedHeight(38);
    like->setObjectName(QStringLiteral("news-like"));
    dislike->setObjectName(QStringLiteral("news-dislike"));
    like_ = like;
    dislike_ = dislike;
    // The answer to a rate can arrive after the page was closed, so the pointer is checked at the
    // tap and again when the answer comes.
    QPointer<NewsDetailBody> self(this);
    auto rate = [self](const QString& type) {
        if (!self) return;
        // Passing the body as context runs the continuation in its thread, which the snackbar
        // needs as a piece of user interface.
        self->controller_->rateNews(type).then(self, [self, type](NewsActionStatus status) {
            // A like without a session says so instead of doing nothing, in the words a comment's like uses.
            if (self && status == NewsActionStatus::needsLogin) {
                // Puts the controller back to idle, so the login status does not linger once it
                // has been told to the user.
                self->controller_->resetNewsActionStatus();
                showSnack(self,
                          type == QLatin1String("like") ? commenttexts::kLikeNeedsLogin
                                                        : commenttexts::kDislikeNeedsLogin);
            }
        });
    };
    connect(like, &QAbstractButton::clicked, this, [rate] { rate(QStringLiteral("like")); });
    connect(dislike, &QAbstractButton::clicked, this, [rate] { rate(QStringLiteral("dislike")); });
    row->addWidget(like);
    row->addWidget(dislike);
    col->addLayout(row);
    auto* textBox = new QVBoxLayout;
    textBox->setContentsMargins(20, 0, 20, 0);
    textBox->setSpacing(10);
    textBox->addWidget(plainLabel(QStringLiteral("شرح کامل:"), 15, 700, theme::color(theme::kOnSurface), this));
    auto* desc = new ParagraphText(news.desc, 14, whiteAt(0.85), 1.8, Qt::AlignJustify, this);
    desc->setObjectName(QStringLiteral("news-desc"));
    textBox->addWidget(desc);
    col->addLayout(textBox);
    // Connected before the first refresh, with the body as context, so the connection ends when
    // the body is destroyed.
    connect(controller, &NewsDetailController::changed, this, [this] { refresh(); });
    refresh();
}

void NewsDetailBody::refresh() {
    showNewsReaction(like_, controller_->liked(), controller_->likes());
    showNewsReaction(dislike_, controller_->disliked(), controller_->dislikes());
}

// Shows the comments controller held by the detail controller, so list and composer work on the
// same state. Only the texts are specific to news, and the rating part is switched off.
TitleCommentsSection* newsCommentsSection(NewsDetailController* controller, QWidget* parent) {
    TitleCommentsSection::Texts texts;
    texts.emptyList = QStringLiteral("هنوز نظری ثبت نشده است. اولین نفر باشید!");
    texts.composerHint = QStringLiteral("متن نظر خود را درباره این خبر بنویسید...");
    texts.sendLabel = QStringLiteral("ارسال نظر");
    texts.showsRating = false;
    return new TitleCommentsSection(controller->comments(), texts, parent);
}

// --- NewsDetailScreen

NewsDetailScreen::NewsDetailScreen(NewsItem news, NewsDetailController* controller, QWidget* parent)
    : CataloguePage(parent), news_(std::move(news)), controller_(controller) {
    setObjectName(QStringLiteral("news-detail"));
}

NewsDetailScreen::~NewsDetailScreen() = default;

// The descriptor uses the screen's own copy of the item, while the visible body reads from the
// controller.
PageDescriptor NewsDetailScreen::pageDescriptor() const { return pages::newsDetail(news_.id, news_.title); }

// Runs once and, unlike NewsScreen, connects to nothing: the body listens to the controller
// itself, so a reaction does not rebuild the page or disturb a comment being typed.
void NewsDetailScreen::initScreen() {
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 120);
    auto* column = new QWidget(page);
    column->setMaximumWidth(isMobile(this) ? QWIDGETSIZE_MAX : 900);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 100);
    col->setSpacing(20);
    body_ = new NewsDetailBody(controller_, column);
    col->addWidget(body_);
    auto* commentsBox = new QWidget(column);
    auto* cb = new QVBoxLayout(commentsBox);
    cb->setContentsMargins(20, 0, 20, 0);
    comments_ = newsCommentsSection(controller_, commentsBox);
    cb->addWidget(comments_);
    col->addWidget(commentsBox);
    col->addStretch(1);
    outer->addStretch(1);
    // The large stretch gives the column nearly all the width until its maximum stops it. In a
    // page 1200 wide it ends at 900 and the two outer stretches take 150 each; on mobile, without
    // that limit, they shrink to almost nothing.
    outer->addWidget(column, 1000);
    outer->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
