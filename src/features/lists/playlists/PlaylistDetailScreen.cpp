/*
 * Shows one playlist as a toolbar above a framed poster grid, and asks for confirmation before the
 * playlist is deleted. The controller holds the state; its changed() signal and the responsive
 * scope both lead to refresh(), which builds a new widget tree from that state and hands it to
 * showContent(). Edit and remove taps go straight to the controller, while a delete passes through
 * the dialog first. initScreen() has to run before refresh() can draw, because it creates the
 * controller. The page leaves through popWith(), whose result string tells the opener why.
 */
#include "features/lists/playlists/PlaylistDetailScreen.h"

#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/playlists/PlaylistDetailController.h"
#include "features/lists/playlists/PlaylistPosterGrid.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/StyledButton.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/PageRoute.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace lists {

namespace {
// The delete confirmation: a dark panel, a red warning icon, the playlist's
// name, the question and two equal buttons.
class DeletePlaylistDialog : public QWidget {
public:
    DeletePlaylistDialog(const QString& name, std::function<void()> onYes) {
        setObjectName(QStringLiteral("delete-playlist-dialog"));
        setFixedWidth(340);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 24, 24, 20);
        col->setSpacing(12);
        col->addWidget(
            new TintedIcon(QStringLiteral("assets/icons/warning.svg"), 44, theme::color(theme::kAccent), this), 0,
            Qt::AlignHCenter);
        auto* title = plainLabel(QStringLiteral("حذف ") + name, 17, 700, theme::color(theme::kOnSurface), this);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        col->addWidget(title);
        auto* question =
            plainLabel(QStringLiteral("آیا مطمئن هستید؟"), 14, 400, theme::color(theme::kOnSurfaceMuted), this);
        question->setAlignment(Qt::AlignCenter);
        col->addWidget(question);
        col->addSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        ButtonStyle dark = buttonStyles::secondary();
        dark.fill = theme::color(theme::kSurfaceHighest);
        auto* no = new StyledButton(QStringLiteral("خیر"), dark, this);
        no->setObjectName(QStringLiteral("delete-no"));
        auto* yes = new StyledButton(QStringLiteral("بله، حذف شود"), buttonStyles::primaryPill(), this);
        yes->setObjectName(QStringLiteral("delete-yes"));
        no->setFixedHeight(42);
        yes->setFixedHeight(42);
        // Equal stretch factors share the row: 340 less 48 of margins and 12 of spacing leaves
        // 280, so 140 for each button as long as neither caption needs more.
        row->addWidget(no, 1);
        row->addWidget(yes, 1);
        col->addLayout(row);
        connect(no, &QAbstractButton::clicked, this, [this] { closeOverlayOf(this); });
        // onYes is copied into the closure, so the caller's function object need not outlive the
        // constructor. The overlay is told to close before onYes runs; with an empty onYes this
        // button does the same as the other one.
        connect(yes, &QAbstractButton::clicked, this, [this, onYes] {
            closeOverlayOf(this);
            if (onYes) onYes();
        });
    }

protected:
    // The panel is drawn by hand to get its rounded corners; the area outside the 20 pixel radius
    // is left unpainted, so whatever lies behind the dialog stays visible there.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kSurface));
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};
}  // namespace

// Stores its arguments and builds nothing yet: until initScreen() runs, controller(), grid() and
// the button getters return null.
PlaylistDetailScreen::PlaylistDetailScreen(qint64 playlistId, QString playlistName, QList<MediaCard> items,
                                           PlaylistDetailController::Dependencies deps, QWidget* parent)
    : CataloguePage(parent), playlistId_(playlistId), playlistName_(std::move(playlistName)),
      initialItems_(std::move(items)), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("playlist-detail"));
}

PageDescriptor PlaylistDetailScreen::pageDescriptor() const {
    return pages::playlistDetail(playlistId_, playlistName_);
}

void PlaylistDetailScreen::initScreen() {
    QPointer<PlaylistDetailScreen> self(this);
    controller_ = new PlaylistDetailController(
        playlistId_, initialItems_,
        [self] {
            if (self) self->popWith(kDeletedResult);
        },
        deps_, this);
    connect(controller_, &PlaylistDetailController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The first drawing is made by hand, since a signal emitted inside the controller's
    // constructor comes before the connection above and would go unheard.
    refresh();
}

void PlaylistDetailScreen::onRoutePushed() {
    CataloguePage::onRoutePushed();
    // A back request that asks first (Escape, the mouse's back button) leaves with "refresh".
    if (PageRoute* route = subscribedRoute()) {
        QPointer<PlaylistDetailScreen> self(this);
        // The handler answers true in every case, also when popWith() decided not to pop or the
        // screen no longer exists.
        route->setBackHandler([self] {
            if (self) self->popWith(kRefreshResult);
            return true;
        });
    }
}

// Pops this page with a result, provided it is the top route. A delete may finish while another
// page covers this one; without the check, that other page would be popped and would receive this
// page's result. When the check fails the result is dropped, not kept for later.
void PlaylistDetailScreen::popWith(const QString& result) {
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !navigator->topRoute() || navigator->topRoute()->page() != this) return;
    navigator->pop(result);
}

