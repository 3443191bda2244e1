/*
 * Shows the manager's tasks as a column of tiles under a toolbar. The constructor builds the
 * widgets; initScreen() then adds the controller and the connections. Each changed() of the
 * controller runs buildDownloadList(), which gives tile i the task at index i, so a tile belongs
 * to a position and not to a task. Scrolling, a new scroll range and showing the page run
 * growNearTheEnd(), which raises made_ and has buildDownloadList() add the tiles. Clicks on a tile
 * go back through the controller to the manager.
 */
#include "features/downloads/ui/DownloadsScreen.h"

#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/ui/DownloadsController.h"
#include "features/downloads/ui/DownloadTile.h"
#include "features/downloads/ui/DownloadTileIcons.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/TopBarMetrics.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ScrollController.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace downloads {

namespace {
// A rounded box filled in one colour: the panel behind the list, the confirmation card.
class RoundedFill : public QWidget {
public:
    RoundedFill(QRgb color, qreal radius, QWidget* parent = nullptr)
        : QWidget(parent), color_(color), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the shape has no outline. The corners outside the curve stay unpainted, so
        // whatever lies behind shows there.
        p.setPen(Qt::NoPen);
        // fromRgba keeps the colour's alpha, which QColor's plain QRgb constructor drops.
        p.setBrush(QColor::fromRgba(color_));
        p.drawRoundedRect(rect(), radius_, radius_);
    }

private:
    QRgb color_;
    qreal radius_;
};

QToolButton* toolbarButton(QWidget* parent, const char* name, DownloadIcon icon, int size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(size, size));
    b->setIcon(downloadIconSet(icon, theme::color(theme::kOnSurface), size));
    // Leaves 8 px on each side of the icon: a 28 px icon gets a 44 px button, a 26 px one 42 px.
    b->setFixedSize(size + 16, size + 16);
    b->setStyleSheet(theme::styleSheet(u"QToolButton{border:none;background:transparent;}"
                                       "QToolButton:hover{background:@onSurface/20;border-radius:8px;}"));
    return b;
}
}  // namespace

// Builds widgets only. No task is read before initScreen() makes the controller.
DownloadsScreen::DownloadsScreen(const DownloadsController::Dependencies& deps, QWidget* parent)
    : TrackedScreenState(parent), deps_(deps), growth_(new SlicedBuild(this)) {
    setObjectName(QStringLiteral("downloads-screen"));
    QPalette pal = fillWithPageBackground(this);
    pal.setColor(QPalette::Base, theme::color(theme::kBackground));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    // The viewport is a widget of its own inside the scroll area, so it is given the palette and
    // told to fill itself separately.
    scroll_->viewport()->setAutoFillBackground(true);
    scroll_->viewport()->setPalette(pal);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("downloads-content"));
    // The page's colour from the palette, not a style sheet: a sheet here would put
    // every tile below it under a style sheet style of its own to polish.
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    column_ = new QVBoxLayout(content);
    // Starting values: applySidePadding() sets left, top and right at the end of the constructor
    // and on each resize, and only the bottom 32 is left alone.
    column_->setContentsMargins(0, 16, 0, 32);
    column_->setSpacing(12);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(4);
    resumeAll_ = toolbarButton(content, "downloads-resume-all", DownloadIcon::play, 28);
    pauseAll_ = toolbarButton(content, "downloads-pause-all", DownloadIcon::pause, 28);
    clear_ = toolbarButton(content, "downloads-clear-history", DownloadIcon::bin, 26);
    settings_ = toolbarButton(content, "downloads-settings", DownloadIcon::gear, 26);
    toolbar->addWidget(resumeAll_);
    toolbar->addWidget(pauseAll_);
    toolbar->addWidget(clear_);
    toolbar->addStretch(1);
    toolbar->addWidget(settings_);
    column_->addLayout(toolbar);

    panel_ = new RoundedFill(theme::kSurface, 25, content);  // a little lighter than the page
    panel_->setObjectName(QStringLiteral("downloads-panel"));
    list_ = new QVBoxLayout(panel_);
    list_->setContentsMargins(18, 10, 18, 10);
    list_->setSpacing(0);
    // The label stays the first item of list_, and batches of tiles are added after it.
    // buildDownloadList() only switches its visibility.
    empty_ = new QLabel(QStringLiteral("لیست دانلودهای داخلی خالی است."), panel_);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(uiFont(14));
    empty_->setStyleSheet(theme::styleSheet(u"color:@onSurface/138;background:transparent;"));
    empty_->setMinimumHeight(120);
    list_->addWidget(empty_);
    column_->addWidget(panel_);
    // Takes up the spare height, so a short list stays at the top instead of being stretched over
    // the page.
    column_->addStretch(1);
    scroll_->setWidget(content);
    applySidePadding();
}

