/*
 * Draws the home page's banner and turns its slides. The rotation timer and a dot tap both end in
 * setIndex(), which swaps the pictures, rewrites the texts, moves the dots, asks for the new
 * picture and starts the fade. A picture may arrive later than its slide, so a request counter
 * decides which answer is kept. paintEvent() blends the outgoing and incoming pictures by the fade
 * value and shades them towards the texts. Without slides there is just a label, and the timer,
 * panel and dots stay null.
 */
#include "features/catalogue/home/HeroSlider.h"

#include "core/TextUtils.h"
#include "features/catalogue/home/ClampedText.h"
#include "ui/components/CentredFlowLayout.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace catalogue {

namespace {
constexpr QRgb kRatingAmber = theme::kRatingGold;
constexpr int kNarrowPanelWidth = 320;

// The title in white 48 px, weight 900, at most three lines, followed by the rating badge.
class HeroTitleLineImpl;
}  // namespace

// Height and painting both go through layoutFor(), so the space asked for and the place of the
// badge agree for a given width. The result is not kept: each call measures again.
class HeroTitleLine : public QWidget {
public:
    explicit HeroTitleLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = uiFont(48, 900);
        titleFont_ = f;
        badgeFont_ = uiFont(18, 700);
    }
    void setContent(const QString& title, const QString& rating) {
        title_ = title;
        rating_ = rating;
        // New text can need another number of lines, so the parent layout has to ask for the
        // height again; a repaint alone would draw into the old space.
        updateGeometry();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounded up, so that a fractional font height does not cut the bottom of the last line.
    int heightForWidth(int w) const override { return int(std::ceil(layoutFor(w).height)); }
    QSize sizeHint() const override { return {400, heightForWidth(width() > 0 ? width() : 400)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 400)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const Layout l = layoutFor(width());
        const Qt::LayoutDirection dir = textDirectionFor(title_);
        p.setFont(titleFont_);
        p.setPen(theme::color(theme::kOnSurface));
        // Must stay the line height layoutFor() uses, or the badge would drift away from the last
        // line.
        const double step = QFontMetricsF(titleFont_).height();
        for (int i = 0; i < l.lines.size(); ++i) {
            const QRectF r(0, i * step, width(), step);
            // Absolute: a right-to-left line would otherwise read AlignRight as its leading (left) side,
            // away from the badge placed after it.
            p.drawText(
                r,
                int((dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter) |
                    Qt::TextSingleLine,
                l.lines.at(i));
        }
        if (!rating_.isEmpty()) {
            QPainterPath path;
            path.addRoundedRect(l.badge, 8, 8);
            p.fillPath(path, QColor::fromRgba(kRatingAmber));
            p.setFont(badgeFont_);
            p.setPen(theme::color(theme::kShade));
            p.drawText(l.badge, Qt::AlignCenter, rating_);
        }
    }

private:
    struct Layout {
        QStringList lines;
        QRectF badge;
        double height = 0;
    };
    // Wraps the title and places the badge one space after its last line, on the side where
    // reading ends, or below it when the line is too full.
    Layout layoutFor(int width) const {
        Layout l;
        // A parentless ClampedText that is not shown, used for its wrapping and ellipsis alone;
        // the colour and the line height passed here do not affect the lines.
        ClampedText measure(title_, titleFont_, theme::color(theme::kOnSurface), 3, 1.0);
        l.lines = measure.linesFor(std::max(1, width));
        const QFontMetricsF fm(titleFont_);
        const double step = fm.height();
        const QFontMetricsF bm(badgeFont_);
        const QSizeF badgeSize(bm.horizontalAdvance(rating_) + 16, bm.height() + 8);
        const bool rtl = textDirectionFor(title_) == Qt::RightToLeft;
        const int last = int(l.lines.size()) - 1;
        const double lastWidth = last >= 0 ? fm.horizontalAdvance(l.lines.at(last)) : 0;
        // With an empty title last is -1; the badge then sits in the first row, after the width of
        // one space.
        double top = std::max(0, last) * step;
        double endX = lastWidth + fm.horizontalAdvance(QLatin1Char(' '));
        // With a last line of 300, a space of 12 and a badge of 60, the row needs 372: it fits a
        // width of 400, but at 350 the badge moves down a row and endX becomes 0.
        if (last >= 0 && endX + badgeSize.width() > width) {  // no room after the last line: a line of its own
            top += step;
            endX = 0;
        }
        const double y = top + (step - badgeSize.height()) / 2;
        // Mirrored for a right-to-left title: at width 400 with endX 312 and a badge of 60, the
        // badge starts at 400 - 312 - 60 = 28, left of the text.
        const double x = rtl ? width - endX - badgeSize.width() : endX;
        l.badge = rating_.isEmpty() ? QRectF() : QRectF(QPointF(x, y), badgeSize);
        l.height = std::max(top + step, rating_.isEmpty() ? 0.0 : l.badge.bottom());
        // With neither title nor rating the widget takes no height, instead of one blank row.
        if (l.lines.isEmpty() && rating_.isEmpty()) l.height = 0;
        return l;
    }
    QString title_;
    QString rating_;
    QFont titleFont_;
    QFont badgeFont_;
};

HeroSlider::HeroSlider(QList<SlideItem> slides, HeroSliderTimings timings, QWidget* parent)
    : QWidget(parent), slides_(std::move(slides)), timings_(timings) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The early return leaves timer_, fade_, panel_ and dots_ null. The event handlers and the
    // public slide methods check for this; setIndex(), showTexts() and requestPicture() do not and
    // need at least one slide.
    if (slides_.isEmpty()) {
        setFixedHeight(kEmptyHeight);
        empty_ = new QLabel(QStringLiteral("اطلاعاتی یافت نشد"), this);
        empty_->setTextFormat(Qt::PlainText);
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setStyleSheet(theme::styleSheet(u"color: @onSurface/138;"));
        empty_->setFont(uiFont(14));
        auto* box = new QVBoxLayout(this);
        box->addWidget(empty_);
        return;
    }
    setFixedHeight(kBannerHeight);

    timer_ = new QTimer(this);
    timer_->setInterval(timings_.rotationMs);
    connect(timer_, &QTimer::timeout, this, &HeroSlider::advance);

    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(timings_.crossFadeMs);
    // fadeValue_ is the opacity of the incoming picture. It starts at 1 in the header, so the
    // first slide appears without a fade.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fadeValue_ = v.toDouble();
        update();
    });

    panel_ = new QWidget(this);
    // Fixed left to right so that the button, followed by a stretch, stays at the panel's left
    // edge even in a right-to-left page. The chips and the description set their own direction.
    panel_->setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = new HeroTitleLine(panel_);
    column->addWidget(title_);
    chips_ = new QWidget(panel_);
    chips_->setObjectName(QStringLiteral("hero-genres"));
    chips_->setLayoutDirection(Qt::RightToLeft);
    // The genres wrap onto more lines where the panel is narrow, from the right.
    auto* chipRow = new CentredFlowLayout(chips_, 8, 8);
    chipRow->setRowsFromStart(true);
    chipRow->setContentsMargins(0, 12, 0, 0);
    column->addWidget(chips_);
    column->addSpacing(25);
    desc_ =
        new ClampedText(QString(), uiFont(16), theme::color(theme::kOnSurfaceMuted), 4, 1.8, Qt::AlignJustify, panel_);
    column->addWidget(desc_);
    column->addSpacing(35);
    more_ = new QPushButton(QStringLiteral("ادامه مطلب"), panel_);
    more_->setFixedSize(200, 50);
    more_->setCursor(Qt::PointingHandCursor);
    more_->setFont(uiFont(15, 700));
    more_->setStyleSheet(theme::styleSheet(
        u"QPushButton { background: @accent; color: @onSurface; border: none; border-radius: 10px; }"));
    connect(more_, &QPushButton::clicked, this, &HeroSlider::openDetail);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(more_);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    dots_ = new HeroSliderDots(int(slides_.size()), timings_.dotsMs, this);
    // The dots do not move themselves on a tap: the index goes to showSlide() and comes back
    // through setCurrent().
    connect(dots_, &HeroSliderDots::dotTapped, this, &HeroSlider::showSlide);

    // Comes after the dots are made, because showTexts() ends in placePanel(), which positions
    // them as well.
    showTexts();
    requestPicture();
}

