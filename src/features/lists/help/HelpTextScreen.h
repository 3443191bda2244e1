#pragma once

#include "features/lists/help/HelpContentService.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QList>
#include <QString>

namespace lists {

class HelpContentPage;

// A page of help texts (the questions, the rules): its items under a title.
class HelpTextScreen : public TrackedScreenState {
    Q_OBJECT
public:
    HelpItemsController* controller() const { return controller_; }
    HelpContentPage* page() const { return page_; }

protected:
    HelpTextScreen(const HelpContentService& help, const QString& objectName, QWidget* parent);
    virtual const QList<HelpItem>& itemsOf(const HelpContentService& help) const = 0;
    virtual QString title() const = 0;
    void initScreen() override;

private:
    const HelpContentService& help_;
    HelpItemsController* controller_ = nullptr;
    HelpContentPage* page_ = nullptr;
};

}  // namespace lists
