#pragma once

#include "ui/navigation/TrackedScreenState.h"

class QScrollArea;

// A tracked page standing in for a screen that is not built yet: it carries
// the real page's descriptor and shows its title, so every entry that opens
// it behaves as the finished page will (registration, titles, scrolling).
class PlaceholderScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // `contentHeight` 0: the content just fills the page.
    explicit PlaceholderScreen(PageDescriptor descriptor, int contentHeight = 1600, QWidget* parent = nullptr);

    PageDescriptor pageDescriptor() const override { return descriptor_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void initScreen() override;

private:
    PageDescriptor descriptor_;
    int contentHeight_;
    QScrollArea* scroll_ = nullptr;
};

// Builds and starts a placeholder page.
PlaceholderScreen* makePlaceholderScreen(const PageDescriptor& descriptor, int contentHeight = 1600);

// The login screen's stand-in (not a tracked screen): closes its route on the
// root navigator when left.
class PlaceholderLoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderLoginScreen(QWidget* parent = nullptr);
};