QSize HeroSlider::sizeHint() const { return {800, slides_.isEmpty() ? kEmptyHeight : kBannerHeight}; }

QString HeroSlider::pictureOf(const SlideItem& slide) {
    return slide.backdrop.isEmpty() ? slide.image : slide.backdrop;
}

// The index keeps two slides with the same backdrop apart. A slide without a backdrop still gets a
// key: slide 2 gives "_2".
QString HeroSlider::currentPictureKey() const {
    if (slides_.isEmpty()) return {};
    return slides_.at(index_).backdrop + QLatin1Char('_') + QString::number(index_);
}

// Restarting gives the slide a full wait. A hidden slider is left stopped; showEvent() starts it
// again.
void HeroSlider::restartTimer() {
    if (!timer_) return;
    timer_->stop();
    if (isVisible()) timer_->start();
}

void HeroSlider::showSlide(int i) {
    if (slides_.isEmpty() || i < 0 || i >= slides_.size()) return;
    setIndex(i);
    // Runs even when slide i is already shown and setIndex() did nothing, so a tap on the current
    // dot also renews the wait.
    restartTimer();
}

void HeroSlider::advance() {
    if (slides_.isEmpty()) return;
    // Wraps from the last slide to the first: with 5 slides, index 4 gives 5 % 5 = 0. A single
    // slide yields its own index, which setIndex() ignores.
    setIndex(int((index_ + 1) % slides_.size()));
}

