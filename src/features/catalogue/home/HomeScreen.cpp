#include "features/catalogue/home/HomeScreen.h"

#include "features/catalogue/common/PushCataloguePage.h"
#include "features/catalogue/home/HeroSlider.h"
#include "features/catalogue/home/HomeController.h"
#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "features/catalogue/home/HomeTitleRow.h"
#include "features/catalogue/home/TopTenRow.h"
#include "features/catalogue/news/NewsScreens.h"
#include "ui/components/HomeSectionHeader.h"
#include "ui/foundation/PixelRatioTracker.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/PageRegistry.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

namespace catalogue {

namespace {
// The listing of one media type, as the home page's see-all buttons open it.
void openTypeListing(const QString& type, const QString& title, const QString& emptyText) {
    PageArgs args;
    args.text = type;
    args.data = {{"title", title.toStdString()}, {"empty_text", emptyText.toStdString()}};
    pushCataloguePage(createPage(routes::filteredListing, args));
}

// A box as high as the viewport (at least `minimum`), for the loading and error states.
int windowHigh(const QScrollArea* scroll, int minimum = 400) {
    return std::max(minimum, scroll->viewport()->height() - 120);
}
}  // namespace

HomeScreen::HomeScreen(HomeService* service, QWidget* parent)
    : CataloguePage(parent), service_(service), sections_(new SlicedBuild(this, 1)) {
    sections_->setPaintBetweenSlices(true);
    setObjectName(QStringLiteral("home-screen"));
}

HomeScreen::~HomeScreen() {
    delete controller_;
    controller_ = nullptr;
}

PageDescriptor HomeScreen::pageDescriptor() const { return pages::home(); }

void HomeScreen::initScreen() {
    controller_ = new HomeController(service_);
    connect(controller_, &HomeController::changed, this, &HomeScreen::render);
    render();
}

void HomeScreen::rerender() {
    // Built again for another device type where the user may have scrolled down: the page is
    // whole at once, so that it keeps its scroll offset.
    wholeAtOnce_ = true;
    render();
    wholeAtOnce_ = false;
}

bool HomeScreen::feedBuilt() const {
    return controller_ && !controller_->loading() && !controller_->error() && !sections_->running();
}

void HomeScreen::render() {
    // What the page before this one had left to build belongs to it.
    sections_->stop();
    scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    slider_ = nullptr;
    continueWatching_ = nullptr;
    topTen_ = nullptr;
    movies_ = series_ = anime_ = nullptr;
    news_ = nullptr;
    error_ = nullptr;
    if (controller_->loading()) {
        showLoadingPage();
        return;
    }
    showContent(controller_->error() ? buildError() : buildFeed());
}

QWidget* HomeScreen::buildError() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("home-error"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 120);
    auto* box = new QWidget(page);
    box->setMinimumHeight(windowHigh(scrollArea()));
    auto* l = new QVBoxLayout(box);
    l->addStretch(1);
    auto* icon = new QLabel(box);
    icon->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/wifi_off.svg"), QSize(40, 40),
                                    theme::color(theme::kOnSurface, 138), devicePixelRatioF()));
    l->addWidget(icon, 0, Qt::AlignHCenter);
    l->addSpacing(10);
    auto* text = new QLabel(QStringLiteral("خطا در دریافت اطلاعات"), box);
    text->setTextFormat(Qt::PlainText);
    text->setFont(uiFont(14));
    text->setStyleSheet(theme::styleSheet(u"color: @onSurface/138;"));
    l->addWidget(text, 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(QStringLiteral("تلاش مجدد"), box);
    retry->setObjectName(QStringLiteral("homeRetry"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFont(uiFont(14, 500));
    retry->setStyleSheet(theme::styleSheet(u"QPushButton { color: @accent; border: none; padding: 8px 12px; }"));
    QPointer<HomeController> controller(controller_);
    connect(retry, &QPushButton::clicked, this, [controller] {
        if (controller) controller->loadHomeFeed(true);
    });
    l->addWidget(retry, 0, Qt::AlignHCenter);
    l->addStretch(1);
    outer->addWidget(box);
    error_ = box;
    return page;
}

QWidget* HomeScreen::buildFeed() {
    const HomeFeed& feed = controller_->feed();
    // Built under the screen so that the rails size their cards for the window's device type.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("home-feed"));
    page->setLayoutDirection(layoutDirection());
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 120);
    column->setSpacing(0);

    auto section = [column](QWidget* header, QWidget* rail, int after) {
        column->addWidget(header);
        column->addSpacing(15);
        column->addWidget(rail);
        column->addSpacing(after);
    };
    // The banner comes at once, each section below it on a turn of its own, in
    // the page's order: no turn builds and lays out the whole page.
    std::vector<std::function<void()>> steps;
    steps.emplace_back([this, column, page, slides = feed.slides] {
        slider_ = new HeroSlider(slides);
        auto* tracker = new PixelRatioTracker(slider_, page);
        tracker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // the banner never shrinks to the viewport
        column->addWidget(tracker);
        column->addSpacing(30);
    });
    // Subsystem 6's rail; it loads the history itself and takes no space while it is empty.
    steps.emplace_back([this, column] {
        continueWatching_ = createPage(routes::continueWatching);
        if (continueWatching_) column->addWidget(continueWatching_);
    });
    if (!feed.topWeekly.isEmpty()) {
        steps.emplace_back([this, section, page, cards = feed.topWeekly] {
            topTen_ = new TopTenRow(cards, page);
            section(new HomeSectionHeader(QStringLiteral("عناوین برتر"), {}, QStringLiteral("assets/icons/fire.svg"),
                                          {}, page),
                    topTen_, 40);
        });
    }
    // The newest titles of one media type under their header, whose see-all button opens their listing.
    auto typeRail = [this, section, page](HomeTitleRow** slot, QList<MediaCard> cards, QString title, QString icon,
                                          QString type, QString listingTitle, QString emptyText) {
        return [=, this] {
            *slot = new HomeTitleRow(cards, page);
            section(new HomeSectionHeader(
                        title, {}, icon, [=] { openTypeListing(type, listingTitle, emptyText); }, page),
                    *slot, 40);
        };
    };
    steps.emplace_back(typeRail(&movies_, feed.movies, QStringLiteral("جدیدترین فیلم ها"),
                                QStringLiteral("assets/icons/film 01.svg"), QStringLiteral("movie"),
                                QStringLiteral("فیلم ها"), QStringLiteral("هیچ عنوانی با این فیلترها یافت نشد")));
    steps.emplace_back(typeRail(&series_, feed.series, QStringLiteral("جدیدترین سریال ها"),
                                QStringLiteral("assets/icons/camera video.svg"), QStringLiteral("series"),
                                QStringLiteral("سریال ها"), QStringLiteral("هیچ سریالی یافت نشد")));
    steps.emplace_back(typeRail(&anime_, feed.anime, QStringLiteral("جدیدترین انیمه ها"),
                                QStringLiteral("assets/icons/clapperboard.svg"), QStringLiteral("anime"),
                                QStringLiteral("انیمه ها"), QStringLiteral("هیچ انیمه\u200Cای یافت نشد")));
    steps.emplace_back([this, section, page, items = feed.news] {
        news_ = new HomeNewsRow(
            items, [](const NewsItem& item) { openNewsDetail(item); }, page);
        section(new HomeSectionHeader(
                    QStringLiteral("جدیدترین اخبار و بلاگ"), {}, QStringLiteral("assets/icons/notepad.svg"),
                    [] { pushCataloguePage(createPage(routes::news)); }, page),
                news_, 100);
    });
    const int count = int(steps.size());
    // The finished page is taller than the window: its scroll bar takes its width from the first
    // frame on, so that the banner is never laid out for a width it loses a turn later.
    QScrollArea* scroll = scrollArea();
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sections_->start(
        count, [steps = std::move(steps)](int i) { steps[size_t(i)](); },
        [scroll] { scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); }, wholeAtOnce_ ? count : 1);
    return page;
}

}  // namespace catalogue