// The dialog's callback holds the controller weakly, so confirming after the controller is
// destroyed does nothing. Nothing is popped here: leaving the page is left to the callback given
// to the controller in initScreen().
void PlaylistDetailScreen::confirmDelete() {
    QPointer<PlaylistDetailController> c(controller_);
    showDialogOver(this, new DeletePlaylistDialog(playlistName_, [c] {
                       if (c) c->deletePlaylist();
                   }));
}

// Rebuilds the whole page and overwrites add_, delete_, edit_ and grid_, so pointers taken from
// the getters must be fetched again after each call. The click handlers use the new page as their
// context, which ends their connections together with that page.
void PlaylistDetailScreen::refresh() {
    if (!controller_) return;
    PlaylistDetailController* c = controller_;
    QPointer<PlaylistDetailController> ctl(c);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    // The padding is asked of the screen, because the new page has no parent yet and so no place
    // in the window to measure from. The cast drops any fraction.
    const int side = int(centeringPaddingFor(this));
    col->setContentsMargins(side, 130, side, 150);
    col->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    add_ = new StyledButton(QStringLiteral("افزودن فیلم"),
                            buttonStyles::primaryPill().withIcon(QStringLiteral("assets/icons/plus.svg")), page);
    add_->setObjectName(QStringLiteral("add-title"));
    add_->setFixedHeight(42);
    const qint64 id = playlistId_;
    connect(add_, &QAbstractButton::clicked, page, [self = QPointer<PlaylistDetailScreen>(this), id] {
        PageArgs args;
        args.id = QString::number(id);
        QWidget* addPage = createPage(routes::playlistSearch, args);
        if (!addPage || !self) return;
        // Back from the add page, the titles it added are shown here too.
        const int before = self->controller_->serviceChanges();
        // The count is read before the push and compared on return: 4 before and 6 after reloads
        // the items, while 4 and 4 leaves the shown list alone and saves a request.
        appNavigation().pushPage(addPage).then(self, [self, before](const QVariant&) {
            if (self && self->controller_->serviceChanges() != before) self->controller_->reloadItems();
        });
    });
    toolbar->addWidget(add_);
    toolbar->addStretch(1);
    const ButtonStyle dark = buttonStyles::secondary();
    delete_ = new StyledButton(QString(), dark.withIcon(QStringLiteral("assets/icons/delete-outline.svg")), page);
    delete_->setObjectName(QStringLiteral("delete-playlist"));
    delete_->setFixedSize(42, 42);
    QPointer<PlaylistDetailScreen> self(this);
    connect(delete_, &QAbstractButton::clicked, page, [self] {
        if (self) self->confirmDelete();
    });
    toolbar->addWidget(delete_);
    ButtonStyle editLook = dark;
    // The look and the caption are read from editing() once per rebuild. Toggling the mode
    // therefore becomes visible through the next refresh(), not through the button itself.
    if (c->editing()) {
        editLook.fill = theme::color(theme::kOnSurface);
        editLook.foreground = theme::color(theme::kBackground);
    }
    edit_ = new StyledButton(c->editing() ? QStringLiteral("لغو") : QStringLiteral("ویرایش"),
                             editLook.withIcon(QStringLiteral("assets/icons/edit.svg")), page);
    edit_->setObjectName(QStringLiteral("edit-playlist"));
    edit_->setFixedHeight(42);
    connect(edit_, &QAbstractButton::clicked, page, [ctl] {
        if (ctl) ctl->toggleEditMode();
    });
    toolbar->addWidget(edit_);
    col->addLayout(toolbar);
    col->addSpacing(55);

    // The grid gets a copy of the items as they are now.
    const QList<MediaCard> snapshot = c->items();
    QWidget* body;
    // Cleared first, so that grid() returns null for an empty playlist instead of a grid from an
    // earlier rebuild.
    grid_ = nullptr;
    if (snapshot.isEmpty()) {
        body = centredMessage(QStringLiteral("این لیست پخش خالی است.\nاز دکمه بالا برای افزودن فیلم استفاده کنید."), 14,
                              theme::color(theme::kOnSurface, 140), 160);
    } else {
        // Stays empty outside edit mode. The grid takes the presence of this callback as its
        // switch to the removable form, so no separate flag is passed.
        PlaylistPosterGrid::CardAction onRemove;
        if (c->editing())
            onRemove = [ctl](const MediaCard& card) {
                if (ctl) ctl->removeFromPlaylist(card.id);
            };
        // The screen is passed as parent because the grid works out its column count from its
        // parent while it is being constructed, and page is not attached to the screen at that
        // time.
        grid_ = new PlaylistPosterGrid(
            snapshot,
            [](const MediaCard& card) {
                if (QWidget* page = createPage(routes::titleDetail, titleDetailArgs(card)))
                    appNavigation().pushPage(
                        page, NavigationService::PushOptions{false, listTimings().openTitleFromDetailMs});
            },
            onRemove, this);
        body = grid_;
    }
    col->addWidget(new TitledPanel(playlistName_, QString(), body, QMargins(16, 30, 16, 20), {}, page));
    col->addStretch(1);
    // The finished tree is attached here, as the last step; until now page had no parent and was
    // not shown, so a half-built page cannot appear.
    showContent(page);
}

}  // namespace lists
