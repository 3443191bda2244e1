/*
 * Draws the parts of a categories page: a media type switch, a strip of popular cards and a grid
 * of genre cells. The widgets get their data in the constructor and report taps through callbacks
 * holding an index or an item. Cards and cells share one small click class, while the switch works
 * out which part was hit from its own geometry. The grid picks its column count and cell height
 * from the device type and its width, and does so again when it is resized or shown.
 */
#include "features/catalogue/categories/GenresViews.h"

#include "ui/components/HorizontalRail.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A widget that reports a left click released inside it.
class Tappable : public QWidget {
public:
    // An empty callback is allowed; the release handler tests for it before calling.
    Tappable(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed_ = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The press must have been with the left button and the release must fall inside the
        // widget, so dragging off before letting go cancels the tap.
        const bool tap = pressed_ && rect().contains(e->position().toPoint());
        pressed_ = false;
        if (tap && onTap_) {
            // The callback runs from a copy, and no member is touched after it, because it may
            // lead to this widget being destroyed while the call is still running.
            auto f = onTap_;
            f();
        }
    }

private:
    std::function<void()> onTap_;
    bool pressed_ = false;
};

class PopularCard : public Tappable {
public:
    PopularCard(const PopularItem& item, std::function<void()> onTap, QWidget* parent)
        : Tappable(std::move(onTap), parent), item_(item) {
        setFixedSize(160, 110);
        setToolTip(plainToolTip(item.title));
        if (!item.image.isEmpty()) {
            QPointer<PopularCard> self(this);
            // The picture arrives later, perhaps after the card is gone, so the card is held
            // weakly. Until then paintEvent() shows a plain fill.
            NetworkImageLoader::shared().load(item.image).then(this, [self](const QPixmap& pm) {
                if (!self) return;
                self->pixmap_ = pm;
                self->update();
            });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 15, 15);
        // Everything painted after this, picture and shading included, is cut to the rounded
        // corners.
        p.setClipPath(clip);
        if (item_.image.isEmpty()) {
            p.fillRect(rect(), theme::color(theme::kAccent));
        } else {
            p.fillRect(rect(), theme::color(theme::kSurfaceHigh));
            if (!pixmap_.isNull()) {
                // Scales the picture to cover the card, then centres it so the overflow is cut
                // evenly. A 300 x 300 picture on the 160 x 110 card becomes 160 x 160 and is drawn
                // from y = -25, losing 25 at the top and 25 at the bottom.
                const QSizeF s = QSizeF(pixmap_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
                p.drawPixmap(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()),
                             pixmap_, pixmap_.rect());
            }
            p.fillRect(rect(), theme::color(theme::kShade, 51));
        }
        // Runs from the bottom edge up to half height, 110 to 55 on this card. Above that the
        // gradient stays transparent, so the upper half is left as it was and the title gets a
        // dark ground.
        QLinearGradient shade(0, height(), 0, height() / 2.0);
        shade.setColorAt(0, theme::color(theme::kShade, 230));
        shade.setColorAt(1, QColor(Qt::transparent));
        p.fillRect(rect(), shade);
        p.setPen(theme::color(theme::kOnSurface));
        p.setFont(uiFont(14, 700));
        const QFontMetricsF fm(p.font());
        // The title's box ends 10 above the bottom edge and leaves 8 on either side, so text wider
        // than 144 is shortened.
        p.drawText(QRectF(8, height() - 10 - fm.height(), width() - 16, fm.height()), Qt::AlignCenter,
                   fm.elidedText(item_.title, Qt::ElideRight, width() - 16));
    }

private:
    PopularItem item_;
    QPixmap pixmap_;
};