DownloadsScreen::~DownloadsScreen() {
    // The controller goes before the base unregisters the screen.
    if (controller_) controller_->dispose();
    // The controller was created without a parent, so it is deleted by hand. Its destructor calls
    // dispose() once more, which returns at once.
    delete controller_;
    // The list, growth and click handlers of this class test the pointer and do nothing once it is
    // null.
    controller_ = nullptr;
}

PageDescriptor DownloadsScreen::pageDescriptor() const { return pages::downloads(); }

void DownloadsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    // Comes before the connections below, which need it as sender or receiver.
    controller_ = new DownloadsController(deps_);
    connect(controller_, &DownloadsController::changed, this, &DownloadsScreen::buildDownloadList);
    connect(resumeAll_, &QToolButton::clicked, controller_, &DownloadsController::resumeAll);
    connect(pauseAll_, &QToolButton::clicked, controller_, &DownloadsController::pauseAll);
    connect(clear_, &QToolButton::clicked, this, &DownloadsScreen::confirmClearHistory);
    connect(settings_, &QToolButton::clicked, this, &DownloadsScreen::openDownloadSettings);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DownloadsScreen::growNearTheEnd);
    // New tiles lengthen the range, which leads back to growNearTheEnd(). A tall window can
    // therefore go on filling without any scrolling.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &DownloadsScreen::growNearTheEnd);
    // The controller reports only later changes, so the tasks that exist already are read here.
    buildDownloadList();
}

void DownloadsScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    applySidePadding();
}

// Runs on every resize, so it sets the margins only when one differs; setting them makes the
// layout work again.
void DownloadsScreen::applySidePadding() {
    const int pad = int(horizontalPaddingFor(this));
    // The shell's top bar floats over the page: the toolbar starts below it.
    const int top = qRound(topBarHeightOver(this)) + 16;
    QMargins m = column_->contentsMargins();
    if (m.left() == pad && m.right() == pad && m.top() == top) return;
    m.setLeft(pad);
    m.setRight(pad);
    m.setTop(top);
    column_->setContentsMargins(m);
}

// Shown tiles are always the first shown_ entries of tiles_; the ones behind them are hidden and
// kept for reuse.
QList<DownloadTile*> DownloadsScreen::visibleTiles() const { return tiles_.mid(0, shown_); }

int DownloadsScreen::tileCount() const { return int(tiles_.size()); }

