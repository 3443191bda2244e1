#include "features/catalogue/detail/TitleDetailScreen.h"

#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/catalogue/detail/TitleDetailViews.h"
#include "features/catalogue/detail/TitleSections.h"
#include "features/catalogue/info/SimilarTitlesSection.h"
#include "features/catalogue/info/TitleFactsCard.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/PixelRatioTracker.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/ScrollController.h"

#include <functional>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <vector>

namespace catalogue {

namespace {
constexpr int kColumnMaxWidth = 1100;
}

TitleDetailScreen::TitleDetailScreen(ContentRef content, TitlePageServices services, TitleDetailController* controller,
                                     QWidget* parent)
    : TrackedScreenState(parent), card_(std::move(content)), controller_(controller), ownController_(!controller),
      services_(services), sections_(new SlicedBuild(this, 1)) {
    sections_->setPaintBetweenSlices(true);
    setObjectName(QStringLiteral("title-detail"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (ownController_)
        controller_ = new TitleDetailController(card_.contentId(), card_, services_.media, services_.account, this);
}

TitleDetailScreen::~TitleDetailScreen() {
    // The controller goes first, before the base unregisters the screen.
    if (ownController_) delete controller_;
    controller_ = nullptr;
}

PageDescriptor TitleDetailScreen::pageDescriptor() const {
    return pages::titleDetail(card_.contentId(), card_.persianTitle(), card_.englishTitle());
}

bool TitleDetailScreen::pageBuilt() const { return shown_ == QLatin1String("page") && !sections_->running(); }

void TitleDetailScreen::initScreen() {
    connect(controller_, &TitleDetailController::changed, this, [this] { refresh(); });
    refresh();
    if (ownController_) controller_->loadTitleDetail();
}

void TitleDetailScreen::refresh() {
    const QString next = controller_->loading() ? QStringLiteral("loading")
        : controller_->error()                  ? QStringLiteral("error")
                                                : QStringLiteral("page");
    if (next == shown_) {
        if (next == QLatin1String("page") && controller_->selectedTab() != shownTab_) rebuildTabBody();
        return;
    }
    shown_ = next;
    // What the page before this one had left to build belongs to it.
    sections_->stop();
    scrollController()->detach();
    // Deferred: the retry button that led here may be inside it.
    if (current_) {
        current_->hide();
        current_->setParent(nullptr);
        current_->deleteLater();
    }
    current_ = nullptr;
    scroll_ = nullptr;
    header_ = nullptr;
    tabBar_ = nullptr;
    tabBody_ = nullptr;
    column_ = nullptr;
    columnBox_ = nullptr;
    shownTab_ = -1;
    if (next == QLatin1String("loading")) {
        current_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    } else if (next == QLatin1String("error")) {
        QPointer<TitleDetailController> c(controller_);
        current_ = titleDetailErrorView([c] {
            if (c) c->loadTitleDetail();
        });
        current_->setParent(this);
    } else {
        buildPage();
    }
    layout()->addWidget(current_);
    // Placed at its real size before it shows: its first frame is already laid out.
    layout()->activate();
    current_->show();
}

void TitleDetailScreen::buildPage() {
    const ContentRef& content = controller_->content();
    scroll_ = makePageScrollArea(this);
    current_ = scroll_;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detail-page"));
    page->setStyleSheet(QStringLiteral("#detail-page{background:transparent;}"));
    // In the scroll area (not shown yet) before anything is built in it: the header is built once, for the
    // window's real width, instead of once for a page of no width and again one event later.
    scroll_->setWidget(page);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 120);
    col->setSpacing(0);
    header_ = new DetailHeader(content, services_, page);
    auto* tracker = new PixelRatioTracker(header_, page);
    // The header never shrinks to the viewport while the sections below it are still to come.
    tracker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    col->addWidget(tracker);

    // The sections: centred, at most 1100 wide on tablet and desktop, the window's width on mobile.
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    columnBox_ = new QWidget(page);
    columnBox_->setMaximumWidth(isMobile(this) ? QWIDGETSIZE_MAX : kColumnMaxWidth);
    ResponsiveScope::listen(
        columnBox_, [box = columnBox_] { box->setMaximumWidth(isMobile(box) ? QWIDGETSIZE_MAX : kColumnMaxWidth); });
    column_ = new QVBoxLayout(columnBox_);
    column_->setContentsMargins(0, 0, 0, 100);
    column_->setSpacing(0);
    column_->addSpacing(20);
    column_->addWidget(watchStatusSection(content, services_, columnBox_));
    column_->addSpacing(20);
    tabBar_ = new TitleDetailTabBar(columnBox_);
    column_->addWidget(tabBar_);
    column_->addSpacing(20);
    bodyIndex_ = column_->count();
    // Until the tab's body comes, a turn later, its place fills the window below the tab bar: the page
    // is as tall as it will be and lays its header out once.
    tabBody_ = new QWidget(columnBox_);
    tabBody_->setMinimumHeight(window() ? window()->height() : 0);
    column_->addWidget(tabBody_);
    centre->addWidget(columnBox_);
    col->addLayout(centre);
    col->addStretch(1);

    QPointer<TitleDetailController> c(controller_);
    connect(tabBar_, &TitleDetailTabBar::tabSelected, this, [c](int index) {
        if (c) c->selectDetailTab(index);
    });
    scrollController()->attach(scroll_->verticalScrollBar());

    // The header, the watch status and the tab bar come at once (they fill the window); the tab's
    // body, the lists and the comments below them each on a turn of their own, after the window
    // has painted what came before: no turn builds, lays out and paints the whole page.
    const qint64 id = content.contentId();
    const std::vector<std::function<void()>> steps{
        [this] {
            if (shownTab_ != controller_->selectedTab()) rebuildTabBody();
        },
        [this, id] {
            column_->addSpacing(30);
            column_->addWidget(titleListsSection(id, columnBox_));
        },
        [this, id] {
            column_->addSpacing(30);
            column_->addWidget(titleCommentsSection(id, services_, columnBox_));
        },
    };
    sections_->start(
        int(steps.size()), [steps](int i) { steps[size_t(i)](); }, {}, 0);
}

void TitleDetailScreen::rebuildTabBody() {
    if (!column_) return;
    // A body is built afresh on every selection and keeps nothing from an earlier visit. It is made
    // in the column, hidden until it takes the old body's place.
    QWidget* next = makeTabBody(controller_->selectedTab());
    QLayoutItem* old = column_->replaceWidget(tabBody_, next);
    delete old;
    delete tabBody_;
    tabBody_ = next;
    tabBody_->show();
    shownTab_ = controller_->selectedTab();
}

QWidget* TitleDetailScreen::makeTabBody(int index) {
    const ContentRef& content = controller_->content();
    QWidget* in = columnBox_;
    switch (index) {
    case 0:
        if (controller_->isFreeAccount()) return vipRequiredBox(in);
        return downloadLinksTab(content, in);
    case 1:
        if (controller_->isFreeAccount()) return vipRequiredBox(in);
        return watchOnlineTab(content, in);
    case 2: return new TitleFactsCard(content.contentType(), content, in);
    case 3: return new SimilarTitlesSection(content.contentId(), services_, in);
    default: return new QWidget(in);
    }
}

}  // namespace catalogue
