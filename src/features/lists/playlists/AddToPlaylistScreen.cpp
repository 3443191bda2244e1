/*
 * Builds the add page once in initScreen() and afterwards replaces only the results area beneath
 * the search field. Return or the search button hands the field's text to the controller, whose
 * changed() signal leads back to refreshResults(), which redraws from the controller's flags and
 * cards. A plus button on a card sends that card's id to the controller, and the outcome comes
 * back as a snack message rather than a redraw.
 */
#include "features/lists/playlists/AddToPlaylistScreen.h"

#include "features/lists/common/LayoutReset.h"
#include "features/lists/common/ListTextField.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/common/PosterCellGrid.h"
#include "features/lists/playlists/AddToPlaylistController.h"
#include "features/lists/playlists/PlaylistPosterGrid.h"
#include "ui/components/CataloguePage.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/ScrollController.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lists {

AddToPlaylistScreen::AddToPlaylistScreen(qint64 playlistId, AddToPlaylistController::Dependencies deps, QWidget* parent)
    : TextFieldScreenState(parent), playlistId_(playlistId), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("playlist-search"));
}

PageDescriptor AddToPlaylistScreen::pageDescriptor() const { return pages::playlistSearch(playlistId_); }

// Empty until initScreen() has made the results area. The object name given in refreshResults()
// picks the plus buttons out from other styled buttons in that area, so the two strings must stay
// equal.
QList<StyledButton*> AddToPlaylistScreen::addButtons() const {
    QList<StyledButton*> out;
    if (!results_) return out;
    for (StyledButton* b : results_->findChildren<StyledButton*>())
        if (b->objectName() == QLatin1String("add-to-playlist")) out.append(b);
    return out;
}

void AddToPlaylistScreen::initScreen() {
    fillWithPageBackground(this);
    // The controller keeps the message callback, so the callback holds a guarded pointer and does
    // nothing once the screen is gone.
    QPointer<AddToPlaylistScreen> self(this);
    controller_ = new AddToPlaylistController(
        playlistId_,
        [self](const QString& text) {
            if (!self) return;
            SnackOptions o;
            o.durationMs = listTimings().addedSnackMs;
            showSnack(self, text, o);
        },
        deps_, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("playlist-search-content"));
    // The id selector limits the rule to this one widget; a bare background rule would also reach
    // its children, the text field among them.
    content_->setStyleSheet(QStringLiteral("#playlist-search-content{background:transparent;}"));
    auto* col = new QVBoxLayout(content_);
    const int side = int(centeringPaddingFor(this));
    // The 130 above and 150 below are repeated in the resize listener further down and must be
    // changed in both places.
    col->setContentsMargins(side, 130, side, 150);
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLineEdit* field = textField();
    field->setParent(content_);
    field->setObjectName(QStringLiteral("playlist-search-field"));
    field->setPlaceholderText(QStringLiteral("نام فیلم، سریال یا انیمه..."));
    styleListTextField(field, 48);
    row->addWidget(field, 1);
    const ButtonStyle red = buttonStyles::primaryPill();
    searchButton_ = new StyledButton(QString(), red.withIcon(QStringLiteral("assets/icons/search.svg")), content_);
    searchButton_->setObjectName(QStringLiteral("playlist-search-button"));
    searchButton_->setFixedSize(48, 48);
    row->addWidget(searchButton_);
    col->addLayout(row);
    col->addSpacing(30);
    results_ = new QWidget(content_);
    resultsLayout_ = new QVBoxLayout(results_);
    resultsLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(results_);
    col->addStretch(1);
    scroll_->setWidget(content_);
    scroll_->setWidgetResizable(true);
    scrollController()->attach(scroll_->verticalScrollBar());

    QPointer<AddToPlaylistController> c(controller_);
    // The text is read when the search fires, not when the lambda is made, so one lambda serves
    // both the Return key and the button.
    auto search = [c, field] {
        if (c) c->searchTitlesForPlaylist(field->text());
    };
    connect(field, &QLineEdit::returnPressed, this, search);
    connect(searchButton_, &QAbstractButton::clicked, this, search);
    connect(controller_, &AddToPlaylistController::changed, this, [this] { refreshResults(); });
    // The side margin and the grid's column count both follow from the width, so a change of
    // layout needs new margins as well as a rebuilt grid.
    ResponsiveScope::listen(this, [this] {
        const int s = int(centeringPaddingFor(this));
        content_->layout()->setContentsMargins(s, 130, s, 150);
        refreshResults();
    });
    // Before the first search no branch of refreshResults() applies, so this leaves the area
    // blank.
    refreshResults();
    // Focus waits for the next pass of the event loop, after the current setup has returned. With
    // the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

// The order of the branches matters. A running or failed search leaves the earlier cards in the
// controller, so both states are tested before the results; otherwise old cards would hide the
// spinner or the error message.
void AddToPlaylistScreen::refreshResults() {
    clearLayoutLater(resultsLayout_);
    const AddToPlaylistController& c = *controller_;
    const QColor faint(theme::color(theme::kOnSurface, 140));
    if (c.searching()) {
        resultsLayout_->addWidget(new LoadingView(205, results_));
    } else if (c.searchError()) {
        resultsLayout_->addSpacing(50);
        resultsLayout_->addWidget(centredMessage(QStringLiteral("خطا در جستجو"), 14, faint, 40));
    } else if (!c.results().isEmpty()) {
        QList<QWidget*> cells;
        QPointer<AddToPlaylistController> ctl(controller_);
        for (const MediaCard& card : c.results()) {
            // The empty second argument gives the poster no action of its own, which leaves the
            // plus button as the card's one control.
            QWidget* cell = playlistPosterCell(card, {});
            ButtonStyle plus = buttonStyles::roundIcon();
            plus.iconSize = 18;
            auto* add = new StyledButton(QString(), plus.withIcon(QStringLiteral("assets/icons/plus.svg")), cell);
            add->setObjectName(QStringLiteral("add-to-playlist"));
            add->setFixedSize(34, 34);
            // The button is a child of the cell but in no layout, so it is placed by hand, 10
            // pixels in from the cell's top left corner, over the poster.
            add->move(10, 10);
            // The id is copied because the card belongs to the controller's list, which the next
            // answer replaces while this button may still exist.
            const qint64 id = card.id;
            connect(add, &QAbstractButton::clicked, results_, [ctl, id] {
                if (ctl) ctl->addToPlaylist(id);
            });
            cells.append(cell);
        }
        resultsLayout_->addWidget(new PosterCellGrid(cells, gridColumnsOf(this), 20, 15, results_));
    } else if (c.hasSearched()) {
        resultsLayout_->addSpacing(50);
        resultsLayout_->addWidget(centredMessage(QStringLiteral("نتیجه‌ای یافت نشد."), 14, faint, 40));
    }
}

}  // namespace lists
