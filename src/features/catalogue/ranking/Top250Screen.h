/*
 * Declares the top-250 screen for one media type, which shows a Top250Controller's state and
 * redraws through refresh().
 */
#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

#include <QList>
#include <QString>

namespace catalogue {

class Top250Controller;
class Top250ItemCard;

class Top250Screen : public CataloguePage {
    Q_OBJECT
public:
    Top250Screen(MediaType type, QString title, QString emptyText, Top250Controller* controller,
                 QWidget* parent = nullptr);
    ~Top250Screen() override;
    PageDescriptor pageDescriptor() const override;
    Top250Controller* controller() const { return controller_; }
    // The cards now on show, found anew at each call; don't keep them past a refresh.
    QList<Top250ItemCard*> cards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    MediaType type_;
    QString title_;
    QString emptyText_;
    // Not deleted by this class; the page registration makes it the screen's child.
    Top250Controller* controller_;
};

}  // namespace catalogue
