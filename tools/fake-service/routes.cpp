#include "AccountRoutes.h"
#include "FakeService.h"

// Every route group of the service. A feature adds its group here.
void registerAllRoutes(FakeService& fs) {
    registerCoreRoutes(fs);
    registerCatalogueRoutes(fs);
    registerAccountRoutes(fs);
    registerCatalogueTitleRoutes(fs);
    registerCatalogueCommentRoutes(fs);
    registerCataloguePeopleRoutes(fs);
    registerUpdateRoutes(fs);
    registerFileRoutes(fs);
    registerRefusedFileRoutes(fs);
    registerLinkRoutes(fs);
    registerHomeRoutes(fs);
    registerPlayerRoutes(fs);
    registerListingRoutes(fs);
    registerListRoutes(fs);
}
