/*
 * Shows a sheet of sort labels and reports the one tapped. The two show functions settle the label
 * list and put a SortSheet into an overlay; the sheet makes one tile per label, and a tap runs
 * select, which closes the overlay and then calls the caller's callback. Labels are plain strings
 * that serve as both display text and value. The sheet paints its own rounded panel, so both show
 * functions ask for a transparent background behind it.
 */
#include "ui/components/SortSheet.h"

#include "ui/components/TapBox.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr QRgb kPanel = theme::kSurfaceRaised;
constexpr double kTopRadius = 20;
constexpr int kTileHeight = 50;
constexpr int kCheck = 20;

// One label tile; paints its own fill and border, reports a tap.
class SortTile : public TapBox {
public:
    // The selected state is fixed at construction: it decides the font weight, the colours and
    // whether a check mark exists, so another choice needs a new tile.
    SortTile(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
        : TapBox(std::move(onTap), parent), selected_(selected) {
        setFixedHeight(kTileHeight);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("sortTile"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        auto* text = new QLabel(label, this);
        text->setTextFormat(Qt::PlainText);
        text->setFont(uiFont(14, selected ? 700 : 400));
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText,
                     selected ? theme::color(theme::kAccent) : theme::color(theme::kOnSurfaceMuted));
        text->setPalette(pal);
        // Mouse events pass through the label, so a press on the text lands on the tile itself.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text);
        row->addStretch(1);
        if (selected) {
            auto* check = new QLabel(this);
            check->setObjectName(QStringLiteral("sortCheck"));
            check->setFixedSize(kCheck, kCheck);
            // Rendered for the screen's pixel ratio, so the icon stays sharp on scaled displays.
            check->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/check-circle.svg"), QSize(kCheck, kCheck),
                                             theme::color(theme::kAccent), devicePixelRatioF()));
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check);
        }
    }
    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen width so the 1 pixel border fills whole pixels inside the tile: at
        // height 50 the outline runs from 0.5 to 49.5 and its stroke covers 0 to 50.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = theme::color(theme::kAccent);
        // A light tint of the accent, used only behind the selected tile.
        fill.setAlphaF(0.10);
        p.setPen(QPen(selected_ ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 26), 1));
        p.setBrush(selected_ ? fill : theme::color(theme::kSurface));
        p.drawRoundedRect(r, 12, 12);
    }

private:
    bool selected_;
};
}  // namespace

// These strings are also what onSelect receives and what current is compared with, so rewording
// one changes the value callers see.
QStringList defaultSortLabels() {
    return {QStringLiteral("پیش‌فرض"), QStringLiteral("جدیدترین"), QStringLiteral("قدیمی ترین"),
            QStringLiteral("امتیاز IMDB"), QStringLiteral("بیشترین رای کاربران")};
}

SortSheet::SortSheet(QString current, std::function<void(const QString&)> onSelect, QStringList options,
                     QWidget* parent)
    : QWidget(parent), current_(std::move(current)), onSelect_(std::move(onSelect)), options_(std::move(options)) {
    // Set on the sheet whatever the application's direction, so each tile has its text at the
    // right and its check mark at the left.
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    // The desktop window has no bottom system inset; the panel ends at the window's edge.
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("مرتب سازی بر اساس"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uiFont(16, 700));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, theme::color(theme::kOnSurface));
    title->setPalette(pal);
    column->addWidget(title);
    for (const QString& label : options_) {
        // Selection is by equal text: a current label missing from the options leaves no tile
        // marked, and a repeated one marks each copy. The tap handler captures its own copy of the
        // label.
        auto* tile = new SortTile(
            label, label == current_, [this, label] { select(label); }, this);
        tiles_.push_back(tile);
        column->addWidget(tile);
    }
    // The size hint is the upper limit for the height, so the panel does not stretch beyond its
    // tiles.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void SortSheet::select(const QString& label) {
    // The callback is copied out before the overlay closes, because the member belongs to the
    // sheet being closed. The caller hears of the choice after the close has been requested.
    auto onSelect = onSelect_;
    closeOverlayOf(this);
    if (onSelect) onSelect(label);
}

// Rounds only the two top corners; the areas outside the arcs stay unpainted and show what lies
// behind the sheet.
void SortSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + kTopRadius);
    // Qt measures angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // clockwise from the left side to the top. In a panel 400 wide this goes from (0, 20) to (20,
    // 0), and the second arc from (380, 0) to (400, 20).
    path.arcTo(QRectF(r.left(), r.top(), 2 * kTopRadius, 2 * kTopRadius), 180, -90);
    path.lineTo(r.right() - kTopRadius, r.top());
    path.arcTo(QRectF(r.right() - 2 * kTopRadius, r.top(), 2 * kTopRadius, 2 * kTopRadius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, QColor::fromRgba(kPanel));
}

void showSortSheet(const QString& current, std::function<void(const QString&)> onSelect,
                   std::optional<QStringList> options) {
    // The defaults stand in only when no list was given; a given but empty list is kept and shows
    // the title alone.
    const QStringList labels = options.value_or(defaultSortLabels());
    // The builder holds copies of all it needs, so it does not depend on this call's arguments
    // when it runs.
    appNavigation().showAppSheet([current, onSelect, labels] { return new SortSheet(current, onSelect, labels); },
                                 QColor(Qt::transparent));
}

void showSortSheetOver(QWidget* anyWidget, const QString& current, std::function<void(const QString&)> onSelect,
                       std::optional<QStringList> options) {
    const QStringList labels = options.value_or(defaultSortLabels());
    SheetOptions sheet;
    sheet.backgroundColor = QColor(Qt::transparent);
    // Unlike showSortSheet, this builds the sheet at once, without a parent, and passes it to the
    // overlay found from the given widget. The callback can be moved because this is its last use.
    showSheetOver(anyWidget, new SortSheet(current, std::move(onSelect), labels), sheet);
}
