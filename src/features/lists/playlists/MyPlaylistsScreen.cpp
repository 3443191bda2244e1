/*
 * Shows the user's own playlists and keeps the view in step with its controller. initScreen makes
 * the controller before build, because the signal handlers set up in build take a pointer to it.
 * After that, a changed signal runs refresh, which shows either the spinner or the scroll area,
 * turns the bar to the right row and has refreshList rebuild the panels from the controller's
 * current page. The create dialog sits in an overlay and is reached through the guarded pointers
 * nameField_ and createButton_. Opening a playlist pushes its page and reloads the list on return
 * if something changed.
 */
#include "features/lists/playlists/MyPlaylistsScreen.h"

#include "core/Session.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/lists/common/LayoutReset.h"
#include "features/lists/common/ListTextField.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/playlists/MyPlaylistsController.h"
#include "features/lists/playlists/PlaylistPreviewRow.h"
#include "features/lists/playlists/PlaylistService.h"
#include "ui/components/CataloguePage.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/components/StyledButton.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ScrollController.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace lists {

namespace {
// Paints its own rounded surface and leaves the corners outside the 20 px radius unpainted. Just
// the width is fixed, so the height follows from the layout that openCreatePlaylistDialog puts on
// it.
class CreatePlaylistDialog : public QWidget {
public:
    CreatePlaylistDialog() {
        setObjectName(QStringLiteral("create-playlist-dialog"));
        setFixedWidth(360);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kSurface));
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};

const QString kPreviewEmpty = QStringLiteral("هنوز فیلمی اضافه نشده");
}  // namespace

// Keeps the dependencies and nothing more: controller_ and the widgets stay null until initScreen
// has run.
MyPlaylistsScreen::MyPlaylistsScreen(MyPlaylistsController::Dependencies deps, QWidget* parent)
    : TrackedScreenState(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("my-playlists"));
}

MyPlaylistsScreen::~MyPlaylistsScreen() {
    // The guarded pointer is null before the first dialog and again once a dialog is destroyed, so
    // this closes just a dialog that still exists when the screen goes away.
    if (nameField_) closeOverlayOf(nameField_);
}

void MyPlaylistsScreen::initScreen() {
    controller_ = new MyPlaylistsController(deps_, this);
    build();
    connect(controller_, &MyPlaylistsController::changed, this, [this] { refresh(); });
    // A login from the expired view brings the user's lists back.
    connect(&SessionRevision::instance(), &SessionRevision::changed, this, [this] {
        // With a token the lists are requested again. Without one there is nothing to load, so a
        // redraw is enough for refreshList to swap in the expired view.
        if (hasSessionToken())
            controller_->retryMyPlaylists();
        else
            refreshList();
    });
    ResponsiveScope::listen(this, [this] {
        // The side margins are worked out anew for the current layout. The 130 and 150 repeat the
        // values in build, so both places have to change together.
        const int side = int(horizontalPaddingFor(this));
        contentLayout_->setContentsMargins(side, 130, side, 150);
        refreshList();
    });
    // Draws the starting state, since the handlers above react to later changes only.
    refresh();
}

