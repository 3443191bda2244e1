/*
 * Supplies the rules' items and title to HelpTextScreen, whose initScreen() calls both overrides.
 */
#pragma once

#include "features/lists/help/HelpTextScreen.h"

namespace lists {

// The rules of the service.
class RulesScreen : public HelpTextScreen {
    Q_OBJECT
public:
    explicit RulesScreen(const HelpContentService& help, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;

protected:
    // Returned by reference; HelpItemsController takes the list by value and keeps its own.
    const QList<HelpItem>& itemsOf(const HelpContentService& help) const override { return help.rulesItems(); }
    QString title() const override { return QStringLiteral("قوانین و مقررات"); }
};

}  // namespace lists
