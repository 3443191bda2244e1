/*
 * Loads a title page's state in two chained requests and announces changes through a single
 * signal, after which listeners read the getters. The profile request leads to the detail request
 * whether it succeeds or fails, so only a failed detail raises the error flag. Content from before
 * the load stays readable until the detail replaces it.
 */
#include "features/catalogue/detail/TitleDetailController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "features/catalogue/media/MediaService.h"

namespace catalogue {

TitleDetailController::TitleDetailController(qint64 contentId, ContentRef content, MediaService* media,
                                             AccountStatusService* account, QObject* parent)
    : QObject(parent), contentId_(contentId), content_(std::move(content)), media_(media), account_(account) {}

void TitleDetailController::loadTitleDetail() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, account_->fetchCurrentUserProfile(),
        [this](const std::optional<UserProfile>& profile) {
            // With no profile the earlier account type stays, "free" at first. No signal is sent
            // here: listeners learn the new type when the detail request ends.
            if (profile) accountType_ = profile->accountType;
            fetchDetail();
        },
        [this](const std::exception& e) {
            logLine(QStringLiteral("Error fetching profile: ") + exceptionText(e));
            fetchDetail();
        });
}

// The second step of a load, run by the same guard: a newer load drops it too.
void TitleDetailController::fetchDetail() {
    loads_.run(
        this, media_->fetchTitleDetail(contentId_),
        [this](const ContentRef& detail) {
            content_ = detail;
            loading_ = false;
            Q_EMIT changed();
        },
        [this](const std::exception& e) {
            // content_ is left as it was, so the title stays available beside the error.
            logLine(QStringLiteral("Error fetching details: ") + exceptionText(e));
            error_ = true;
            loading_ = false;
            Q_EMIT changed();
        });
}

void TitleDetailController::selectDetailTab(int index) {
    selectedTab_ = index;
    Q_EMIT changed();
}

}  // namespace catalogue