void MyPlaylistsScreen::build() {
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    // Spinner and scroll area share this layout; refresh keeps exactly one of them visible.
    outer->addWidget(loading_);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("my-playlists-content"));
    // The selector names this one object, so the transparent background does not cascade to the
    // child widgets.
    content->setStyleSheet(QStringLiteral("#my-playlists-content{background:transparent;}"));
    contentLayout_ = new QVBoxLayout(content);
    const int side = int(horizontalPaddingFor(this));
    contentLayout_->setContentsMargins(side, 130, side, 150);
    contentLayout_->setSpacing(0);

    // The bar: both rows in one place, one faded out.
    auto* bar = new QWidget(content);
    bar->setFixedHeight(40);
    auto* stack = new QStackedLayout(bar);
    // StackAll keeps both rows visible on the same spot. The default mode would hide the row that
    // is not current, and there would be nothing to fade.
    stack->setStackingMode(QStackedLayout::StackAll);
    actionRow_ = new QWidget(bar);
    auto* actions = new QHBoxLayout(actionRow_);
    actions->setContentsMargins(0, 0, 0, 0);
    const ButtonStyle red = buttonStyles::primaryPill();
    newButton_ = new StyledButton(QStringLiteral("لیست جدید"), red.withIcon(QStringLiteral("assets/icons/plus.svg")),
                                  actionRow_);
    newButton_->setObjectName(QStringLiteral("new-playlist"));
    newButton_->setFixedHeight(40);
    actions->addWidget(newButton_);
    actions->addStretch(1);
    ButtonStyle dark = buttonStyles::secondary();
    dark.radius = 10;
    searchOpenButton_ =
        new StyledButton(QString(), dark.withIcon(QStringLiteral("assets/icons/search.svg")), actionRow_);
    searchOpenButton_->setObjectName(QStringLiteral("open-search"));
    searchOpenButton_->setFixedSize(40, 40);
    actions->addWidget(searchOpenButton_);
    searchRow_ = new QWidget(bar);
    auto* search = new QHBoxLayout(searchRow_);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(10);
    searchField_ = new QLineEdit(searchRow_);
    searchField_->setObjectName(QStringLiteral("playlist-name-search"));
    searchField_->setPlaceholderText(QStringLiteral("جستجو در نام لیست‌ها..."));
    styleListTextField(searchField_, 40);
    search->addWidget(searchField_, 1);
    searchCloseButton_ =
        new StyledButton(QString(), dark.withIcon(QStringLiteral("assets/icons/close.svg")), searchRow_);
    searchCloseButton_->setObjectName(QStringLiteral("close-search"));
    searchCloseButton_->setFixedSize(40, 40);
    search->addWidget(searchCloseButton_);
    stack->addWidget(searchRow_);
    stack->addWidget(actionRow_);
    // applyCrossFade casts each row's effect without a check, so both effects must be in place
    // before its first call. Each row owns its effect.
    for (QWidget* row : {actionRow_, searchRow_}) row->setGraphicsEffect(new QGraphicsOpacityEffect(row));
    applyCrossFade(0);
    contentLayout_->addWidget(bar);
    contentLayout_->addSpacing(10);
    listArea_ = new QWidget(content);
    listLayout_ = new QVBoxLayout(listArea_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    contentLayout_->addWidget(listArea_);
    contentLayout_->addStretch(1);
    scroll_->setWidget(content);
    scroll_->setWidgetResizable(true);
    scrollController()->attach(scroll_->verticalScrollBar());

    // The handlers below copy this pointer as it is now, so controller_ must already be set when
    // build runs.
    QPointer<MyPlaylistsController> c(controller_);
    connect(newButton_, &QAbstractButton::clicked, this, [this] { openCreatePlaylistDialog(); });
    connect(searchOpenButton_, &QAbstractButton::clicked, this, [c] {
        if (c) c->openPlaylistSearch();
    });
    connect(searchField_, &QLineEdit::textChanged, this, [c](const QString& text) {
        if (c) c->setPlaylistQuery(text);
    });
    connect(searchCloseButton_, &QAbstractButton::clicked, this, [this, c] {
        // Without the blocker, clearing the field would emit textChanged and send the controller
        // an empty query just before closePlaylistSearch.
        const QSignalBlocker quiet(searchField_);
        searchField_->clear();
        if (c) c->closePlaylistSearch();
    });
}

// Splits the bar between the two rows: at 0.25 the search row has opacity 0.25 and the action row
// 0.75. Mouse handling and stacking follow shownSearch_, the row being faded to, and not the
// opacity, because a fully faded row would still take clicks meant for the other one.
void MyPlaylistsScreen::applyCrossFade(double searchShown) {
    searchShown_ = searchShown;
    static_cast<QGraphicsOpacityEffect*>(searchRow_->graphicsEffect())->setOpacity(searchShown);
    static_cast<QGraphicsOpacityEffect*>(actionRow_->graphicsEffect())->setOpacity(1 - searchShown);
    // Only the row coming in takes presses.
    searchRow_->setAttribute(Qt::WA_TransparentForMouseEvents, shownSearch_ ? false : true);
    actionRow_->setAttribute(Qt::WA_TransparentForMouseEvents, shownSearch_ ? true : false);
    (shownSearch_ ? searchRow_ : actionRow_)->raise();
}

// Starts a fade only when the target row differs from the current one, so the many refreshes that
// leave the search state alone do not restart it.
void MyPlaylistsScreen::crossFadeTo(bool searchOpen) {
    if (searchOpen == shownSearch_) return;
    shownSearch_ = searchOpen;
    // A fade stopped before its end does not emit finished, so the old target is neither applied
    // nor focused. The stopped animation deletes itself, and the guarded pointer then turns null.
    if (fade_) fade_->stop();
    auto* fade = new QVariantAnimation(this);
    fade_ = fade;
    // Starting from the present share avoids a jump when the direction turns midway: a fade
    // reversed at 0.4 runs from 0.4 back to 0.
    fade->setStartValue(searchShown_);
    fade->setEndValue(searchOpen ? 1.0 : 0.0);
    fade->setDuration(scaledMs(listTimings().searchCrossFadeMs));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyCrossFade(v.toDouble()); });
    // Sets the exact end value, and gives the search field the keyboard only once its row is fully
    // shown.
    connect(fade, &QVariantAnimation::finished, this, [this, searchOpen] {
        applyCrossFade(searchOpen ? 1.0 : 0.0);
        if (searchOpen) searchField_->setFocus();
    });
    // The opacity stays the same here; the call makes the new shownSearch_ count for clicks and
    // stacking at once, before the animation moves.
    applyCrossFade(searchShown_);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// During a load the bar and the old panels are left untouched behind the spinner; the refresh that
