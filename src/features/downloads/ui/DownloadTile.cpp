/*
 * Draws one download as a list row and reports clicks on its two buttons. setTask turns a task
 * into texts and a bar value, compares them with the stored ones, and only on a difference stores
 * them and asks for a repaint or a new layout. Height, button placement and painting each work out
 * the same row height from the wrapped title, so their arithmetic has to change together. Tiles
 * with an unknown total register with a shared ticker, which holds plain pointers until the tile
 * leaves it.
 */
#include "features/downloads/ui/DownloadTile.h"

#include "features/downloads/ui/DownloadFormat.h"
#include "features/downloads/ui/DownloadTileButton.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>

namespace downloads {

namespace {
constexpr int kPadV = 12;
constexpr int kIcon = 28;
constexpr int kGap = 10;
constexpr int kToggle = 24;
constexpr int kClose = 20;
constexpr int kButtonBox = 32;
constexpr int kTitlePx = 14;
constexpr int kSmallPx = 10;
constexpr int kBarH = 3;

// Made once: every tile asks for them on each layout pass and paint. Kept past
// the application's end, so no font outlives the font database it came from.
const QFont& titleFont() {
    static const QFont* font = [] {
        auto* f = new QFont;
        f->setFamilies({QStringLiteral("Arial"), theme::kFontFamily});
        f->setPixelSize(kTitlePx);
        return f;
    }();
    return *font;
}
const QFont& smallFont() {
    static const QFont* font = new QFont(uiFont(kSmallPx));
    return *font;
}

// Scales a percentage to an alpha of 0 to 255: 54 gives 137.7, rounded to 138.
QColor white(int alphaPercent) { return theme::color(theme::kOnSurface, qRound(alphaPercent * 2.55)); }

// One timer drives every indeterminate bar on screen.
class IndeterminateTicker : public QObject {
public:
    static IndeterminateTicker& instance() {
        // Created on first use and never deleted, so a tile destroyed late in shutdown can still
        // unregister.
        static auto* t = new IndeterminateTicker;
        return *t;
    }
    void add(QWidget* w) {
        // A set, so adding a tile twice is harmless. The timer runs only while at least one tile
        // is registered.
        widgets_.insert(w);
        if (!timer_.isActive()) timer_.start();
    }
    void remove(QWidget* w) {
        widgets_.remove(w);
        if (widgets_.isEmpty()) timer_.stop();
    }
    // Position in a 1.5 s cycle, from 0 up to but not including 1; 750 ms gives 0.5. It comes from
    // one clock, so the bars move in step and a late tick shifts no bar out of time.
    double phase() const { return (clock_.elapsed() % 1500) / 1500.0; }

private:
    IndeterminateTicker() {
        clock_.start();
        timer_.setInterval(33);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : std::as_const(widgets_))
                if (w->isVisible()) w->update(0, w->height() - 40, w->width(), 40);
        });
    }
    QSet<QWidget*> widgets_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Lines of `text` wrapped at `width`, at most `maxLines`, the last one elided.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    // Without room or text there are no lines; callers reserve the height of one line themselves.
    if (width <= 0 || text.isEmpty()) return lines;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line's length is known only once its width is set, so this must precede the reads of
        // textLength below.
        line.setLineWidth(width);
        // The last allowed line takes the whole rest of the text and elides that. With two lines
        // allowed, the first ends at its natural break and the second holds everything after it,
        // cut with an ellipsis if too wide.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}
}  // namespace

DownloadIcon downloadStatusIcon(DownloadStatus status) {
    switch (status) {
    case DownloadStatus::queued: return DownloadIcon::schedule;
    case DownloadStatus::connecting: return DownloadIcon::wifiTethering;
    case DownloadStatus::downloading: return DownloadIcon::downloading;
    case DownloadStatus::paused: return DownloadIcon::pauseCircle;
    case DownloadStatus::failed: return DownloadIcon::error;
    case DownloadStatus::completed: return DownloadIcon::checkCircle;
    case DownloadStatus::cancelled: return DownloadIcon::cancel;
    }
    // Reached only by a value outside the enumerators; it is then drawn like a queued task.
    return DownloadIcon::schedule;
}

