#include "features/catalogue/detail/OpenTitleDetail.h"

#include "core/AppServices.h"
#include "core/MediaCard.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "ui/navigation/NavigationService.h"

namespace {
constexpr int kPushMs = 150;
}

void openTitleDetail(const ContentRef& content) {
    AppServices::instance().navigationService->pushPage(createTrackedScreen<TitleDetailScreen>(content),
                                                        NavigationService::PushOptions{false, kPushMs});
}

void openTitleDetailFromCard(const MediaCard& card) { openTitleDetail(contentRefFromCard(card)); }
