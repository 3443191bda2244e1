#include "core/AppServices.h"
#include "app/InitServices.h"
#include "core/AccountStatusApi.h"
#include "core/AccountStatusService.h"
#include "core/HttpClient.h"
#include "features/account/registration/AccountServices.h"
#include "features/catalogue/registration/CatalogueServices.h"
#include "features/downloads/registration/DownloadsServices.h"
#include "features/lists/registration/ListServices.h"
#include "features/player/registration/PlayerServices.h"

#include <gtest/gtest.h>

namespace {

TEST(AppServices, InitServicesTwiceChangesNothing) {
    AppServices& s = AppServices::instance();
    initServices();
    ASSERT_TRUE(s.initialized);
    HttpClient* client = &*s.httpClient;
    AccountStatusApi* api = &*s.accountStatusApi;
    AccountStatusService* service = &*s.accountStatusService;
    EXPECT_EQ(api->client(), client);
    EXPECT_EQ(service->api(), api);
    EXPECT_EQ(client->options().connectTimeoutMs, 15000);

    initServices();
    EXPECT_EQ(&*s.httpClient, client);
    EXPECT_EQ(&*s.accountStatusApi, api);
    EXPECT_EQ(&*s.accountStatusService, service);
    EXPECT_EQ(&AppServices::instance(), &s);
}

TEST(AppServices, FieldIsSetOnce) {
    ServiceField<int> field("number");
    EXPECT_FALSE(field.isSet());
    int value = 3;
    field.set(&value);
    EXPECT_TRUE(field.isSet());
    EXPECT_EQ(*field, 3);
}

TEST(AppServicesDeathTest, ReadingAnUnsetFieldFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AppServices fresh;
    EXPECT_DEATH((void)fresh.httpClient.get(), "httpClient read before initServices");
    ServiceField<int> field("twice");
    int a = 1;
    field.set(&a);
    EXPECT_DEATH(field.set(&a), "twice assigned twice");
}

// The one order the features need: the core's HTTP client before them. Among
// themselves any order serves, here the reverse of initServices'.
TEST(AppServices, FeaturesNeedOnlyTheHttpClientBeforeThem) {
    auto* fresh = new AppServices;  // lives on, as the app's does: its services are the process's
    fresh->httpClient.set(createHttpClient().release());
    lists::registerListServices(*fresh);
    account::registerAccountServices(*fresh);
    player::registerPlayerServices(*fresh);
    downloads::registerDownloadsServices(*fresh);
    catalogue::registerCatalogueServices(*fresh);
    EXPECT_TRUE(fresh->playlistService.isSet());
    EXPECT_TRUE(fresh->watchHistoryStore.isSet());
    EXPECT_TRUE(fresh->settingsService.isSet());
    EXPECT_TRUE(fresh->playerService.isSet());
    EXPECT_TRUE(fresh->downloadManagerService.isSet());
    EXPECT_TRUE(fresh->homeService.isSet());
    EXPECT_FALSE(fresh->accountStatusService.isSet()) << "the core's own fields are the app's to fill";
}

TEST(AppServicesDeathTest, AFeatureRegisteredBeforeTheCoreFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AppServices fresh;
    EXPECT_DEATH(catalogue::registerCatalogueServices(fresh), "httpClient read before initServices");
    EXPECT_DEATH(lists::registerListServices(fresh), "httpClient read before initServices");
}

}  // namespace