void HeroSlider::setIndex(int i) {
    if (i == index_) return;
    index_ = i;
    // The old picture has to be moved before current_ is cleared, and both before
    // requestPicture(), which fills current_ at once when the picture is cached. Clearing it keeps
    // the old picture from standing in for the new one while that loads.
    previous_ = current_;
    current_ = QPixmap();
    fadeValue_ = 0;
    showTexts();
    dots_->setCurrent(i);
    requestPicture();
    // start() does nothing on an animation that is already running, so a slide change during a
    // fade needs the stop first.
    fade_->stop();
    fade_->start();
}

void HeroSlider::showTexts() {
    const SlideItem& s = slides_.at(index_);
    title_->setContent(s.title, s.rating);
    QLayout* row = chips_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        // takeAt() merely detaches the item from the layout; the label still belongs to chips_ and
        // would stay visible under the new ones.
        delete item->widget();
        delete item;
    }
    for (const QString& g : s.genres.mid(0, 4)) {
        auto* chip = new QLabel(g, chips_);
        chip->setTextFormat(Qt::PlainText);
        chip->setFont(uiFont(12));
        chip->setStyleSheet(
            theme::styleSheet(u"color: @accent; background: @shade/140; border-radius: 6px; padding: 4px 10px;"));
        chip->setObjectName(QStringLiteral("hero-genre"));
        row->addWidget(chip);
    }
    // Hiding the row also drops its 12 px top margin from the panel's height.
    chips_->setVisible(!s.genres.isEmpty());
    desc_->setText(s.desc);
    // The last line of a justified paragraph starts at the widget's leading side; without this it
    // would take the panel's left-to-right direction and start at the left.
    desc_->setLayoutDirection(Qt::RightToLeft);
    // Title, chips and description change the panel's height, and the panel is anchored at its
    // bottom, so it has to be placed again.
    placePanel();
}

void HeroSlider::requestPicture() {
    const QString address = pictureOf(slides_.at(index_));
    // Counted up before the empty check, so that a slide without a picture also outdates the load
    // still running for the slide before it.
    const quint64 request = ++pictureRequest_;
    if (address.isEmpty()) return;
    const QPixmap ready = NetworkImageLoader::shared().cached(address);
    if (!ready.isNull()) {
        current_ = ready;
        update();
        return;
    }
    QPointer<HeroSlider> self(this);
    // Tied to this object, so the continuation runs on the slider's thread. If 3 was requested and
    // the user has moved on to 4, the answer to 3 is dropped. A picture that comes after the fade
    // has ended appears at once at full opacity.
    NetworkImageLoader::shared().load(address).then(this, [self, request](const QPixmap& pm) {
        if (!self || request != self->pictureRequest_) return;
        self->current_ = pm;
        self->update();
    });
}

