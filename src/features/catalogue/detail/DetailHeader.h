#pragma once

#include "core/ContentRef.h"
#include "core/DeviceType.h"
#include "features/catalogue/detail/DetailHeaderState.h"
#include "features/catalogue/detail/TitlePageServices.h"
#include "ui/components/StyledButton.h"

#include <QAbstractButton>
#include <QWidget>

class QGridLayout;
class QSpacerItem;
class QVBoxLayout;
class RemotePicture;
class PageLoadingIndicator;

namespace catalogue {

// The backdrop height: 550 on mobile; elsewhere 85 % of the window width kept
// within 550..900; rounded to whole physical pixels.
double backdropHeightFor(DeviceType type, double windowWidth, double devicePixelRatio = 1.0);

// The rank pill of the top-250 list: "<rank> / ۲۵۰".
QString top250BadgeText(qint64 rank);
// A rating badge's label: the rating followed by "/10", or "N/A".
QString ratingBadgeLabel(const QString& rating);

// The trailer button: its look follows the trailer state and the busy flag.
class TrailerButton : public QAbstractButton {
    Q_OBJECT
public:
    TrailerButton(bool compact, QWidget* parent = nullptr);
    void setState(TrailerState state, bool busy);
    TrailerState state() const { return state_; }
    bool busy() const { return busy_; }
    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_;
    TrailerState state_ = TrailerState::unavailable;
    bool busy_ = false;
    PageLoadingIndicator* spinner_;
};

// The square watchlist button: an accent ring while the watchlist is being checked, a
// red bookmark once the title is in it.
class WatchlistButton : public StyledButton {
    Q_OBJECT
public:
    WatchlistButton(bool compact, QWidget* parent = nullptr);
    void setMark(bool inWatchlist, bool checking);
    bool inWatchlist() const { return inWatchlist_; }
    bool checking() const { return checking_; }

private:
    bool inWatchlist_ = false;
    bool checking_ = true;
};

// The top of the title page: backdrop, poster, titles, rank, summary,
// genres, ratings and the trailer, watchlist and rating actions.
class DetailHeader : public QWidget {
    Q_OBJECT
public:
    // Its own state over `services`, which starts its watchlist check.
    DetailHeader(ContentRef content, const TitlePageServices& services, QWidget* parent = nullptr);
    // Shows `state`.
    DetailHeader(ContentRef content, DetailHeaderState* state, QWidget* parent = nullptr);

    DetailHeaderState* state() const { return state_; }
    TrailerButton* trailerButton() const { return trailer_; }
    WatchlistButton* watchlistButton() const { return watchlist_; }
    QAbstractButton* rateButton() const { return rate_; }
    QWidget* backdrop() const;
    QWidget* poster() const;
    QWidget* infoPanel() const { return info_; }
    // The texts of the rating badges in order, and whether the rank badge shows.
    QStringList ratingBadgeTexts() const;
    bool showsTop250Badge() const { return top250_ != nullptr; }
    QStringList genreChipTexts() const;
    double backdropHeight() const { return backdropHeight_; }

    void showHeaderRatingSheet();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DetailHeader(ContentRef content, DetailHeaderState* state, const TitlePageServices& services, QWidget* parent);
    void build();
    void relayout();
    void refreshButtons();
    QWidget* buildInfoPanel();
    QWidget* buildButtonRow(bool compact);

    ContentRef content_;
    DetailHeaderState* state_;
    DeviceType builtFor_ = DeviceType::desktop;
    bool built_ = false;
    bool rebuildQueued_ = false;
    double backdropHeight_ = 550;
    QWidget* backdropBox_ = nullptr;
    RemotePicture* poster_ = nullptr;
    QWidget* content_box_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QSpacerItem* strut_ = nullptr;
    QVBoxLayout* contentColumn_ = nullptr;
    QWidget* info_ = nullptr;
    QWidget* top250_ = nullptr;
    TrailerButton* trailer_ = nullptr;
    WatchlistButton* watchlist_ = nullptr;
    QAbstractButton* rate_ = nullptr;
    QList<QWidget*> badges_;
    QList<QWidget*> chips_;
};

}  // namespace catalogue