QColor downloadStatusColor(DownloadStatus status) {
    switch (status) {
    case DownloadStatus::queued: return white(54);
    // Connecting and downloading share one colour, so the bar does not change colour when data
    // starts to flow.
    case DownloadStatus::connecting:
    case DownloadStatus::downloading: return theme::color(theme::kAccent);
    case DownloadStatus::paused: return theme::color(theme::kWarning);
    case DownloadStatus::failed: return theme::color(theme::kDangerBright);
    case DownloadStatus::completed: return theme::color(theme::kSuccess);
    case DownloadStatus::cancelled: return theme::color(theme::kNeutral);
    }
    return white(54);
}

// Decides both which icon the toggle wears and whether the buttons exist for layout: titleWidthFor
// gives their room to the title when they are hidden. Queued, connecting and downloading tasks
// take the default.
DownloadTileActions downloadTileActions(DownloadStatus status) {
    switch (status) {
    case DownloadStatus::completed:
    case DownloadStatus::cancelled: return {false, DownloadIcon::pause};
    case DownloadStatus::failed: return {true, DownloadIcon::refresh};
    case DownloadStatus::paused: return {true, DownloadIcon::play};
    default: return {true, DownloadIcon::pause};
    }
}

DownloadTile::DownloadTile(QWidget* parent) : QWidget(parent) {
    // paintEvent fills no background of its own, so Qt has to paint what lies behind the tile
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto makeButton = [this](const char* name, DownloadIcon icon, QColor color, int size) {
        auto* b = new DownloadTileButton(icon, color, size, kButtonBox, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    toggle_ = makeButton("download-toggle", DownloadIcon::pause, theme::color(theme::kOnSurface), kToggle);
    cancel_ = makeButton("download-cancel", DownloadIcon::close, white(54), kClose);
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        // The id is read at the moment of the click, so a tile reused for another task reports the
        // one it shows now. Without a callback the click does nothing.
        if (onToggle_) onToggle_(taskId_);
    });
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (onCancel_) onCancel_(taskId_);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The ticker keeps a raw pointer; left there, the next tick would touch a destroyed widget.
// Removing a tile that was never added does nothing.
DownloadTile::~DownloadTile() { IndeterminateTicker::instance().remove(this); }

QAbstractButton* DownloadTile::toggleButton() const { return toggle_; }

QAbstractButton* DownloadTile::cancelButton() const { return cancel_; }

// Compares what would be shown, not the task itself: a speed change that rounds to the same text
// causes no repaint. The comparisons have to run before any member is overwritten, as they need
// the old values.
bool DownloadTile::setTask(const DownloadTask& task) {
    const QString statusLine = downloadStatusLine(task);
    const QString sizeLine = downloadSizeLine(task);
    const double fraction = downloadProgressFraction(task);
    const bool indeterminate = downloadProgressIndeterminate(task);
    const bool statusChanged = !initialised_ || task.status != status_;
    // Buttons coming or going change the title's width and perhaps its line count. When a download
    // completes, the title gains 2 * 32 + 10 = 74 pixels.
    const bool buttonsFlip = downloadTileActions(task.status).visible != downloadTileActions(status_).visible;
    // Only these changes can alter the height or the button positions. A size line that merely
    // changes its digits keeps its height, so the frequent progress updates skip the layout.
    const bool geometryChanged =
        !initialised_ || task.title != title_ || sizeLine.isEmpty() != sizeLine_.isEmpty() || buttonsFlip;
    const bool changed = statusChanged || geometryChanged || task.id != taskId_ || statusLine != statusLine_ ||
        sizeLine != sizeLine_ || fraction != fraction_ || indeterminate != indeterminate_ || task.quality != quality_;
    if (!changed) return false;
    taskId_ = task.id;
    // The cache is keyed by width alone, so lines of the old title would otherwise be returned for
    // the new one.
    if (task.title != title_) wrapped_ = {};
    title_ = task.title;
    quality_ = task.quality;
    statusLine_ = statusLine;
    sizeLine_ = sizeLine;
    fraction_ = fraction;
    if (indeterminate != indeterminate_ || !initialised_) {
        if (indeterminate)
            IndeterminateTicker::instance().add(this);
        else
            IndeterminateTicker::instance().remove(this);
    }
    indeterminate_ = indeterminate;
    status_ = task.status;
    // The first call always counts as a status change, because the default status is queued and a
    // queued task would otherwise leave the buttons unset.
    if (statusChanged) {
        const DownloadTileActions actions = downloadTileActions(status_);
        toggle_->setVisible(actions.visible);
        cancel_->setVisible(actions.visible);
        toggle_->setDownloadIcon(actions.toggleIcon);
    }
    initialised_ = true;
    if (geometryChanged) {
        updateGeometry();
        // Placed directly, since a resize event comes only if the layout really changes the tile's
        // size.
        placeButtons();
    }
    update();
    return true;
}

void DownloadTile::setShowDivider(bool show) {
    if (divider_ == show) return;
    // The divider lies within the top padding, so a repaint is enough and the height stays.
    divider_ = show;
    update();
}

int DownloadTile::titleWidthFor(int width) const {
    const bool buttons = downloadTileActions(status_).visible;
    // A 400 pixel tile leaves 400 - 28 - 10 - 74 = 288 for the title with buttons and 362 without.
    // The floor of 40 keeps the width valid in very narrow layouts.
    return std::max(40, width - kIcon - kGap - (buttons ? 2 * kButtonBox + kGap : 0));
}

// Looks the width up in four slots and, on a miss, overwrites them in turn. The returned reference
// points into a slot, so it holds only until that slot is reused or the title changes. Unused
// slots have width -1, which never matches because title widths are at least 40. Keying by title
// width also covers the buttons being hidden, without clearing anything.
const QStringList& DownloadTile::titleLines(int width) const {
    const int titleW = titleWidthFor(width);
    for (const WrappedTitle& w : wrapped_)
        if (w.width == titleW) return w.lines;
    WrappedTitle& slot = wrapped_[nextWrapped_];
    nextWrapped_ = (nextWrapped_ + 1) % int(wrapped_.size());
    slot.width = titleW;
    slot.lines = wrappedLines(title_, titleFont(), titleW, 2);
    return slot.lines;
}

// An empty title has no lines but still takes the height of one.
int DownloadTile::titleLinesFor(int width) const { return std::max<int>(1, titleLines(width).size()); }

int DownloadTile::heightForWidth(int width) const {
    const int lineH = QFontMetrics(titleFont()).height();
    const int smallH = QFontMetrics(smallFont()).height();
    const int row = std::max({kIcon, kButtonBox, titleLinesFor(width) * lineH});
    // Follows paintEvent from top to bottom: padding, row, gap, bar, gap, status line, padding. If
    // the fonts measured 17 and 12 pixels, a one-line title would give 12 + 32 + 8 + 3 + 8 + 12 +
    // 12 = 87, and a size line would add 14.
    int h = kPadV + row + 8 + kBarH + 8 + smallH + kPadV;
    if (!sizeLine_.isEmpty()) h += 2 + smallH;
    return h;
}

QSize DownloadTile::sizeHint() const {
    // A tile not yet given a width answers for an assumed 600 pixels.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

void DownloadTile::resizeEvent(QResizeEvent*) { placeButtons(); }

void DownloadTile::placeButtons() {
    const int lineH = QFontMetrics(titleFont()).height();
    const int row = std::max({kIcon, kButtonBox, titleLinesFor(width()) * lineH});
    const int y = kPadV + (row - kButtonBox) / 2;
    // Logical order from the start side: icon, title, toggle, close (the end side).
    const QRect toggle(width() - 2 * kButtonBox, y, kButtonBox, kButtonBox);
    const QRect close(width() - kButtonBox, y, kButtonBox, kButtonBox);
    // Positions are worked out left to right and mirrored here. In a tile 400 wide the close
    // button sits at 368, and at 0 in a right-to-left layout; the toggle goes from 336 to 32.
    toggle_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), toggle));
    cancel_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), close));
}

