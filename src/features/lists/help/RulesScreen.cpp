/*
 * Names the rules screen and gives its page descriptor, while HelpTextScreen builds the page.
 */
#include "features/lists/help/RulesScreen.h"

namespace lists {

RulesScreen::RulesScreen(const HelpContentService& help, QWidget* parent)
    : HelpTextScreen(help, QStringLiteral("rules-screen"), parent) {}

PageDescriptor RulesScreen::pageDescriptor() const { return pages::rules(); }

}  // namespace lists
