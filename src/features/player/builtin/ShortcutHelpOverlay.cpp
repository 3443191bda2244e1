/*
 * Lists the player's shortcuts in a centred box over a shaded page and reports when the user wants
 * it gone. The constructor builds the whole tree once: a header, a divider and a scrolling grid
 * filled from playerShortcuts(). Placing the box is left to resizeEvent, so the box follows the
 * page size. The close button and a tap on the backdrop both end in onClose_; the overlay neither
 * hides nor deletes itself.
 */
#include "features/player/builtin/ShortcutHelpOverlay.h"

#include "features/player/builtin/PlayerShortcuts.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace player {

// A left-to-right mark first, so that "[" and "]" are not mirrored inside the right-to-left page.
KeyCapLabel::KeyCapLabel(const QString& text, QWidget* parent) : QLabel(QChar(0x200E) + text, parent) {
    // Without this, QLabel guesses the format, and a caption that looks like markup would be
    // rendered instead of shown.
    setTextFormat(Qt::PlainText);
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    // A long caption may widen the chip, while the fixed height keeps the rows even.
    setMinimumWidth(74);
    setFixedHeight(30);
    setStyleSheet(theme::styleSheet(u"color:@onSurface;background:@onSurface/28;border:1px solid @onSurface/70;"
                                    "border-bottom:3px solid @onSurface/70;border-radius:6px;padding:0 8px;"));
}

namespace {
// The box takes its own taps, so only a tap on the backdrop closes.
class HelpBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The half-pixel inset centres the one-pixel pen on whole pixels, so the border stays
        // inside the widget and is not clipped.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::kOnSurface, 40), 1));
        p.setBrush(theme::color(theme::kSurfaceSunken, 250));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    // An ignored mouse event would travel on to the parent overlay, whose release handler closes
    // the help.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};
}  // namespace

ShortcutHelpOverlay::ShortcutHelpOverlay(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
    setLayoutDirection(Qt::RightToLeft);
    box_ = new HelpBox(this);
    auto* column = new QVBoxLayout(box_);
    column->setContentsMargins(20, 14, 20, 16);
    auto* header = new QHBoxLayout;
    auto* keyboard = new QLabel(box_);
    keyboard->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/player/keyboard.svg"), QSize(24, 24),
                                        theme::color(theme::kOnSurface), devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("کلیدهای میانبر پخش"), box_);
    title->setFont(uiFont(17, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    auto* close = new PlayerIconButton(QStringLiteral("assets/icons/player/close.svg"), 36, box_);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    header->addWidget(keyboard);
    header->addSpacing(8);
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);
    auto* divider = new QWidget(box_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/40;"));
    column->addWidget(divider);

    auto* scroll = new QScrollArea(box_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area would otherwise take focus on a click and use the arrow and page keys for
    // scrolling.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The second selector reaches the viewport's child, which is flow; both must be transparent
    // for the box's painted background to show.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;} QScrollArea > QWidget > QWidget{background:transparent;}"));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto* flow = new QWidget;
    // A wrapping flow of 300-wide entries: two columns fit the 720-wide box.
    auto* grid = new QGridLayout(flow);
    // Two entries and the gap need 300 + 24 + 300 = 624, within the 680 left of a 720-wide box
    // after its side margins.
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    int i = 0;
    for (const auto& row : playerShortcuts()) {
        auto* entry = new QWidget(flow);
        entry->setFixedWidth(kEntryWidth);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new KeyCapLabel(shortcutKeyCaption(row), entry));
        line->addSpacing(10);
        auto* label = new QLabel(row.label, entry);
        label->setTextFormat(Qt::PlainText);
        label->setFont(uiFont(13));
        label->setStyleSheet(theme::styleSheet(u"color:@onSurface/220;"));
        line->addWidget(label, 1);
        // Fills row by row: entry 5 lands in row 2, column 1. Column 0 is on the right, as the
        // layout direction is inherited from the overlay.
        grid->addWidget(entry, i / 2, i % 2);
        ++i;
    }
    scroll->setWidget(flow);
    column->addWidget(scroll, 1);
}

void ShortcutHelpOverlay::resizeEvent(QResizeEvent*) {
    // Keeps at least 16 pixels free on each side: a 1000 by 400 page gives a box of 720 by 368 at
    // (140, 16).
    const int w = std::min(kMaxWidth, width() - 32);
    const int h = std::min(kMaxHeight, height() - 32);
    box_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ShortcutHelpOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kShade, 160));
}

// Accepting the press keeps it from the widgets below and makes the overlay the one that receives
// the matching release.
void ShortcutHelpOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ShortcutHelpOverlay::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (onClose_) {
        // Calling the copy keeps the callable alive even if the member is destroyed, so no member
        // may be touched after close().
        const auto close = onClose_;  // the overlay may be deleted by the call
        close();
    }
}

}  // namespace player
