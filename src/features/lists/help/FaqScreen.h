/*
 * Sets the questions page apart from other help text screens through its items, title and
 * descriptor.
 */
#pragma once

#include "features/lists/help/HelpTextScreen.h"

namespace lists {

// The frequently asked questions.
class FaqScreen : public HelpTextScreen {
    Q_OBJECT
public:
    explicit FaqScreen(const HelpContentService& help, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;

protected:
    // Returns a reference, so faqItems() must not return a temporary list.
    const QList<HelpItem>& itemsOf(const HelpContentService& help) const override { return help.faqItems(); }
    QString title() const override { return QStringLiteral("سوالات پر تکرار"); }
};

}  // namespace lists