class GenreCell : public Tappable {
public:
    GenreCell(QString text, std::function<void()> onTap, QWidget* parent)
        : Tappable(std::move(onTap), parent), text_(std::move(text)) {
        setMinimumHeight(30);
        setToolTip(plainToolTip(text_));
    }
    void setSelected(bool on) {
        selected_ = on;
        update();
    }
    bool isSelected() const { return selected_; }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The weight is set before the metrics are taken, because bold text is wider and would
        // otherwise be shortened at the wrong place.
        p.setFont(uiFont(15, selected_ ? 700 : 400));
        p.setPen(selected_ ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface));
        const QFontMetricsF fm(p.font());
        // Leaves 15 free at the right edge, where the text starts.
        const QRectF r(0, 0, width() - 15, height());
        // Absolute: a right-to-left cell would otherwise take AlignRight for its leading (left) side.
        p.drawText(r, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                   fm.elidedText(text_, Qt::ElideRight, r.width()));
    }

private:
    QString text_;
    bool selected_ = false;
};
}  // namespace

MediaTypeTabs::MediaTypeTabs(QStringList labels, int selected, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)), selected_(selected), onSelect_(std::move(onSelect)) {
    setFixedHeight(45);
    setCursor(Qt::PointingHandCursor);
}

// Changes the highlight without calling onSelect_, so the owner can set it from its own state
// without causing a new selection.
void MediaTypeTabs::setSelected(int index) {
    selected_ = index;
    update();
}

QRectF MediaTypeTabs::partRect(int i) const {
    // The lower bound of 1 avoids dividing by zero when there are no labels. For three labels in a
    // width of 300, part 0 spans 200 to 300 and part 2 spans 0 to 100.
    const double w = width() / double(std::max<qsizetype>(1, labels_.size()));
    // Right to left: part 0 at the right edge.
    return QRectF(width() - (i + 1) * w, 0, w, height());
}

int MediaTypeTabs::partAt(const QPointF& pos) const {
    // Neighbouring parts share an edge, and QRectF counts its edges as inside, so a hit exactly on
    // a divider goes to the lower index.
    for (int i = 0; i < labels_.size(); ++i)
        if (partRect(i).contains(pos)) return i;
    return -1;
}

void MediaTypeTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bg;
    bg.addRoundedRect(QRectF(rect()), 25, 25);
    p.fillPath(bg, theme::color(theme::kSurfaceRaised));
    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF part = partRect(i);
        const bool on = i == selected_;
        p.setFont(uiFont(14, on ? 700 : 400));
        p.setPen(on ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 138));
        p.drawText(part, Qt::AlignCenter, labels_.at(i));
        // The divider is drawn on a part's left edge; the last part is leftmost and gets none.
        if (i < labels_.size() - 1) {
            p.setPen(QPen(theme::color(theme::kOnSurface, 77), 1));
            p.drawLine(QPointF(part.left(), part.top() + 12), QPointF(part.left(), part.bottom() - 12));
        }
    }
}

void MediaTypeTabs::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton ? partAt(e->position()) : -1;
}

void MediaTypeTabs::mouseReleaseEvent(QMouseEvent* e) {
    const int part = partAt(e->position());
    // A tap counts when press and release hit the same part. The highlight does not move here:
    // that is left to the owner through setSelected().
    const bool tap = pressed_ >= 0 && part == pressed_;
    pressed_ = -1;
    if (tap && onSelect_) {
        auto f = onSelect_;
        f(part);
    }
}

PopularItemsSection::PopularItemsSection(const QList<PopularItem>& items, std::function<void(const PopularItem&)> onTap,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(20, 0, 20, 0);
    auto* chip = new QWidget(this);
    chip->setObjectName(QStringLiteral("popularTitleChip"));
    // The selector names the chip itself, so the icon and label inside it do not take on its
    // gradient.
    chip->setStyleSheet(theme::styleSheet(
        u"#popularTitleChip { border-radius: 10px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @accent/204, stop:1 @accentDeep); }"));
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(15, 8, 15, 8);
    chipLayout->setSpacing(10);
    auto* icon = new QLabel(chip);
    icon->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/video-favourite.svg"), QSize(20, 20),
                                    theme::color(theme::kOnSurface), devicePixelRatioF()));
    auto* label = new QLabel(QStringLiteral("محبوب ترین ها"), chip);
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(14, 700));
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface; background: transparent;"));
    chipLayout->addWidget(icon);
    chipLayout->addWidget(label);
    chipRow->addWidget(chip);
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    column->addSpacing(15);
    // The rail's 110 matches the fixed height of a card.
    auto* rail = new HorizontalRail(110, 15, 15, this);
    for (const PopularItem& item : items) {
        auto* card = new PopularCard(
            item,
            [onTap, item] {
                if (onTap) onTap(item);
            },
            rail);
        cards_.append(card);
        rail->addItem(card);
    }
    column->addWidget(rail);
}