// Paints from stored values only, so it never formats a task. The vertical steps must match
// heightForWidth, and the row height must match placeButtons, or texts get cut off and buttons
// drift from the title.
void DownloadTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Qt::LayoutDirection dir = layoutDirection();
    p.setLayoutDirection(dir);
    auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, rect(), r); };
    const QColor color = downloadStatusColor(status_);

    if (divider_) p.fillRect(QRect(0, 0, width(), 1), white(10));

    const QFont& tf = titleFont();
    const int lineH = QFontMetrics(tf).height();
    const QStringList& lines = titleLines(width());
    const int row = std::max({kIcon, kButtonBox, int(std::max<qsizetype>(1, lines.size())) * lineH});

    // Status icon at the start side, centred on the row.
    const QRect iconRect = visual(QRect(0, kPadV + (row - kIcon) / 2, kIcon, kIcon));
    p.drawPixmap(iconRect.topLeft(),
                 downloadIconPixmap(downloadStatusIcon(status_), color, kIcon, devicePixelRatioF()));

    // Title, up to two lines.
    p.setFont(tf);
    p.setPen(theme::color(theme::kOnSurface));
    const int titleW = titleWidthFor(width());
    // Centres the lines actually present: one line of 17 pixels in a row of 32 starts 7 pixels
    // below the padding.
    int ty = kPadV + (row - int(lines.size()) * lineH) / 2;
    for (const QString& line : lines) {
        const QRect r = visual(QRect(kIcon + kGap, ty, titleW, lineH));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, line);
        ty += lineH;
    }

    // Progress bar.
    const int barY = kPadV + row + 8;
    const QRectF track(0, barY, width(), kBarH);
    p.setPen(Qt::NoPen);
    p.setBrush(white(10));
    p.drawRoundedRect(track, 2, 2);
    p.setBrush(color);
    if (indeterminate_) {
        const double phase = IndeterminateTicker::instance().phase();
        const double segW = width() * 0.3;
        // The segment starts fully outside one end and leaves fully through the other. At width
        // 300 it is 90 long, and phase 0.25 puts it at 7.5 to 97.5.
        const double x = -segW + phase * (width() + segW);
        QRectF seg(x, barY, segW, kBarH);
        // Clipped before mirroring, so its right edge never exceeds the track; the example above
        // then starts at 202.5 in a right-to-left tile.
        seg = seg.intersected(track);
        if (dir == Qt::RightToLeft) seg.moveLeft(width() - seg.right());
        if (seg.width() > 0) p.drawRoundedRect(seg, 2, 2);
    } else if (fraction_ > 0) {
        QRectF bar(0, barY, width() * fraction_, kBarH);
        if (dir == Qt::RightToLeft) bar.moveLeft(width() - bar.width());
        p.drawRoundedRect(bar, 2, 2);
    }

    // Status line and quality.
    const QFont& sf = smallFont();
    const QFontMetrics sm(sf);
    p.setFont(sf);
    const int ly = barY + kBarH + 8;
    const int qualityW = quality_.isEmpty() ? 0 : sm.horizontalAdvance(quality_) + 2;
    p.setPen(white(54));
    // The quality text keeps its full width and the status text is elided into what remains; the
    // gap counts only when there is a quality.
    const int statusW = std::max(0, width() - qualityW - (qualityW ? kGap : 0));
    p.drawText(visual(QRect(0, ly, statusW, sm.height())), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
               sm.elidedText(statusLine_, Qt::ElideRight, statusW));
    if (qualityW) {
        const QRect qr = visual(QRect(width() - qualityW, ly, qualityW, sm.height()));
        p.save();
        // The quality is laid out left to right even in a right-to-left tile, and the absolute
        // alignment stops Qt from swapping left for right. The save and restore keep this from
        // reaching the size line below.
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(qr, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine, quality_);
        p.restore();
    }
    if (!sizeLine_.isEmpty()) {
        p.setPen(white(38));
        p.drawText(visual(QRect(0, ly + sm.height() + 2, width(), sm.height())),
                   Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                   sm.elidedText(sizeLine_, Qt::ElideRight, width()));
    }
}

}  // namespace downloads
