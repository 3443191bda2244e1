#pragma once

#include "ui/navigation/PageDescriptor.h"

#include <optional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ScrollController;

// Knows the current root tab, the screen on top, the descriptor and scroll
// controller of every live screen, and the chrome's flags. Notifies through
// changed(). One per run, held by AppServices.
class NavController : public QObject {
    Q_OBJECT
public:
    explicit NavController(QObject* parent = nullptr);
    ~NavController() override;

    // --- state
    QString currentPageKey() const { return currentPageKey_; }  // empty: none
    int currentTab() const { return currentTab_; }  // 1..4, starts at 2
    int shownTab() const { return shownTab_; }  // 0 menu, 1..4 tab, -1 none
    int slideDirection() const { return slideDirection_; }  // +1 / -1
    bool menuOpen() const { return menuOpen_; }
    bool scrolledPast50() const { return scrolledPast50_; }
    bool showScrollToTop() const { return showScrollToTop_; }

    std::optional<PageDescriptor> pageDescriptor(const QString& key) const;
    ScrollController* scrollController(const QString& key) const;
    QList<QString> registeredKeys() const;

    // --- operations
    // Records a screen. A later screen with the same key takes the entry over.
    void registerPage(const PageDescriptor& descriptor, ScrollController* controller);
    // Forgets a screen. When the screen that took a key over goes, the entry
    // of the earlier screen with that key comes back.
    void unregisterPage(const QString& key, ScrollController* controller);
    void selectPageKey(const QString& key);
    void selectTab(int index);
    void startOnTab(int index);
    void setMenuOpen(bool open);

    bool isCurrentTab(int index) const;
    QString currentTabPageKey() const;
    QString currentPageTitle() const;
    ScrollController* currentScrollController() const;
    // Animates the current page to its top (200 ms unless given).
    void scrollCurrentPageToTop(std::optional<int> durationMs = std::nullopt);

    int shownTabIndex() const;
    void refreshShownTab(bool notifyNow = false);
    void updateScrollFlags();
    // Notifies now, or right after the current frame when one is running
    // (dropped then if nobody listens any more).
    void notifyAfterFrame();

    // Thresholds of the scroll flags.
    static constexpr double kScrolledThreshold = 50;
    static constexpr double kScrollToTopThreshold = 300;

Q_SIGNALS:
    void changed();

private:
    struct Entry {
        PageDescriptor descriptor;
        QPointer<ScrollController> controller;
    };
    void listenTo(ScrollController* c);
    void stopListening(ScrollController* c);
    void onScrolled();
    bool hasListeners() const;
    void notifyDeferred();
    const Entry* currentEntry(const QString& key) const;

    // Per key the registrations, oldest first; the last one is in force.
    QHash<QString, QList<Entry>> entries_;
    QString currentPageKey_;
    int currentTab_ = 2;
    int shownTab_ = 2;
    int slideDirection_ = 1;
    bool menuOpen_ = false;
    bool scrolledPast50_ = false;
    bool showScrollToTop_ = false;
};