// Brings the tiles in line with the manager in three steps: make the missing ones, give the first
// ones their tasks, hide the surplus. With 30 tasks the first run makes 12 tiles; the next growth
// asks for 24, and the one after asks for 36 and gets 30. Tiles are not deleted here when the list
// gets shorter.
void DownloadsScreen::buildDownloadList() {
    if (!controller_) return;
    const DownloadManagerService& manager = controller_->manager();
    const int count = manager.taskCount();
    // Tiles are made as the list scrolls towards them: a registry of thousands
    // of tasks costs the window only the tiles it has shown.
    const int wanted = std::min(count, std::max(made_, kFirstTiles));
    // New tiles are made inside a hidden batch that is shown once they are all
    // set: each tile shown straight into the visible list would lay out the
    // whole list again.
    QWidget* batch = nullptr;
    QVBoxLayout* batchColumn = nullptr;
    while (tiles_.size() < wanted) {
        // Created with the first missing tile, so a run that only updates existing tiles adds no
        // widget to the panel.
        if (!batch) {
            batch = new QWidget(panel_);
            batch->hide();
            batchColumn = new QVBoxLayout(batch);
            batchColumn->setContentsMargins(0, 0, 0, 0);
            batchColumn->setSpacing(0);
        }
        auto* tile = new DownloadTile(batch);
        // The callbacks receive the id instead of capturing one, because setTask() can give this
        // tile another task whenever the list shifts.
        tile->setOnToggle([this](const QString& id) { toggleDownload(id); });
        tile->setOnCancel([this](const QString& id) {
            if (controller_) controller_->cancelDownload(id);
        });
        // The very first tile has nothing above it to be divided from.
        tile->setShowDivider(!tiles_.isEmpty());
        batchColumn->addWidget(tile);
        tiles_.append(tile);
    }
    // Never lowers made_. A value above the task count is kept as well: with made_ at 36 and 30
    // tasks, the next six tasks get their tiles at once, without waiting for a scroll.
    made_ = std::max(made_, wanted);
    const int shown = std::min(count, int(tiles_.size()));
    for (int i = 0; i < shown; ++i) {
        // Done for every shown tile on each change, since one task added or removed can move the
        // others to new positions.
        tiles_[i]->setTask(manager.taskAt(i));
        // Tiles from the old shown_ on are either new or were hidden by a shorter list. New ones
        // still sit in the hidden batch and appear with it.
        if (i >= shown_) tiles_[i]->show();
    }
    // Runs only when the list got shorter: going from 20 tasks to 17 hides tiles 17, 18 and 19.
    for (int i = shown; i < shown_; ++i) tiles_[i]->hide();
    shown_ = shown;
    if (batch) {
        // Added only now, when its tiles already have their tasks.
        list_->addWidget(batch);
        batch->show();
    }
    empty_->setVisible(count == 0);
}

void DownloadsScreen::showEvent(QShowEvent* event) {
    TrackedScreenState::showEvent(event);
    // Requests made while the page was hidden were turned down by the isVisible() test, so the
    // position is checked again here.
    growNearTheEnd();
}

void DownloadsScreen::hideEvent(QHideEvent* event) {
    TrackedScreenState::hideEvent(event);
    // A page the user left makes no more tiles; coming back goes on from there.
    growth_->stop();
}

void DownloadsScreen::growNearTheEnd() {
    // One growth at a time: scrolling sends many signals, and those that arrive while a growth is
    // pending add nothing.
    if (!controller_ || !isVisible() || growth_->running()) return;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // Two viewport heights, compared with the pixels still below the visible part. With a viewport
    // of 800 the limit is 1600: a maximum of 3000 at position 1000 leaves 2000 and waits, at
    // position 1400 it leaves 1600 and grows.
    const int ahead = 2 * scroll_->viewport()->height();
    if (shown_ >= controller_->manager().taskCount() || bar->maximum() - bar->value() > ahead) return;
    // On the next turn: the scroll bar's range changes while the new tiles are laid out.
    growth_->start(
        1,
        [this](int) {
            // Counted from the tiles shown and not from the old made_, so each growth asks for at
            // most kMoreTiles beyond what is visible now.
            made_ = shown_ + kMoreTiles;
            buildDownloadList();
        },
        {}, 0);
}

void DownloadsScreen::toggleDownload(const QString& taskId) {
    if (controller_) controller_->toggleDownload(taskId);
}