// follows the load brings them up to date.
void MyPlaylistsScreen::refresh() {
    const MyPlaylistsController& c = *controller_;
    loading_->setVisible(c.loading());
    scroll_->setVisible(!c.loading());
    if (c.loading()) return;
    crossFadeTo(c.searchOpen());
    refreshList();
}

// Rebuilds the list area from nothing. The session and layout handlers call it directly, past the
// check in refresh, so it tests for a missing controller and a running load itself. The cases are
// tried in order: signed out, failed load, empty page, panels. A load that failed because the
// login expired therefore shows the expired view and not the failure message.
void MyPlaylistsScreen::refreshList() {
    if (!controller_ || controller_->loading()) return;
    const MyPlaylistsController& c = *controller_;
    // A click on a retry, paging or panel button can lead back here while that button is still
    // handling it, so the old widgets must not be destroyed on the spot.
    clearLayoutLater(listLayout_);
    const QList<UserPlaylist> items = c.myPlaylistsPageItems();
    // The page is reached only with a session: without one the login expired,
    // whether its own request said so or another one did.
    const bool signedOut = !hasSessionToken();
    // The parent is the bar itself, so both rows disappear together when the session is gone.
    actionRow_->parentWidget()->setVisible(!signedOut);
    if (signedOut) {
        listLayout_->addSpacing(30);
        listLayout_->addWidget(new SessionExpiredView(listArea_));
    } else if (c.error()) {
        QPointer<MyPlaylistsController> ctl(controller_);
        listLayout_->addWidget(new LoadFailedView(
            [ctl] {
                if (ctl) ctl->retryMyPlaylists();
            },
            QStringLiteral(
                "لیست‌های پخش بارگذاری نشد؛ ارتباط با سرور برقرار نشد")));
    } else if (items.isEmpty()) {
        listLayout_->addSpacing(50);
        listLayout_->addWidget(
            centredMessage(QStringLiteral("هیچ لیست پخشی یافت نشد."), 15, theme::color(theme::kOnSurface), 40));
        listLayout_->addSpacing(50);
    } else {
        // The titled panels' captions rise above their boxes: the first one needs room.
        listLayout_->addSpacing(20);
        bool first = true;
        for (const UserPlaylist& playlist : items) {
            // The gap goes between panels only: three playlists get two gaps.
            if (!first) listLayout_->addSpacing(55);
            first = false;
            auto* body = new QWidget;
            auto* col = new QVBoxLayout(body);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            auto* preview = new PlaylistPreviewRow(
                playlist.items, [](const MediaCard& card) { catalogue::openTitleDetailFromCard(card); }, 5,
                kPreviewEmpty, listArea_);
            preview->setParent(body);
            col->addWidget(preview);
            col->addSpacing(15);
            ButtonStyle faint;
            faint.fill = theme::color(theme::kOnSurface, 15);
            faint.foreground = theme::color(theme::kAccent);
            faint.radius = 10;
            faint.fontPx = 14;
            auto* open = new StyledButton(QStringLiteral("مشاهده همه و ویرایش"), faint, body);
            open->setObjectName(QStringLiteral("open-playlist-detail"));
            open->setFixedHeight(44);
            QPointer<MyPlaylistsScreen> self(this);
            // The playlist is copied into the handler because items ends with this call, while the
            // button lives on until the next rebuild. With body as context, the connection ends
            // together with its panel.
            connect(open, &QAbstractButton::clicked, body, [self, playlist] {
                if (self) self->openPlaylistDetail(playlist);
            });
            col->addWidget(open);
            auto* panel = new TitledPanel(playlist.name, QStringLiteral("assets/icons/bookmark.svg"), body,
                                          QMargins(16, 30, 16, 16), {}, listArea_);
            panel->setObjectName(QStringLiteral("my-playlist-panel"));
            listLayout_->addWidget(panel);
        }
    }
    listLayout_->addSpacing(40);
    if (!items.isEmpty()) {
        QPointer<MyPlaylistsController> ctl(controller_);
        // The bar receives page and count as plain numbers, so it shows a new page only after the
        // list has been rebuilt.
        listLayout_->addWidget(new PaginationBarLite(c.page(), c.myPlaylistsPageCount(),
                                                     [ctl](int n) {
                                                         if (ctl) ctl->goToMyPlaylistsPage(n);
                                                     }),
                               0, Qt::AlignHCenter);
    }
}

