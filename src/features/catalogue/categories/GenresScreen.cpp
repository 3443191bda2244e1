/*
 * Shows the categories page as a fixed tab row above a body that is thrown away and built again
 * whenever the controller emits changed(). Taps go to the controller, which changes its state and
 * signals; render() then reads that state back, so the widgets hold no copy of their own.
 * initScreen() has to run before render(), because it creates the controller, the column and the
 * tabs that render() uses. Opening a genre leaves this page and pushes a listing page through the
 * navigation service.
 */
#include "features/catalogue/categories/GenresScreen.h"

#include "features/catalogue/categories/GenreGrid.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/categories/MediaTypeTabs.h"
#include "features/catalogue/categories/PopularItemsSection.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ScrollController.h"

#include <nlohmann/json.hpp>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace catalogue {

void openGenreListing(const GenresController& controller, const QString& genre) {
    PageArgs args;
    args.text = controller.listingTitleFor(genre);
    // The braces build a JSON object from key and value pairs. With tab 0 chosen the type is
    // "movie", while the title carries the Persian label instead of the key.
    args.data = {{"title", args.text.toStdString()},
                 {"type", controller.selectedTypeKey().toStdString()},
                 {"genre", genre.toStdString()}};
    QWidget* page = createPage(routes::genreListing, args);
    if (!page) return;
    NavigationService::PushOptions options;
    options.durationMs = 150;
    appNavigation().pushPage(page, options);
}

GenresScreen::GenresScreen(CategoryDataRepository* repository, QWidget* parent)
    : TrackedScreenState(parent), repository_(repository) {
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);
}

GenresScreen::~GenresScreen() {
    // The controller was created without a parent, so it is deleted here. The callbacks held by
    // the tabs and the body use QPointer, which turns null at this point while those child widgets
    // still exist.
    delete controller_;
    controller_ = nullptr;
}

PageDescriptor GenresScreen::pageDescriptor() const { return rootTabDescriptors().value(3); }

void GenresScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    controller_ = new GenresController(repository_);
    auto* page = new QWidget;
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(0, 130, 0, 120);
    column_->setSpacing(0);
    QPointer<GenresController> controller(controller_);
    tabs_ = new MediaTypeTabs(
        controller_->typeLabels(), controller_->selectedType(),
        [controller](int i) {
            if (controller) controller->selectMediaTypeTab(i);
        },
        page);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(20, 0, 20, 0);
    tabRow->addWidget(tabs_);
    column_->addLayout(tabRow);
    column_->addSpacing(30);
    scroll_->setWidget(page);
    // The controller began loading in its constructor, before this connection existed, so that
    // first signal was missed. The direct render() call below shows the state it left.
    connect(controller_, &GenresController::changed, this, &GenresScreen::render);
    render();
}

void GenresScreen::render() {
    tabs_->setSelected(controller_->selectedType());
    if (body_) {
        column_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();  // a tap inside it may still be running
    }
    // The old grid belongs to the body just discarded; buildBody() sets the pointer again when
    // there are genres to show.
    grid_ = nullptr;
    body_ = buildBody();
    // The tab row is item 0 and the gap below it item 1, so the body goes in at 2. On the first
    // pass that makes 3 items, and the spacing and stretch are added, giving 5. Later passes drop
    // to 4, return to 5 and skip that step.
    column_->insertWidget(column_->count() > 2 ? 2 : column_->count(), body_);
    if (column_->count() < 4) {
        column_->addSpacing(100);
        // Space beyond the content goes below it; the sections keep their own heights.
        column_->addStretch(1);
    }
}

namespace {
QLabel* greyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(uiFont(14));
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface/138;"));
    return label;
}
}  // namespace

QWidget* GenresScreen::buildBody() {
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QPointer<GenresController> controller(controller_);
    // The order of these tests matters: lists from an earlier load may still be held during a new
    // load or after a failed one, so loading and error are checked before them.
    if (controller_->loading()) {
        l->addWidget(new LoadingView(130, body));
    } else if (controller_->error()) {
        l->addSpacing(100);
        auto* icon = new QLabel(body);
        icon->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/wifi_off.svg"), QSize(40, 40),
                                        theme::color(theme::kOnSurface, 138), devicePixelRatioF()));
        l->addWidget(icon, 0, Qt::AlignHCenter);
        l->addSpacing(10);
        l->addWidget(greyText(QStringLiteral("خطا در دریافت اطلاعات"), body), 0, Qt::AlignHCenter);
        auto* retry = new QPushButton(QStringLiteral("تلاش مجدد"), body);
        retry->setObjectName(QStringLiteral("genresRetry"));
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        retry->setFont(uiFont(14, 500));
        retry->setStyleSheet(theme::styleSheet(u"QPushButton { color: @accent; border: none; padding: 8px 12px; }"));
        connect(retry, &QPushButton::clicked, this, [controller] {
            if (controller) controller->loadCategories(controller->selectedTypeKey());
        });
        l->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (controller_->genres().isEmpty()) {
        l->addSpacing(100);
        l->addWidget(greyText(QStringLiteral("ژانری در دیتابیس یافت نشد."), body), 0, Qt::AlignHCenter);
    } else {
        if (!controller_->popularItems().isEmpty()) {
            // A tap here opens the listing under the item's title and leaves the highlighted genre
            // as it was.
            l->addWidget(new PopularItemsSection(
                controller_->popularItems(),
                [controller](const PopularItem& item) {
                    if (controller) openGenreListing(*controller, item.title);
                },
                body));
            l->addSpacing(20);
        }
        grid_ = new GenreGrid(
            controller_->genres(), controller_->selectedGenre(),
            [controller](int i) {
                if (!controller) return;
                const QString genre = controller->genres().value(i);
                // This emits changed(), so render() replaces the body, with the grid being tapped,
                // before the listing opens. The code after it uses the captured controller and the
                // local genre, not the grid.
                controller->selectGenre(i);
                openGenreListing(*controller, genre);
            },
            body);
        l->addWidget(grid_);
    }
    return body;
}

}  // namespace catalogue