// Asks before clearing. The card is put together here and handed to showDialogOver(); the work
// happens later in the button handlers, by which time the screen may be gone.
void DownloadsScreen::confirmClearHistory() {
    if (!controller_) return;
    if (!controller_->manager().hasDownloadTasks()) {
        showSnack(this, QStringLiteral("لیست دانلودها خالی است."));
        return;
    }
    auto* card = new RoundedFill(theme::kSurfaceRaised, 15);
    card->setObjectName(QStringLiteral("clear-history-dialog"));
    // The card is created without a parent to take a direction from, and its Persian text reads
    // from right to left. The rows are mirrored too: the icon stands to the right of the title.
    card->setLayoutDirection(Qt::RightToLeft);
    // A window 400 px wide gives a card of 360; from 460 px on it stays at 420.
    card->setFixedWidth(qMin(420, window()->width() - 40));  // a margin of the window on either side
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(24, 22, 24, 14);
    col->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(
        downloadIconPixmap(DownloadIcon::deleteSweep, QColor::fromRgba(theme::kAccent), 24, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("پاکسازی تاریخچه"), card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(uiFont(16));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);
    auto* text = new QLabel(card);
    text->setTextFormat(Qt::RichText);
    // Line height 1.5 needs the rich-text engine; the fixed text is escaped all the same.
    text->setText(
        QStringLiteral("<div style=\"line-height:%1px;\">%2</div>")
            .arg(theme::lineStepPx(13, 1.5))
            .arg(
                QStringLiteral(
                    "تاریخچه دانلودهای تمام شده و لغو شده پاک شود؟ (فایل‌ها از این رایانه پاک نمی‌شوند)")
                    .toHtmlEscaped()));
    text->setWordWrap(true);
    text->setFont(uiFont(13));
    text->setStyleSheet(theme::styleSheet(u"color:@onSurfaceMuted;background:transparent;"));
    col->addWidget(text);
    auto* buttons = new QHBoxLayout;
    // In the mirrored row this stretch takes the right side and pushes both buttons to the left
    // edge, with confirm outermost.
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("انصراف"), card);
    cancel->setObjectName(QStringLiteral("clear-history-cancel"));
    auto* confirm = new QPushButton(QStringLiteral("بله، پاک شود"), card);
    confirm->setObjectName(QStringLiteral("clear-history-confirm"));
    // Both buttons share one sheet and differ only in the text colour filled in for %1.
    for (const auto& [b, color] :
         std::initializer_list<std::pair<QPushButton*, QRgb>>{{cancel, theme::kNeutral}, {confirm, theme::kAccent}}) {
        b->setFont(uiFont(14, 500));
        b->setCursor(Qt::PointingHandCursor);
        b->setFlat(true);
        b->setStyleSheet(theme::styleSheet(u"QPushButton{color:%1;background:transparent;border:none;padding:8px 12px;}"
                                           "QPushButton:hover{background:@onSurface/15;border-radius:6px;}")
                             .arg(theme::css(theme::color(color))));
    }
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);

    // Becomes null when the screen is destroyed, so the confirm handler can tell whether it may
    // still use it.
    QPointer<DownloadsScreen> self(this);
    // With the card as context, both connections end when the card is destroyed, so neither
    // handler runs with a dangling card pointer.
    connect(cancel, &QPushButton::clicked, card, [card] { closeOverlayOf(card); });
    connect(confirm, &QPushButton::clicked, card, [self, card] {
        if (self && self->controller_) {
            self->controller_->manager().clearDownloadHistory();
            showSnack(self, QStringLiteral("تاریخچه پاکسازی شد."));
        }
        // Outside the test above: the card closes even when the screen or its controller is gone.
        closeOverlayOf(card);
    });
    showDialogOver(this, card);
}

void DownloadsScreen::openDownloadSettings() {
    if (!hasAppNavigation()) return;
    // createPage() may return null, in which case nothing is pushed.
    if (QWidget* page = createPage(routes::downloadSettings)) appNavigation().pushPage(page);
}

}  // namespace downloads