void MyPlaylistsScreen::openCreatePlaylistDialog() {
    // Starts from an empty name, so text from an earlier dialog cannot be submitted.
    nameText_.clear();
    auto* dialog = new CreatePlaylistDialog;
    auto* col = new QVBoxLayout(dialog);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(16);
    auto* title = plainLabel(QStringLiteral("ساخت لیست پخش جدید"), 17, 700, theme::color(theme::kOnSurface), dialog);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    nameField_ = new QLineEdit(dialog);
    nameField_->setObjectName(QStringLiteral("new-playlist-name"));
    nameField_->setPlaceholderText(QStringLiteral("نام لیست (مثلا: فیلم‌های مارول)"));
    styleListTextField(nameField_, 46);
    col->addWidget(nameField_);
    createButton_ = new StyledButton(QStringLiteral("ساخت لیست"), buttonStyles::primaryPill(), dialog);
    createButton_->setObjectName(QStringLiteral("create-playlist"));
    createButton_->setFixedHeight(45);
    col->addWidget(createButton_);
    QPointer<MyPlaylistsScreen> self(this);
    // Keeps a copy of the text for submitCreateDialog, which falls back on it when the field no
    // longer exists. The dialog as context ends these connections with it, and self covers the
    // screen going first.
    connect(nameField_, &QLineEdit::textChanged, dialog, [self](const QString& t) {
        if (self) self->nameText_ = t;
    });
    connect(nameField_, &QLineEdit::returnPressed, dialog, [self] {
        if (self) self->submitCreateDialog();
    });
    connect(createButton_, &QAbstractButton::clicked, dialog, [self] {
        if (self) self->submitCreateDialog();
    });
    showDialogOver(this, dialog);
    // Focus is requested on the next turn of the event loop, after the dialog has been put up. The
    // field is also the timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, nameField_, [f = nameField_] {
        if (f) f->setFocus();
    });
}

// Reached from both the Enter key and the button. creating_ lets one request run at a time, which
// matters for Enter, since the field stays usable while the button is busy.
void MyPlaylistsScreen::submitCreateDialog() {
    if (creating_) return;
    creating_ = true;
    if (createButton_) createButton_->setBusy(true);
    QPointer<MyPlaylistsScreen> self(this);
    controller_->createPlaylist(nameField_ ? nameField_->text() : nameText_).then(this, [self](bool created) {
        if (!self) return;
        // After a refusal the dialog stays open with its name, ready for another try. If the user
        // closed it during the request, the field is null and there is nothing to close.
        if (created && self->nameField_) {
            // Clearing also empties nameText_ through textChanged.
            self->nameField_->clear();
            closeOverlayOf(self->nameField_);
        }
        self->creating_ = false;
        if (self->createButton_) self->createButton_->setBusy(false);
    });
}

// Hands the playlist to its page as text: the id as digits, the titles as JSON. The future
// finishes when the page has returned its result and a reload, if needed, has been started; it
// does not wait for that reload.
QFuture<void> MyPlaylistsScreen::openPlaylistDetail(const UserPlaylist& playlist) {
    PageArgs args;
    args.id = QString::number(playlist.id);
    args.text = playlist.name;
    args.data = playlistCardsToJson(playlist.items);
    QWidget* page = createPage(routes::playlistDetail, args);
    if (!page) return QtFuture::makeReadyFuture();
    QPointer<MyPlaylistsScreen> self(this);
    // A playlist changed while the page was open (titles added on the add page,
    // then the shell's back button) is reloaded as well.
    PlaylistService* service = deps_.service;
    // Must be read before the page is pushed, or changes made there would already be counted. With
    // 4 here and 5 on return, the list reloads even when the page gives back no result.
    const int before = service->changes();
    return appNavigation()
        .pushPage(page, NavigationService::PushOptions{false, listTimings().openPageMs})
        .then(this, [self, service, before](const QVariant& result) {
            const QString r = result.toString();
            // The service is held by a plain pointer for as long as the page is open, so it has to
            // outlive this screen.
            const bool changed = service->changes() != before;
            if (self && (changed || r == QLatin1String("refresh") || r == QLatin1String("delete_playlist")))
                self->controller_->loadMyPlaylists();
        });
}

}  // namespace lists
