#pragma once

#include "ui/foundation/OverlayLayer.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace account {

class NotificationsPanelController;

// One notification: its title and date in red on the first row, the message below.
class NotificationTile : public QWidget {
    Q_OBJECT
public:
    NotificationTile(const QString& title, const QString& dateText, const QString& message, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* dateLabel() const { return date_; }

private:
    QLabel* title_;
    QLabel* date_;
};

// The floating list of notifications: loading, the error, the empty text or the tiles.
class NotificationsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;
    static constexpr int kMaxHeight = 403;

    // Shows `controller`, which it takes over.
    explicit NotificationsPanel(NotificationsPanelController* controller, QWidget* parent = nullptr);
    NotificationsPanelController* controller() const { return controller_; }
    QList<NotificationTile*> tiles() const { return tiles_; }
    // The loading, error or empty text shown instead of tiles ("" while tiles show).
    QString stateText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    NotificationsPanelController* controller_;
    QWidget* body_ = nullptr;
    QList<NotificationTile*> tiles_;
    QLabel* stateLabel_ = nullptr;
    QWidget* spinnerBox_ = nullptr;
};

// The top bar's bell: a tap opens the notifications panel under it (fading in
// over 200 ms), a second tap or a tap outside closes it; the panel goes at once
// when the bell stops being shown.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;
    using PanelFactory = std::function<NotificationsPanel*()>;

    explicit NotificationBell(QWidget* parent = nullptr);
    ~NotificationBell() override;
    // What a tap opens (the page registration's panel over the app's notifications; nothing without one).
    void setPanelFactory(PanelFactory factory) { panelFactory_ = std::move(factory); }

    bool isOpen() const { return isOpen_; }
    NotificationsPanel* panel() const;
    OverlayEntry* overlayEntry() const { return overlayEntry_; }

    void toggleNotificationsPanel();
    void openNotificationsPanel();
    void closeNotificationsPanel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A press anywhere else in the window closes the open panel (the press goes on).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePanel();
    void removePanelNow();
    void panelGone();
    bool isOpen_ = false;
    bool closing_ = false;
    QPointer<OverlayEntry> overlayEntry_;
    QVariantAnimation* fade_;
    PanelFactory panelFactory_;
};

}  // namespace account
