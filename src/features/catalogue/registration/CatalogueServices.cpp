/*
 * Builds the catalogue's services and puts them in AppServices, from the bottom up: caches and
 * APIs first, then the services and repositories that are handed pointers to them. The order
 * matters, because each constructor call dereferences entries set on earlier lines. The HTTP
 * client is not set here and must be there before the call.
 */
#include "features/catalogue/registration/CatalogueServices.h"

#include "core/AppServices.h"
#include "features/catalogue/artists/ArtistsApi.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/filter/FilterDataCache.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeFeed.h"
#include "features/catalogue/home/HomeService.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsService.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "features/catalogue/watch/WatchProgressApi.h"

namespace catalogue {

void registerCatalogueServices(AppServices& s) {
    s.boxOfficeCache.set(new BoxOfficeCache);
    s.mediaApi.set(new MediaApi(&*s.httpClient));
    // Needs both entries above.
    s.mediaService.set(new MediaService(&*s.mediaApi, &*s.boxOfficeCache));
    s.newsApi.set(new NewsApi(&*s.httpClient));
    s.newsService.set(new NewsService(&*s.newsApi));
    s.filterDataCache.set(new FilterDataCache());
    s.categoryDataCache.set(new CategoryDataCache());
    s.categoryDataApi.set(new CategoryDataApi(&*s.httpClient));
    // Takes three entries, so the filter cache has to be set before it, although the name suggests
    // only category data.
    s.categoryDataRepository.set(
        new CategoryDataRepository(&*s.categoryDataApi, &*s.categoryDataCache, &*s.filterDataCache));
    s.homeApi.set(new HomeApi(&*s.httpClient));
    s.homeFeedCache.set(new HomeFeedCache());
    // Uses the news API as well, so the news lines must stay above this one.
    s.homeService.set(new HomeService(&*s.homeApi, &*s.newsApi, &*s.homeFeedCache));
    s.watchProgressApi.set(new WatchProgressApi(&*s.httpClient));
    s.watchProgressService.set(new WatchProgressService(&*s.watchProgressApi));
    s.artistsApi.set(new ArtistsApi(&*s.httpClient));
    // Like the other repositories and services, it gets its API by pointer, so the API must
    // outlast its use.
    s.artistsRepository.set(new ArtistsRepository(&*s.artistsApi));
}

}  // namespace catalogue
