/*
 * Runs one news item's page: it records the view, holds the like and dislike state, and owns a
 * comments controller wired to the news requests. A rating passes from the login check to the
 * request, then to the local counts, and from there to the shared ratings, so other places can
 * show it too. busy_ lets one rating run at a time. The comments controller's changes are
 * forwarded, so a view needs to listen to this object's changed() alone.
 */
#include "features/catalogue/news/NewsDetailController.h"

#include "core/AccountStatusService.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/news/NewsService.h"

#include <QPointer>
#include <QPromise>

namespace catalogue {

QString newsActionStatusName(NewsActionStatus status) {
    switch (status) {
    case NewsActionStatus::idle: return QStringLiteral("NewsActionStatus.idle");
    case NewsActionStatus::needsLogin: return QStringLiteral("NewsActionStatus.needsLogin");
    case NewsActionStatus::error: return QStringLiteral("NewsActionStatus.error");
    }
    // Reached only for a value outside the enum; gives a null string.
    return {};
}

namespace {
// Adapts the news and media services to the callbacks the comments controller expects, with the
// news id bound in. The lambdas hold raw pointers, so both services must outlive the controller
// that keeps them.
CommentRequests newsRequests(NewsService* news, MediaService* media, qint64 id) {
    CommentRequests r;
    r.load = [news, id] { return news->fetchNewsComments(id); };
    r.submit = [news, id](bool spoiler, std::optional<qint64> parent, const QString& text) {
        return news->postNewsComment(id, spoiler, parent, text);
    };
    // The same reaction request as a title comment's.
    r.react = [media](qint64 commentId, const QString& kind) { return media->postCommentReaction(commentId, kind); };
    r.logsFailures = false;
    return r;
}
}  // namespace

NewsDetailController::NewsDetailController(NewsItem news, NewsService* service, MediaService* media,
                                           AccountStatusService* account, QObject* parent)
    : QObject(parent), news_(std::move(news)), service_(service), account_(account), likes_(news_.likes),
      dislikes_(news_.dislikes), liked_(news_.userAction == QStringLiteral("like")),
      disliked_(news_.userAction == QStringLiteral("dislike")) {
    recordNewsView();
    comments_ = new TitleCommentsController(news_.id, newsRequests(service_, media, news_.id), account_, this);
    // Connected after construction, so a signal the comments controller emits inside its own
    // constructor is not forwarded.
    connect(comments_, &TitleCommentsController::changed, this, &NewsDetailController::changed);
}

NewsDetailController::~NewsDetailController() = default;

void NewsDetailController::recordNewsView() {
    // The empty handler swallows a failure, since nothing on the page depends on the view being
    // recorded.
    service_->sendNewsView(news_.id).onFailed([] {});
}

void NewsDetailController::applyNewsRateAction(const QString& type, const QString& action) {
    const bool like = type == QLatin1String("like");
    // References pick the tapped side and the opposite one, so the branches below serve both likes
    // and dislikes.
    qint64& mine = like ? likes_ : dislikes_;
    qint64& other = like ? dislikes_ : likes_;
    bool& mineFlag = like ? liked_ : disliked_;
    bool& otherFlag = like ? disliked_ : liked_;
    // Counts never go below 0.
    auto lower = [](qint64& n) { n = std::max<qint64>(0, n - 1); };
    if (action == QLatin1String("added")) {
        mineFlag = true;
        ++mine;
    } else if (action == QLatin1String("removed")) {
        mineFlag = false;
        lower(mine);
    } else if (action == QLatin1String("changed")) {
        mineFlag = true;
        ++mine;
        otherFlag = false;
        lower(other);
    }
}

void NewsDetailController::acceptRate(const QString& type, const QString& action) {
    applyNewsRateAction(type, action);
    // An action outside these three changed nothing above, so there is nothing to pass on.
    if (action != QLatin1String("added") && action != QLatin1String("removed") && action != QLatin1String("changed"))
        return;
    // The list this page came from, and the next opening, show the rate too.
    NewsItem rated = news_;
    rated.likes = likes_;
    rated.dislikes = dislikes_;
    // An empty optional means the user has no rating now, as after "removed".
    rated.userAction = liked_ ? std::optional<QString>(QStringLiteral("like"))
        : disliked_           ? std::optional<QString>(QStringLiteral("dislike"))
                              : std::nullopt;
    service_->ratings()->learnRate(rated);
}

QFuture<NewsActionStatus> NewsDetailController::rateNews(const QString& type) {
    // Shared because the continuations below outlive this call, and whichever one ends the flow
    // settles it.
    auto promise = std::make_shared<QPromise<NewsActionStatus>>();
    promise->start();
    auto settle = [promise](NewsActionStatus s) {
        promise->addResult(s);
        promise->finish();
    };
    // A second tap during a running request gets an immediate idle answer and sends nothing;
    // status_ is left alone.
    if (busy_) {
        settle(NewsActionStatus::idle);
        return promise->future();
    }
    // The status starts afresh with every flow.
    status_ = NewsActionStatus::idle;
    busy_ = true;
    QPointer<NewsDetailController> self(this);
    account_->isLoggedIn()
        .then(this,
              [self, type, settle](bool loggedIn) {
                  if (!self) return settle(NewsActionStatus::idle);
                  if (!loggedIn) {
                      // busy_ drops before the signal here and in the other endings, so a view
                      // that redraws on changed() sees the buttons free again.
                      self->busy_ = false;
                      self->status_ = NewsActionStatus::needsLogin;
                      Q_EMIT self->changed();
                      return settle(NewsActionStatus::needsLogin);
                  }
                  self->service_->sendNewsRate(self->news_.id, type)
                      .then(self,
                            [self, type, settle](const NewsRateResult& r) {
                                // A refused answer leaves the counts alone and still ends as idle;
                                // only a failed request sets the error status.
                                if (r.ok) self->acceptRate(type, r.action);
                                self->busy_ = false;
                                Q_EMIT self->changed();
                                settle(NewsActionStatus::idle);
                            })
                      .onFailed(self, [self, settle] {
                          if (self) {
                              self->status_ = NewsActionStatus::error;
                              self->busy_ = false;
                              Q_EMIT self->changed();
                          }
                          settle(NewsActionStatus::error);
                      });
              })
        .onCanceled([settle] { settle(NewsActionStatus::idle); });
    return promise->future();
}

}  // namespace catalogue