void HeroSlider::placePanel() {
    if (!panel_) return;
    const QWidget* win = window();
    // A 1280 px window gives 576 px. A 600 px window gives 270, raised to 320; if the slider
    // itself is 360 wide, the limit of 280 wins. The inner max keeps the upper bound from falling
    // below 0, which std::clamp does not allow.
    const int panelWidth = int((win ? win->width() : width()) * 0.45);
    // 45 % of a narrow window is less than the panel's 200 px button: there the panel takes up to 320 px, as much
    // as the slider leaves beside its 60 px edge and 20 px on the other side.
    const int w = std::clamp(std::max(panelWidth, kNarrowPanelWidth), 0, std::max(0, width() - 80));
    // A layout without height-for-width answers -1; the size hint is used then.
    const int h =
        panel_->layout()->heightForWidth(w) > 0 ? panel_->layout()->heightForWidth(w) : panel_->sizeHint().height();
    // The bottom edge stays 80 px above the slider's, so longer texts grow upwards: in a 650 px
    // banner a 300 px panel starts at y 270.
    panel_->setGeometry(60, height() - 80 - h, w, h);
    const QSize d = dots_->sizeHint();
    dots_->setGeometry((width() - d.width()) / 2, height() - 25 - d.height(), d.width(), d.height());
}

void HeroSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanel();
}

void HeroSlider::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel's width comes from the window, which can change while the slider is hidden without
    // resizing the slider.
    placePanel();
    if (timer_ && !timer_->isActive()) timer_->start();
}

void HeroSlider::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timer_) timer_->stop();
}

void HeroSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = rect();
    p.fillRect(r, theme::color(theme::kBackground));
    if (slides_.isEmpty()) return;
    auto drawCover = [&](const QPixmap& pm, double opacity) {
        if (pm.isNull() || opacity <= 0) return;
        // Fills the banner and keeps the picture's proportions, cutting what sticks out: 1920 x
        // 1080 over 800 x 650 becomes about 1156 x 650, losing some 178 px on each side.
        const QSizeF scaled = QSizeF(pm.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(r.center().x() - scaled.width() / 2, r.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        p.setOpacity(opacity);
        p.drawPixmap(target, pm, pm.rect());
        p.setOpacity(1);
    };
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The old picture goes under the new one. At fade value 1 it is skipped, and while the new one
    // is still missing the background shows through.
    drawCover(previous_, 1 - fadeValue_);
    drawCover(current_, fadeValue_);

    const QColor bg = theme::color(theme::kBackground);
    auto withAlpha = [&](double a) {
        QColor c = bg;
        c.setAlphaF(float(a));
        return c;
    };
    // Towards the text panel on the left.
    QLinearGradient across(r.right(), 0, r.left(), 0);
    // Position 0 is the right edge. In an 800 px banner the picture stays clear down to x = 560,
    // then darkens to 90 % at the left.
    across.setColorAt(0, withAlpha(0));
    across.setColorAt(0.3, withAlpha(0));
    across.setColorAt(1, withAlpha(0.9));
    p.fillRect(r, across);
    // Into the page below.
    QLinearGradient down(0, r.top(), 0, r.bottom());
    down.setColorAt(0, withAlpha(0));
    down.setColorAt(0.6, withAlpha(0));
    down.setColorAt(0.9, withAlpha(0.8));
    // Fully opaque at the bottom, so the picture ends in the page's background colour without a
    // visible edge.
    down.setColorAt(1, withAlpha(1));
    p.fillRect(r, down);
}

void HeroSlider::openDetail() {
    const SlideItem& s = slides_.at(index_);
    nlohmann::json genres = nlohmann::json::array();
    for (const QString& g : s.genres) genres.push_back(g.toStdString());
    // nlohmann::json makes an object of this list because each entry is a pair starting with a
    // string; one entry of another shape would turn the whole into an array. The slide's single
    // title fills both title keys.
    const nlohmann::json title = {{"id", s.id},
                                  {"title", s.title.toStdString()},
                                  {"title_fa", s.title.toStdString()},
                                  {"poster", s.image.toStdString()},
                                  {"backdrop", s.backdrop.toStdString()},
                                  {"genres", genres},
                                  {"imdb_rating", s.rating.toStdString()},
                                  {"summary", s.desc.toStdString()}};
    PageArgs args;
    args.id = QString::number(s.id);
    args.data = title;
    QWidget* page = createPage(routes::titleDetail, args);
    // No page for the route: the banner stays as it is.
    if (!page) return;
    NavigationService::PushOptions options;
    options.durationMs = 150;
    appNavigation().pushPage(page, options);
}

HeroSliderDots::HeroSliderDots(int count, int durationMs, QWidget* parent)
    : QWidget(parent), count_(count), anim_(new QVariantAnimation(this)) {
    anim_->setStartValue(0.0);
    anim_->setEndValue(1.0);
    anim_->setDuration(durationMs);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    setCursor(Qt::PointingHandCursor);
}

QSize HeroSliderDots::sizeHint() const {
    // Each dot 4 px apart on both sides: 30 for the current one, 10 for the others.
    return {count_ > 0 ? 30 + (count_ - 1) * 10 + count_ * 8 : 0, 6};
}

void HeroSliderDots::setCurrent(int index) {
    if (index == current_) return;
    // The dot being left becomes the shrinking one. If an earlier change was still running, the
    // dot that was shrinking in it jumps to its resting size.
    previous_ = current_;
    current_ = index;
    progress_ = 0;
    anim_->stop();
    anim_->start();
}

// While one dot grows from 10 to 30 the other shrinks from 30 to 10. Their sum stays 40, so the
// row keeps the width sizeHint() gives: 110 px for 5 dots. Halfway both are 20 wide.
QList<QRectF> HeroSliderDots::dotRects() const {
    QList<QRectF> rects;
    double x = 0;
    for (int i = 0; i < count_; ++i) {
        double w = 10;
        if (i == current_)
            w = 10 + 20 * progress_;
        else if (i == previous_ && previous_ != current_)
            w = 30 - 20 * progress_;
        x += 4;
        rects.append(QRectF(x, 0, w, 6));
        x += w + 4;
    }
    // Slide order reads right to left in a right-to-left page: the first dot is the rightmost.
    if (layoutDirection() == Qt::RightToLeft)
        for (QRectF& r : rects) r.moveLeft(x - r.right());
    // Mirrored within the total width x: with 5 dots the first, at 4 to 34, moves to 76 to 106.
    return rects;
}

void HeroSliderDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor accent = theme::color(theme::kAccent);
    const QColor idle(theme::color(theme::kOnSurface, 138));
    // Blends from a at t = 0 to b at t = 1, alpha included, since the idle colour is translucent
    // and the accent may differ in it.
    auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(
            float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
    };
    const QList<QRectF> rects = dotRects();
    for (int i = 0; i < rects.size(); ++i) {
        QColor c = idle;
        if (i == current_)
            c = mix(idle, accent, progress_);
        else if (i == previous_ && previous_ != current_)
            c = mix(accent, idle, progress_);
        p.setBrush(c);
        p.drawRoundedRect(rects.at(i), 4, 4);
    }
}

// The 4 px added at both sides closes the 8 px gaps between dots, so a tap between two still
// counts; on a shared edge the lower index wins. The dots are hit where they are drawn at that
// moment, even during the animation.
void HeroSliderDots::mouseReleaseEvent(QMouseEvent* event) {
    const QList<QRectF> rects = dotRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).adjusted(-4, -8, 4, 8).contains(event->position())) {
            Q_EMIT dotTapped(i);
            return;
        }
}

}  // namespace catalogue
