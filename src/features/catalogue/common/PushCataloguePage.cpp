#include "features/catalogue/common/PushCataloguePage.h"

#include "ui/navigation/NavigationService.h"

void pushCataloguePage(QWidget* page) {
    if (!page) return;
    appNavigation().pushPage(page);
}
