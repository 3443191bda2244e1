#pragma once

#include "core/UserProfile.h"
#include "ui/components/AccountViews.h"

class AccountButton;
class QLabel;

namespace account {

// The account-status card of the profile tab: the days left of a subscriber
// ("vip"), else the ordinary account; its button opens the plans page.
class AccountStatusCard : public CaptionCard {
    Q_OBJECT
public:
    AccountStatusCard(const QString& accountType, qint64 daysLeft, QWidget* parent = nullptr);
    bool isSubscriber() const { return subscriber_; }
    QLabel* statusText() const { return text_; }
    AccountButton* plansButton() const { return button_; }

private:
    bool subscriber_;
    QLabel* text_;
    AccountButton* button_;
};

// The watch statistics: time, episodes, films and series, from the right.
class WatchStatsCard : public CaptionCard {
    Q_OBJECT
public:
    explicit WatchStatsCard(const UserStats& stats, QWidget* parent = nullptr);
    // The four values in reading order (time, episodes, films, series).
    QStringList values() const;

private:
    QList<QLabel*> values_;
};

// Three tiles: own comments, playlists and movie requests.
class ProfileShortcuts : public QWidget {
    Q_OBJECT
public:
    explicit ProfileShortcuts(QWidget* parent = nullptr);
    // Page keys in reading order.
    static QStringList routes();
    QList<QWidget*> tiles() const { return tiles_; }

private:
    QList<QWidget*> tiles_;
};

}  // namespace account
