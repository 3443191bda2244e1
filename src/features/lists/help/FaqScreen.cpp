/*
 * Gives the shared help text screen its object name and page descriptor for the questions.
 */
#include "features/lists/help/FaqScreen.h"

namespace lists {

FaqScreen::FaqScreen(const HelpContentService& help, QWidget* parent)
    : HelpTextScreen(help, QStringLiteral("faq-screen"), parent) {}

PageDescriptor FaqScreen::pageDescriptor() const { return pages::faq(); }

}  // namespace lists
