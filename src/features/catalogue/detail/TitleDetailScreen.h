#pragma once

#include "core/ContentRef.h"
#include "features/catalogue/detail/TitlePageServices.h"
#include "ui/navigation/TrackedScreenState.h"

class QScrollArea;
class QStackedLayout;
class SlicedBuild;
class QVBoxLayout;

namespace catalogue {

class DetailHeader;
class TitleDetailController;
class TitleDetailTabBar;

// The title page: a spinner while loading, the error view with its retry, or
// the header, the watch status, the tab bar with its body, the lists and the
// comments in one scroll view.
class TitleDetailScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Its sections build their controllers over `services`; `controller` nullptr: the screen's own over them.
    TitleDetailScreen(ContentRef content, TitlePageServices services, TitleDetailController* controller = nullptr,
                      QWidget* parent = nullptr);
    ~TitleDetailScreen() override;

    PageDescriptor pageDescriptor() const override;
    TitleDetailController* controller() const { return controller_; }
    // "loading", "error" or "page".
    QString shownState() const { return shown_; }
    DetailHeader* header() const { return header_; }
    TitleDetailTabBar* tabBar() const { return tabBar_; }
    QWidget* tabBody() const { return tabBody_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Whether the page's sections are all built (those below the tab bar follow it a turn at a time).
    bool pageBuilt() const;

protected:
    void initScreen() override;

private:
    void refresh();
    void buildPage();
    void rebuildTabBody();
    QWidget* makeTabBody(int index);

    ContentRef card_;
    TitleDetailController* controller_;
    bool ownController_;
    TitlePageServices services_;
    SlicedBuild* sections_;
    QString shown_;
    QWidget* current_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    DetailHeader* header_ = nullptr;
    TitleDetailTabBar* tabBar_ = nullptr;
    QWidget* tabBody_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* columnBox_ = nullptr;
    int bodyIndex_ = -1;
    int shownTab_ = -1;
};

}  // namespace catalogue
