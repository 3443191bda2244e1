/*
 * Shows the watch history as a rail of painted cards under a header. On each changed() the section
 * rebuilds its whole body from the controller: no space without entries, a spinner while a link is
 * resolved, otherwise one card per entry. Taps return to the controller through callbacks, a
 * resume with a copy of the entry and a delete with its index. Each card derives the places of its
 * picture, text and bar from its size and layout direction.
 */
#include "features/lists/history/ContinueWatchingSection.h"

#include "core/TextUtils.h"
#include "features/player/media/MpvLibrary.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/HomeSectionHeader.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <cmath>
#include <QAbstractButton>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

namespace lists {

namespace {
constexpr int kCardPadding = 10;
constexpr int kPictureWidth = 140;
constexpr int kPictureHeight = 90;
constexpr int kDeleteSize = 22;

QFont continueCardDetailFont() { return uiFont(11); }

// The round delete control with a bin icon, darker while pressed.
StyledButton* roundDeleteButton(QWidget* parent) {
    ButtonStyle s;
    s.shape = ButtonStyle::Shape::circle;
    s.inset = 0;
    s.fill = theme::color(theme::kShade, 180);
    s.pressedFill = theme::color(theme::kShade, 230);
    s.foreground = theme::color(theme::kDangerSoft);
    s.height = kDeleteSize;
    s.icon = QStringLiteral("assets/icons/trash.svg");
    // A 14 px icon in the 22 px circle, which leaves 4 px on each side.
    s.iconSize = kDeleteSize - 8;
    auto* button = new StyledButton(QString(), s, parent);
    button->setFixedSize(kDeleteSize, kDeleteSize);
    button->setObjectName(QStringLiteral("continueWatchingDelete"));
    return button;
}

// The round play mark in the middle of a card's poster.
class PlayBadge : public QWidget {
public:
    // The badge is placed once, so the poster must already have its final size: at 140 x 90 it
    // sits at (52, 27). It lets the mouse through, so a tap on it still counts for the card.
    explicit PlayBadge(QWidget* poster) : QWidget(poster) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry((poster->width() - kSide) / 2, (poster->height() - kSide) / 2, kSide, kSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kShade, 150));
        p.drawEllipse(QRectF(rect()));
        drawTintedSvg(p, QRectF(rect()).adjusted(9, 9, -9, -9), QStringLiteral("assets/icons/play.svg"),
                      theme::color(theme::kOnSurface));
    }

private:
    static constexpr int kSide = 36;
};

// Lays `text` out in at most `maxLines` lines of `width`; each paragraph starts a
// line, and the last line shown is elided when text remains.
QStringList clampLines(const QString& text, const QFont& font, double width, int maxLines) {
    // Stops as soon as maxLines lines are collected, so paragraphs beyond them are not laid out.
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    const QFontMetricsF fm(font);
    for (qsizetype p = 0; p < paragraphs.size() && out.size() < maxLines; ++p) {
        const QString& para = paragraphs.at(p);
        QTextLayout layout(para, font);
        QTextOption option;
        option.setTextDirection(textDirectionFor(para));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // True when text remains after this line, either in the same paragraph or in a later
            // one.
            const bool more = line.textStart() + line.textLength() < para.size() || p + 1 < paragraphs.size();
            if (out.size() == maxLines - 1 && more) {
                // The last allowed line takes everything that is left, joined with spaces, and is
                // elided as one string. With "a\nb\nc" and two lines the result is "a" and "b c";
                // the ellipsis appears only if that is wider than the line.
                QString rest = para.mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q) rest += QLatin1Char(' ') + paragraphs.at(q);
                out.append(fm.elidedText(rest.trimmed(), Qt::ElideRight, width));
                // Ends the outer loop too, while the break still lets endLayout() run.
                p = paragraphs.size();
                break;
            }
            // A line's length includes the spaces it was broken at, so they are trimmed off.
            out.append(para.mid(line.textStart(), line.textLength()).trimmed());
            if (out.size() == maxLines) break;
        }
        layout.endLayout();
    }
    return out;
}
}  // namespace

// --- ContinueWatchingCard

ContinueWatchingCard::ContinueWatchingCard(player::WatchHistoryEntry entry, std::function<void()> onResume,
                                           std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), onResume_(std::move(onResume)), delete_(roundDeleteButton(this)) {
    // Must come before placePicture(), which works out the poster's place from the card's size.
    setFixedSize(cardWidth(), kHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainToolTip(entry_.title));
    // The poster, a dark grey box until it arrives or when it fails, under the delete control.
    picture_ = new RemotePicture(this);
    // Taps on the poster go through to the card, which handles the resume.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setCornerRadius(10);
    picture_->setFillColour(theme::color(theme::kSurfaceHighest));
    picture_->setAddress(entry_.posterUrl);
    // Needed because the button was created first, and later siblings are drawn on top.
    picture_->stackUnder(delete_);
    // The poster gets its size here, before the badge centres itself on it.
    placePicture();
    new PlayBadge(picture_);
    // Top left corner, 2 px from both edges, in either direction.
    delete_->move(2, 2);
    connect(delete_, &QAbstractButton::clicked, this, [onDelete] {
        if (onDelete) onDelete();
    });
}

