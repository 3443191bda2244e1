#include "features/catalogue/common/PushCataloguePage.h"

#include "core/AppServices.h"
#include "ui/navigation/NavigationService.h"

void pushCataloguePage(QWidget* page) {
    if (!page) return;
    AppServices::instance().navigationService->pushPage(page);
}
