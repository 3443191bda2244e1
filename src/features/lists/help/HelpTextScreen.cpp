/*
 * Builds a help page from the items and title that the derived screen supplies, with a controller
 * and a page owned by this screen.
 */
#include "features/lists/help/HelpTextScreen.h"

#include "features/lists/help/HelpContentPage.h"
#include "ui/components/PageScaffold.h"

#include <QVBoxLayout>

namespace lists {

HelpTextScreen::HelpTextScreen(const HelpContentService& help, const QString& objectName, QWidget* parent)
    : TrackedScreenState(parent), help_(help) {
    setObjectName(objectName);
}

// Calls the pure virtual itemsOf() and title(), so it cannot run from the base constructor.
void HelpTextScreen::initScreen() {
    controller_ = new HelpItemsController(itemsOf(help_), this);
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new HelpContentPage(controller_, scrollController(), title(), this);
    outer->addWidget(page_);
}

}  // namespace lists
