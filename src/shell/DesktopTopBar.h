#pragma once

#include <functional>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLineEdit;
class LiveSearchSurface;
class OverlayEntry;
class ShellAnimationController;

namespace shell {

// The bar across the top of the shell's page area: the bell (or, on the
// profile page, the user-menu button), the back button while the shell can go
// back, the logo and the search button; or, while searching, the search row
// with its floating results panel.
class DesktopTopBar : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onUserMenu;
        std::function<void()> onOpenSearch;
        std::function<void()> onCloseSearch;
        std::function<void()> onOpenFilter;
        std::function<void(const QString&)> onSubmitSearch;
        std::function<void()> onBack;
    };
    struct Values {
        bool scrolledPast50 = false;
        bool searchOpen = false;
        bool isProfilePage = false;
        bool signedIn = false;  // the user menu is offered only with a session
        bool canGoBack = false;
    };

    DesktopTopBar(const Values& values, Callbacks callbacks, QWidget* parent = nullptr);
    ~DesktopTopBar() override;

    // The shell hands new values on every change of its state.
    void setValues(const Values& values);
    const Values& values() const { return values_; }

    // Top padding + 50 + bottom padding (16/12 desktop, 50/10 otherwise), each
    // rounded to whole physical pixels.
    static double barHeight(bool desktop, double devicePixelRatio);
    static double topPadding(bool desktop, double devicePixelRatio);
    // Re-lays out for the layout class (called by the shell).
    void setDesktop(bool desktop);
    bool isDesktopLayout() const { return desktop_; }

    // The view whose content lies behind the bar (blurred under its dark background).
    void setBackdropSource(QWidget* source) { backdropSource_ = source; }
    // Takes a new blurred snapshot of what lies behind (coalesced to one per
    // event-loop turn); the shell calls it when the page under the bar scrolls.
    void scheduleBackdropRefresh();

    void submitSearch();
    void closeLiveSearch();
    void showLiveSearchOverlay();
    void hideLiveSearchOverlay();
    void clearLiveSearch();

    QLineEdit* searchField() const { return field_; }
    QWidget* searchBox() const { return searchBox_; }
    QWidget* resultsPanel() const;
    // With the focus in the live-search results: gives it back to the field (true), else false.
    bool returnFocusToField();
    // The normal row's pieces (for tests and pictures).
    QWidget* bellButton() const { return bell_; }
    QWidget* userMenuButton() const { return userMenu_; }
    QWidget* backArea() const { return backArea_; }
    // "desktop-back" while the back button shows, "desktop-back-empty" otherwise.
    QString backAreaIdentity() const;
    double backgroundValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNormalRow();
    void buildSearchRow();
    void applyValues(bool animate);
    void relayout();
    void onTextEdited(const QString& text);
    // The feature's live search, made on first use (nullptr when none is provided).
    LiveSearchSurface* liveSearch();

    Values values_;
    Callbacks callbacks_;
    bool desktop_ = true;
    QWidget* normalRow_ = nullptr;
    QWidget* searchRow_ = nullptr;
    QGraphicsOpacityEffect* normalFade_ = nullptr;
    QGraphicsOpacityEffect* searchFade_ = nullptr;
    ShellAnimationController* rowFade_ = nullptr;
    QWidget* bell_ = nullptr;
    QWidget* userMenu_ = nullptr;
    QWidget* backArea_ = nullptr;
    QWidget* backButton_ = nullptr;
    ShellAnimationController* backAnim_ = nullptr;
    QWidget* searchBox_ = nullptr;
    QLineEdit* field_ = nullptr;
    ShellAnimationController* background_ = nullptr;
    QPointer<OverlayEntry> resultsOverlay_;
    QPointer<LiveSearchSurface> liveSearch_;
    QPointer<QWidget> backdropSource_;
    QPixmap backdrop_;
    bool backdropPending_ = false;
};

}  // namespace shell
