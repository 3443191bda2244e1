/*
 * Declares two screens of the same shape, each showing one list of the help service through its
 * own item controller and page, both made in initScreen().
 */
#pragma once

#include "ui/navigation/TrackedScreenState.h"

class HelpContentPage;
class HelpContentService;
class HelpItemsController;

// The frequently asked questions.
class FaqScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Without a service the page reads the app's.
    explicit FaqScreen(const HelpContentService& help, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;
    // Null until initScreen() has run, as is page().
    HelpItemsController* controller() const { return controller_; }
    HelpContentPage* page() const { return page_; }

protected:
    void initScreen() override;

private:
    // Held by reference, so the service must live at least until initScreen() has read it.
    const HelpContentService& help_;
    HelpItemsController* controller_ = nullptr;
    HelpContentPage* page_ = nullptr;
};

// The rules of the service.
class RulesScreen : public TrackedScreenState {
    Q_OBJECT
public:
    explicit RulesScreen(const HelpContentService& help, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;
    HelpItemsController* controller() const { return controller_; }
    HelpContentPage* page() const { return page_; }

protected:
    void initScreen() override;

private:
    const HelpContentService& help_;
    // Made in initScreen() as a child of the screen, which deletes it; callers must not.
    HelpItemsController* controller_ = nullptr;
    HelpContentPage* page_ = nullptr;
};
