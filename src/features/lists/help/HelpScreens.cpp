/*
 * Fills the two help screens, which differ in their items, title, object name and page descriptor.
 * The constructors only store the service and name the screen; initScreen() makes the item
 * controller first, then passes it with the screen's scroll controller to a shared builder.
 */
#include "features/lists/help/HelpScreens.h"

#include "features/lists/help/HelpContentPage.h"
#include "features/lists/help/HelpContentService.h"
#include "ui/components/PageScaffold.h"

#include <QVBoxLayout>

namespace {
// Call it once per screen, because the layout installs itself on the screen and Qt refuses a
// second one. The screen owns the returned page as its child.
HelpContentPage* buildHelpPage(TrackedScreenState* screen, HelpItemsController* controller, const QString& title) {
    fillWithPageBackground(screen);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new HelpContentPage(controller, screen->scrollController(), title, screen);
    outer->addWidget(page);
    return page;
}
}  // namespace

FaqScreen::FaqScreen(const HelpContentService& help, QWidget* parent) : TrackedScreenState(parent), help_(help) {
    setObjectName(QStringLiteral("faq-screen"));
}

PageDescriptor FaqScreen::pageDescriptor() const { return pages::faq(); }

void FaqScreen::initScreen() {
    controller_ = new HelpItemsController(help_.faqItems(), this);
    page_ = buildHelpPage(this, controller_, QStringLiteral("سوالات پر تکرار"));
}

RulesScreen::RulesScreen(const HelpContentService& help, QWidget* parent) : TrackedScreenState(parent), help_(help) {
    setObjectName(QStringLiteral("rules-screen"));
}

PageDescriptor RulesScreen::pageDescriptor() const { return pages::rules(); }

void RulesScreen::initScreen() {
    controller_ = new HelpItemsController(help_.rulesItems(), this);
    page_ = buildHelpPage(this, controller_, QStringLiteral("قوانین و مقررات"));
}