// box_ is a child of the grid, and grid_ passes to box_ through setLayout(). The cells are created
// once here and keep their order, so a cell's place in cells_ is its genre index.
GenreGrid::GenreGrid(const QStringList& genres, int selected, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), genres_(genres), selected_(selected), onTap_(std::move(onTap)), box_(new QWidget(this)),
      grid_(new QGridLayout) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    box_->setObjectName(QStringLiteral("genreGridBox"));
    box_->setStyleSheet(theme::styleSheet(u"#genreGridBox { background: @surfaceRaised; border-radius: 20px; }"));
    box_->setLayout(grid_);
    grid_->setContentsMargins(10, 5, 10, 5);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(5);
    for (int i = 0; i < genres_.size(); ++i) {
        auto* cell = new GenreCell(
            genres_.at(i),
            [this, i] {
                // The highlight moves before the callback runs, because the callback may replace
                // the whole grid. The copy of onTap_ keeps the callable alive in that case.
                setSelected(i);
                if (onTap_) {
                    auto f = onTap_;
                    f(i);
                }
            },
            box_);
        cell->setSelected(i == selected_);
        cells_.append(cell);
    }
    relayout();
}

void GenreGrid::setSelected(int index) {
    selected_ = index;
    // The cast holds because the constructor fills cells_ with GenreCell objects and nothing else.
    for (int i = 0; i < cells_.size(); ++i) static_cast<GenreCell*>(cells_.at(i))->setSelected(i == index);
}

void GenreGrid::relayout() {
    const DeviceType type = deviceTypeOf(this);
    const int columns = type == DeviceType::mobile ? 2 : type == DeviceType::tablet ? 3 : 4;
    const int pad = int(horizontalPaddingFor(this));
    layout()->setContentsMargins(pad, 0, pad, 0);
    // Takes off the outer padding, the box's two margins of 10 and the gaps of 10 between columns.
    // For a width of 400, a pad of 20 and 2 columns this leaves 330; a cell is then 165 wide and
    // 165 / 3.5 = 47 high. Narrow widths stop at 30.
    const int inner = std::max(0, width() - 2 * pad - 20 - (columns - 1) * 10);
    const int cellHeight = std::max(30, int(inner / double(columns) / 3.5));
    bool regrouped = false;
    if (columns != columns_) {
        regrouped = true;
        columns_ = columns;
        for (QWidget* c : cells_) grid_->removeWidget(c);
        // Fills row by row: with 3 columns, cell 4 lands in row 1, column 1.
        for (int i = 0; i < cells_.size(); ++i) grid_->addWidget(cells_.at(i), i / columns, i % columns);
        // Going from 4 columns to 2 must also set columns 2 and 3 back to a stretch of 0, or they
        // would go on taking width while empty.
        for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    }
    bool changed = regrouped;
    for (QWidget* c : cells_) {
        // The comparison has to come before setFixedHeight(), which would make the old and new
        // heights equal. When nothing differs the layouts are left alone, so a resize does not
        // keep asking for another layout pass.
        changed = changed || c->height() != cellHeight || c->minimumHeight() != cellHeight;
        c->setFixedHeight(cellHeight);
    }
    // Tell the page: its layout was sized for the grid before these cells got their height.
    if (changed) {
        grid_->invalidate();
        box_->updateGeometry();
        updateGeometry();
    }
}

void GenreGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void GenreGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor's pass ran before any layout had given the grid its real width, so the sizes
    // are worked out again on showing.
    relayout();
}
