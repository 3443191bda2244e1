#include "features/lists/help/HelpScreens.h"

#include "core/AppServices.h"
#include "features/lists/help/HelpContentPage.h"
#include "features/lists/help/HelpContentService.h"
#include "ui/components/PageScaffold.h"

#include <QVBoxLayout>

namespace {
const HelpContentService& helpOr(const HelpContentService* help) {
    if (help) return *help;
    AppServices& services = AppServices::instance();
    if (services.helpContentService.isSet()) return *services.helpContentService;
    static const HelpContentService builtIn;  // the texts are constants either way
    return builtIn;
}

HelpContentPage* buildHelpPage(TrackedScreenState* screen, HelpItemsController* controller, const QString& title) {
    fillWithPageBackground(screen);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new HelpContentPage(controller, screen->scrollController(), title, screen);
    outer->addWidget(page);
    return page;
}
}  // namespace

FaqScreen::FaqScreen(const HelpContentService* help, QWidget* parent) : TrackedScreenState(parent), help_(help) {
    setObjectName(QStringLiteral("faq-screen"));
}

PageDescriptor FaqScreen::pageDescriptor() const { return pages::faq(); }

void FaqScreen::initScreen() {
    controller_ = new HelpItemsController(helpOr(help_).faqItems(), this);
    page_ = buildHelpPage(this, controller_, QStringLiteral("سوالات پر تکرار"));
}

RulesScreen::RulesScreen(const HelpContentService* help, QWidget* parent) : TrackedScreenState(parent), help_(help) {
    setObjectName(QStringLiteral("rules-screen"));
}

PageDescriptor RulesScreen::pageDescriptor() const { return pages::rules(); }

void RulesScreen::initScreen() {
    controller_ = new HelpItemsController(helpOr(help_).rulesItems(), this);
    page_ = buildHelpPage(this, controller_, QStringLiteral("قوانین و مقررات"));
}