QString ContinueWatchingCard::detailText() const {
    QString text;
    // Written only when both numbers are positive. The closing line break makes the watched time a
    // paragraph of its own, so it starts on a new line.
    if (entry_.season > 0 && entry_.episode > 0)
        text = QStringLiteral("فصل %1 قسمت %2\n").arg(entry_.season).arg(entry_.episode);
    // A stored position outside 0..duration (a bad save, a changed file) shows as its
    // nearest end; a duration of 1 means it was unknown and bounds nothing.
    qint64 shown = std::max<qint64>(0, entry_.progressSeconds);
    // A position of 130 with a duration of 100 shows as 100 seconds; with a duration of 1 it stays
    // 130.
    if (entry_.totalSeconds > 1) shown = std::min(shown, entry_.totalSeconds);
    return text + QStringLiteral("دیده شده: ") + formatWatchedDuration(shown);
}

// Makes the card wide enough for the watched time at 59 minutes 59 seconds to fit on one line. The
// three paddings lie before the picture, between picture and text, and after the text. A line of
// 118.2 px gives 140 + 30 + 119 + 4 = 293, and kWidth is the lower bound.
int ContinueWatchingCard::cardWidth() {
    const double line = QFontMetricsF(continueCardDetailFont())
                            .horizontalAdvance(QStringLiteral("دیده شده: ") + formatWatchedDuration(59 * 60 + 59));
    return std::max(kWidth, kPictureWidth + 3 * kCardPadding + static_cast<int>(std::ceil(line)) + 4);
}

QStringList ContinueWatchingCard::detailLines() const {
    // Two lines hold the season line and the watched time; anything longer is elided in the
    // second.
    return clampLines(detailText(), continueCardDetailFont(), textRect().width(), 2);
}

double ContinueWatchingCard::progress() const {
    // A total of 0 is replaced by 1 to avoid dividing by zero. A position of 30 in 120 gives 0.25,
    // and positions outside the range are clamped to an empty or a full bar.
    const double total = entry_.totalSeconds == 0 ? 1.0 : double(entry_.totalSeconds);
    return std::clamp(double(entry_.progressSeconds) / total, 0.0, 1.0);
}

QRectF ContinueWatchingCard::pictureRect() const {
    const double y = (height() - kPictureHeight) / 2.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The picture stands at the start side: on a 300 px card its left edge is at 10, or at 300 -
    // 10 - 140 = 150 from right to left.
    return QRectF(rtl ? width() - kCardPadding - kPictureWidth : kCardPadding, y, kPictureWidth, kPictureHeight);
}

QRectF ContinueWatchingCard::textRect() const {
    const QRectF pic = pictureRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The text takes what the picture leaves. On a 300 px card that is 160 to 290, or 10 to 140
    // from right to left, so 130 px either way.
    const double left = rtl ? kCardPadding : pic.right() + kCardPadding;
    const double right = rtl ? pic.left() - kCardPadding : width() - kCardPadding;
    return QRectF(left, pic.top(), std::max(0.0, right - left), pic.height());
}

bool ContinueWatchingCard::hasPicture() const { return picture_->hasPicture(); }

void ContinueWatchingCard::placePicture() { picture_->setGeometry(pictureRect().toRect()); }

void ContinueWatchingCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The poster is a child widget with a fixed place, so it must be moved when the direction
    // flips; the painted parts read the direction on each paint.
    if (event->type() == QEvent::LayoutDirectionChange) placePicture();
}

void ContinueWatchingCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::kOnSurface, 40), 1));
    p.setBrush(theme::color(theme::kSurface));
    p.drawRoundedRect(box, 15, 15);

    const QRectF text = textRect();
    // The title on one line, laid out left to right.
    const QFont titleFont = uiFont(14, 700);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(theme::color(theme::kOnSurface));
    const QRectF titleLine(text.left(), text.top() + 6, text.width(), titleMetrics.height());
    QTextOption ltr(Qt::AlignLeft | Qt::AlignVCenter);
    ltr.setTextDirection(Qt::LeftToRight);
    ltr.setWrapMode(QTextOption::NoWrap);
    p.drawText(titleLine, titleMetrics.elidedText(entry_.title, Qt::ElideRight, text.width()), ltr);

    const QFontMetricsF detailMetrics(continueCardDetailFont());
    p.setFont(continueCardDetailFont());
    p.setPen(theme::color(theme::kOnSurfaceMuted));
    double y = titleLine.bottom() + 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (const QString& line : detailLines()) {
        // AlignAbsolute ties the side to the card's direction; otherwise a right-to-left line
        // would swap left and right by its own text direction.
        QTextOption option((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        option.setTextDirection(textDirectionFor(line));
        p.drawText(QRectF(text.left(), y, text.width(), detailMetrics.height()), line, option);
        y += detailMetrics.height() * 1.3;
    }

    // The progress bar, filled from the start side.
    const QRectF bar(text.left(), text.bottom() - 10, text.width(), 4);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kOnSurface, 50));
    p.drawRoundedRect(bar, 2, 2);
    const double filled = bar.width() * progress();
    if (filled > 0) {
        p.setBrush(theme::color(theme::kAccent));
        // From right to left the fill is anchored at the right end: 130 px at 0.25 covers the last
        // 32.5 px.
        p.drawRoundedRect(QRectF(rtl ? bar.right() - filled : bar.left(), bar.top(), filled, bar.height()), 2, 2);
    }
}

