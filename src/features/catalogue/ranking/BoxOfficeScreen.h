/*
 * A box-office page over a controller it borrows and does not delete; initScreen() must run before
 * changes reach it, and from then on each one rebuilds the content through refresh().
 */
#pragma once

#include "ui/components/CataloguePage.h"

namespace catalogue {

class BoxOfficeController;

class BoxOfficeScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit BoxOfficeScreen(BoxOfficeController* controller, QWidget* parent = nullptr);
    ~BoxOfficeScreen() override;
    PageDescriptor pageDescriptor() const override { return pages::boxOffice(); }
    BoxOfficeController* controller() const { return controller_; }

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    BoxOfficeController* controller_;
};

}  // namespace catalogue
