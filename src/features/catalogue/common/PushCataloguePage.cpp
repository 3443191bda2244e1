/*
 * Forwards a page to the app's navigator with the push options left at default.
 */
#include "features/catalogue/common/PushCataloguePage.h"

#include "ui/navigation/NavigationService.h"

namespace catalogue {

void pushCataloguePage(QWidget* page) {
    if (!page) return;
    appNavigation().pushPage(page);
}

}  // namespace catalogue
