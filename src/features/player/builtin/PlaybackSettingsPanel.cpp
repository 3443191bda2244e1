/*
 * Shows the playback settings as a scrolling column of rows, each with a title and a line of chips
 * to choose from. The panel asks playbackSettingsRows for one model per row and passes them on in
 * refresh; the rows hold no settings of their own. A click on a chip calls the model's onSelect
 * with its index, and the highlight moves only when a new model is set. Painting and hit testing
 * both take their rectangles from chipRect, so what is drawn and what can be clicked stay the
 * same.
 */
#include "features/player/builtin/PlaybackSettingsPanel.h"

#include "features/player/builtin/PlayerController.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace player {

namespace {
constexpr int kTitleHeight = 28;
constexpr int kChipHeight = 40;
}  // namespace

PlaybackOptionRow::PlaybackOptionRow(QWidget* parent) : QWidget(parent) {
    // The title, a gap of 8, the chips and 8 below them: 28 + 8 + 40 + 8 = 84 pixels.
    setFixedHeight(kTitleHeight + 8 + kChipHeight + 8);
    setFocusPolicy(Qt::NoFocus);
}

void PlaybackOptionRow::setModel(const PlaybackOptionRowModel& model) {
    model_ = model;
    update();
}

QRect PlaybackOptionRow::chipRect(int index) const {
    const int n = int(model_.labels.size());
    // An index outside the options gives an empty rectangle, which contains no point. That covers
    // a release after the model has changed to one with fewer options.
    if (n == 0 || index < 0 || index >= n) return {};
    const double w = double(width()) / n;
    // Right to left: the first option sits at the right end.
    const int left = int(width() - (index + 1) * w);
    // The chips share the width equally, with 2 pixels kept free on each side. In a row 300 wide
    // with three options, w is 100: option 0 gets left = 200 and covers x from 202 for 96 pixels,
    // and option 2 starts at 2. Neighbours are thus 4 pixels apart.
    return QRect(left + 2, kTitleHeight + 8, int(w) - 4, kChipHeight);
}

QFont PlaybackOptionRow::chipFont(const QString& label, const QRect& area, bool selected) {
    // Tries 13, 12, 11, 10 and 9 pixels and takes the first size that fits. The 8 at the end is
    // used without measuring, so a very long label may still not fit. The selected chip is
    // measured in bold, as it is drawn, because bold text is wider.
    for (double px = 13; px > 8; px -= 1) {
        const QFont f = uiFont(px, selected ? 700 : 400);
        // A word wider than the area would be broken inside: the wrapped box is then wider than the area.
        const QRect need = QFontMetrics(f).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, label);
        if (need.width() <= area.width() && need.height() <= area.height()) return f;
    }
    return uiFont(8, selected ? 700 : 400);
}

void PlaybackOptionRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Title line, right to left: icon, title, then the trailing text at the far (left) end.
    drawTintedSvg(p, QRectF(width() - 22, 4, 20, 20), model_.icon, theme::color(theme::kOnSurface, 200));
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(uiFont(14, 700));
    p.drawText(QRect(0, 0, width() - 30, kTitleHeight), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
               model_.title);
    if (!model_.trailing.isEmpty()) {
        p.setPen(theme::color(theme::kOnSurface, 150));
        p.setFont(uiFont(12));
        // In a right-to-left painter AlignLeft would be mirrored to the right end, on top of the
        // title. The title avoids the same mirroring with AlignAbsolute. The direction is set back
        // afterwards for the chip labels.
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(QRect(0, 0, 120, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, model_.trailing);
        p.setLayoutDirection(Qt::RightToLeft);
    }
    for (int i = 0; i < model_.labels.size(); ++i) {
        const QRect r = chipRect(i);
        const bool selected = i == model_.selected;
        p.setPen(selected ? Qt::NoPen : QPen(theme::color(theme::kOnSurface, 50), 1));
        p.setBrush(selected ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 12));
        // Moving the edges in by half a pixel puts the 1 pixel outline on whole pixels, so that it
        // stays sharp and inside the chip.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRect textArea = chipTextArea(r);
        // Measured with the same area and flags as the drawing below, so a label that fits here
        // also wraps the same way there.
        const QFont f = chipFont(model_.labels[i], textArea, selected);
        p.setFont(f);
        p.setPen(selected ? theme::color(theme::kOnSurface) : theme::color(theme::kOnSurface, 150));
        p.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, model_.labels[i]);
    }
}

void PlaybackOptionRow::mousePressEvent(QMouseEvent* e) {
    // A press on the title or between chips leaves -1, and the release then selects nothing.
    pressed_ = -1;
    for (int i = 0; i < model_.labels.size(); ++i)
        if (chipRect(i).contains(e->position().toPoint())) pressed_ = i;
    // Accepted even when no chip was hit, so the press does not travel on to the parent widgets.
    e->accept();
}

void PlaybackOptionRow::mouseReleaseEvent(QMouseEvent* e) {
    const int index = pressed_;
    pressed_ = -1;
    e->accept();
    // Press and release must fall on the same chip; moving off it before letting go cancels the
    // choice.
    if (index >= 0 && chipRect(index).contains(e->position().toPoint()) && model_.onSelect) {
        const auto onSelect = model_.onSelect;  // the row may be rebuilt by the call
        onSelect(index);
    }
}

PlaybackSettingsPanel::PlaybackSettingsPanel(PlayerController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("تنظیمات پخش"), this);
    title->setFont(uiFont(18, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    auto* close = new PlayerIconButton(QStringLiteral("assets/icons/player/close.svg"), 36, this);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->closeSettingsPanel();
    });
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/40;"));
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows follow the width of the view and divide it among their chips, so sideways scrolling
    // is not needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;} QScrollArea > QWidget > QWidget{background:transparent;}"));
    auto* content = new QWidget;
    auto* rowsColumn = new QVBoxLayout(content);
    rowsColumn->setContentsMargins(0, 4, 0, 4);
    rowsColumn->setSpacing(14);
    // The rows are made once and only get new models later. Models are matched to them by
    // position, and one beyond the eighth would not be shown.
    for (int i = 0; i < 8; ++i) {
        auto* r = new PlaybackOptionRow(content);
        rows_ << r;
        rowsColumn->addWidget(r);
    }
    rowsColumn->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    // Has to come after the rows are made, as it fills the ones it finds.
    refresh();
}

void PlaybackSettingsPanel::refresh() {
    if (!controller_) return;
    const auto models = playbackSettingsRows(*controller_);
    // Setting models on the existing rows keeps the scroll position when a choice changes the
    // settings.
    for (int i = 0; i < rows_.size() && i < models.size(); ++i) rows_[i]->setModel(models[i]);
}

void PlaybackSettingsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kSurfaceLowest));  // solid: nothing of the player shows through
    p.fillRect(QRect(0, 0, 1, height()), theme::color(theme::kOnSurface, 30));
}

// Stops presses on the empty parts of the panel from reaching the widget behind it.
void PlaybackSettingsPanel::mousePressEvent(QMouseEvent* e) { e->accept(); }

}  // namespace player
