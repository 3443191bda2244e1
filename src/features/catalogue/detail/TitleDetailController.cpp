#include "features/catalogue/detail/TitleDetailController.h"

#include "features/catalogue/media/MediaService.h"
#include "core/AccountStatusService.h"
#include "core/AppServices.h"
#include "core/Log.h"

#include <QPointer>

TitleDetailController::TitleDetailController(qint64 contentId, ContentRef content, MediaService* media,
                                             AccountStatusService* account, QObject* parent)
    : QObject(parent),
      contentId_(contentId),
      content_(std::move(content)),
      media_(media ? media : &*AppServices::instance().mediaService),
      account_(account ? account : &*AppServices::instance().accountStatusService) {}

void TitleDetailController::loadTitleDetail() {
    const quint64 sequence = ++sequence_;
    isLoading_ = true;
    hasError_ = false;
    Q_EMIT changed();

    QPointer<TitleDetailController> self(this);
    account_->fetchCurrentUserProfile()
        .then(this,
              [self, sequence](const std::optional<UserProfile>& profile) {
                  if (!self || sequence != self->sequence_) return;
                  if (profile) self->accountType_ = profile->accountType;
                  self->fetchDetail(sequence);
              })
        .onFailed(this, [self, sequence](const std::exception& e) {
            logLine(QStringLiteral("Error fetching profile: ") + exceptionText(e));
            if (self && sequence == self->sequence_) self->fetchDetail(sequence);
        });
}

void TitleDetailController::fetchDetail(quint64 sequence) {
    QPointer<TitleDetailController> self(this);
    media_->fetchTitleDetail(contentId_)
        .then(this,
              [self, sequence](const ContentRef& detail) {
                  if (!self || sequence != self->sequence_) return;
                  self->content_ = detail;
                  self->isLoading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self, sequence](const std::exception& e) {
            logLine(QStringLiteral("Error fetching details: ") + exceptionText(e));
            if (!self || sequence != self->sequence_) return;
            self->hasError_ = true;
            self->isLoading_ = false;
            Q_EMIT self->changed();
        });
}

void TitleDetailController::selectDetailTab(int index) {
    selectedTab_ = index;
    Q_EMIT changed();
}