// A card under the pointer is about to be played: the engine's library is opened meanwhile.
void ContinueWatchingCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    player::preloadMpvLibrary();
}

void ContinueWatchingCard::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // Covers a press that no hover came before, as on a touch screen.
    if (pressed_) player::preloadMpvLibrary();
}

void ContinueWatchingCard::mouseReleaseEvent(QMouseEvent* event) {
    // Counts as a tap only if the left button went down on this card and came up inside it;
    // dragging off the card cancels it.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap && onResume_) {
        // Runs a copy, so the callable survives even if the card is destroyed during the call.
        auto f = onResume_;
        f();
    }
}

// --- ContinueWatchingSection

ContinueWatchingSection::ContinueWatchingSection(ContinueWatchingController::Deps deps, QWidget* parent)
    : ContinueWatchingSection(new ContinueWatchingController(std::move(deps)), parent) {
    // The controller made for this constructor has no parent, so the section must delete it
    // itself.
    own_ = true;
}

ContinueWatchingSection::ContinueWatchingSection(ContinueWatchingController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller), column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("continue-watching"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Connected before the first load is started, so its result cannot be missed.
    connect(controller_, &ContinueWatchingController::changed, this, &ContinueWatchingSection::render);
    connect(controller_, &ContinueWatchingController::message, this, [this](const QString& text) {
        SnackOptions options;
        options.durationMs = 4000;
        SnackbarHost::of(this)->show(text, options);
    });
    // Shows at once what a shared controller already holds; the load that follows renders again
    // when it succeeds.
    render();
    controller_->loadContinueWatching();
}

ContinueWatchingSection::~ContinueWatchingSection() {
    // A controller passed in from outside stays with its owner.
    if (own_) delete controller_;
}

void ContinueWatchingSection::render() {
    if (body_) {
        // Deletion waits for the event loop, so the old body is taken out of the layout and hidden
        // now; otherwise it would stand beside the new one until then.
        column_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();  // the tap that led here may still be running inside it
    }
    // These all point to the old body or its children and would dangle once it is deleted.
    body_ = nullptr;
    spinner_ = nullptr;
    cards_.clear();
    const QList<player::WatchHistoryEntry>& entries = controller_->entries();
    if (entries.isEmpty()) {
        setFixedHeight(0);  // no space at all, also while a link is resolved
        return;
    }
    body_ = new QWidget(this);
    auto* l = new QVBoxLayout(body_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new HomeSectionHeader(QStringLiteral("ادامه تماشا"), {}, QStringLiteral("assets/icons/history.svg"),
                                       {}, body_));
    l->addSpacing(15);
    if (controller_->loading()) {
        auto* band = new QWidget(body_);
        // As high as the rail it replaces, so the page below does not move while a link is
        // resolved.
        band->setFixedHeight(kBandHeight);
        auto* centre = new QVBoxLayout(band);
        spinner_ = new PageLoadingIndicator(theme::color(theme::kAccent), band);
        spinner_->setFixedSize(40, 40);
        centre->addWidget(spinner_, 0, Qt::AlignCenter);
        l->addWidget(band);
    } else {
        auto* rail = new HorizontalRail(kBandHeight, 15, std::nullopt, body_);
        // The callbacks can outlive the controller, so they hold a pointer that becomes null with
        // it.
        QPointer<ContinueWatchingController> controller(controller_);
        for (int i = 0; i < entries.size(); ++i) {
            // Copied for the resume callback, because a later load replaces the controller's list.
            const player::WatchHistoryEntry entry = entries.at(i);
            auto* card = new ContinueWatchingCard(
                entry,
                [controller, entry] {
                    if (controller) controller->resumeFromHistory(entry);
                },
                [controller, i] {
                    // The index stays right because every removal emits changed() and rebuilds the
                    // cards: after entry 0 goes, the former entry 1 gets a new card with index 0.
                    if (controller) controller->deleteHistoryEntry(i);
                },
                rail);
            cards_.append(card);
            rail->addItem(card);
        }
        l->addWidget(rail);
    }
    l->addSpacing(40);
    column_->addWidget(body_);
    // Lifts the fixed height of 0 left by an earlier empty render; setFixedHeight() had set both
    // the minimum and the maximum.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    body_->show();
}

}  // namespace lists
