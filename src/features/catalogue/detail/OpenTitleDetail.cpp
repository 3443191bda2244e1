/*
 * Turns a title, or a card converted to one, into page arguments and pushes the page built from
 * them; when createPage yields null, nothing is pushed.
 */
#include "features/catalogue/detail/OpenTitleDetail.h"

#include "core/MediaCard.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

namespace catalogue {

namespace {
constexpr int kPushMs = 150;
}

void openTitleDetail(const ContentRef& content) {
    PageArgs args;
    // The id travels as decimal text: 42 becomes "42".
    args.id = QString::number(content.contentId());
    args.data = content.raw();
    if (QWidget* page = createPage(routes::titleDetail, args))
        appNavigation().pushPage(page, NavigationService::PushOptions{false, kPushMs});
}

void openTitleDetailFromCard(const MediaCard& card) { openTitleDetail(contentRefFromCard(card)); }

}  // namespace catalogue
