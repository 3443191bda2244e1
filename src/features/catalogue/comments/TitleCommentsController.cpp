/*
 * Runs the comment flows of a page: the load, sending a comment or reply, reacting and rating. The
 * three user actions first ask the account service for a session, then send their request and
 * answer through a future of their own. Shared state such as status_, submitting_ and the comment
 * list is changed before changed() is emitted, so listeners read the new values. The requests are
 * passed in as functions, so the same flows serve different kinds of comments.
 */
#include "features/catalogue/comments/TitleCommentsController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "core/WatchlistRepository.h"
#include "features/catalogue/media/MediaService.h"

#include <QPointer>
#include <QPromise>

namespace catalogue {

namespace {

// A promise that settles once, whatever path ends the flow.
struct FlowPromise {
    // QPromise can only be moved, while several continuations hold a copy of this struct. The
    // shared pointers make all copies settle the same promise.
    std::shared_ptr<QPromise<CommentFlowResult>> promise = std::make_shared<QPromise<CommentFlowResult>>();
    std::shared_ptr<bool> settled = std::make_shared<bool>(false);
    FlowPromise() { promise->start(); }
    void operator()(CommentFlowResult r) const {
        // The first result wins; a later handler in the same chain does nothing.
        if (*settled) return;
        *settled = true;
        // The result has to go in before finish(), as a finished promise takes no more results.
        promise->addResult(r);
        promise->finish();
    }
    QFuture<CommentFlowResult> future() const { return promise->future(); }
};

// The functions keep the raw media pointer, so the service has to outlive the controller using
// them. A reaction goes by comment id alone and needs no contentId.
CommentRequests titleRequests(MediaService* media, qint64 contentId) {
    return {[media, contentId] { return media->fetchTitleComments(contentId); },
            [media, contentId](bool spoiler, std::optional<qint64> parent, const QString& text) {
                return media->postComment(contentId, spoiler, parent, text);
            },
            [media](qint64 id, const QString& kind) { return media->postCommentReaction(id, kind); }};
}
}  // namespace

TitleCommentsController::TitleCommentsController(qint64 contentId, MediaService* media, AccountStatusService* account,
                                                 WatchlistRepository* watchlist, QObject* parent)
    : TitleCommentsController(contentId, titleRequests(media, contentId), account, parent) {
    watchlist_ = watchlist;
}

TitleCommentsController::TitleCommentsController(qint64 contentId, CommentRequests requests,
                                                 AccountStatusService* account, QObject* parent)
    : QObject(parent), contentId_(contentId), requests_(std::move(requests)), account_(account) {
    // Nobody can be connected yet when this emits changed(), so a view has to read loading() once
    // by itself when it is built.
    loadTitleComments();
}

void TitleCommentsController::loadTitleComments() {
    // error_ and comments_ keep their old values until the answer arrives; a failed load leaves
    // the list as it was.
    loading_ = true;
    Q_EMIT changed();
    QPointer<TitleCommentsController> self(this);
    requests_.load()
        .then(this,
              [self](const QList<TitleComment>& comments) {
                  if (!self) return;
                  self->comments_ = comments;
                  self->error_ = false;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self, logs = requests_.logsFailures](const std::exception& e) {
            // The flag was copied into the lambda, so logging does not depend on the controller.
            if (logs) logLine(QStringLiteral("Error fetching comments: ") + exceptionText(e));
            if (!self) return;
            self->error_ = true;
            self->loading_ = false;
            Q_EMIT self->changed();
        });
}

QFuture<CommentFlowResult> TitleCommentsController::submitTitleComment(const QString& text, bool spoiler,
                                                                       std::optional<qint64> parentId) {
    FlowPromise settle;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // Blank text ends here without a session check, a signal or a change of status_.
        settle({false, DetailActionStatus::idle});
        return settle.future();
    }
    // Drops the outcome of an earlier action, so that an old needsLogin or error is not taken for
    // this one's.
    status_ = DetailActionStatus::idle;
    QPointer<TitleCommentsController> self(this);
    account_->isLoggedIn()
        .then(this,
              [self, settle, trimmed, spoiler, parentId](bool loggedIn) {
                  if (!self) return settle({false, DetailActionStatus::idle});
                  if (!loggedIn) {
                      self->status_ = DetailActionStatus::needsLogin;
                      Q_EMIT self->changed();
                      return settle({false, DetailActionStatus::needsLogin});
                  }
                  // Raised only once a session is known, so the needsLogin path has nothing to
                  // take down.
                  self->submitting_ = true;
                  Q_EMIT self->changed();
                  const bool marks = self->requests_.logsFailures;
                  // Common end for an accepted, refused or failed send. With logsFailures on, a
                  // refusal gives status error, both in status_ and in the result; with it off,
                  // the result is {false, idle} and the caller has only accepted to go by.
                  auto finish = [self, settle, marks](bool accepted) {
                      if (!self) return settle({accepted, DetailActionStatus::idle});
                      const DetailActionStatus status =
                          accepted || !marks ? DetailActionStatus::idle : DetailActionStatus::error;
                      if (!accepted && marks) self->status_ = status;
                      self->submitting_ = false;
                      // submitting_ is already down and announced when the caller's future
                      // settles.
                      Q_EMIT self->changed();
                      settle({accepted, status});
                  };
                  self->requests_.submit(spoiler, parentId, trimmed)
                      .then(self, finish)
                      .onFailed(self,
                                [finish, marks](const std::exception& e) {
                                    if (marks) logLine(QStringLiteral("Submit comment error: ") + exceptionText(e));
                                    // A failed request ends the same way as one the server
                                    // refused.
                                    finish(false);
                                })
                      .onCanceled([settle] {
                          // Qt cancels a chain whose context object is destroyed. This handler
                          // captures only the promise, so the caller still gets an answer when the
                          // controller is gone.
                          settle({false, DetailActionStatus::idle});
                      });
              })
        .onCanceled([settle] {
            // The same for the outer chain, when the session check itself is cancelled.
            settle({false, DetailActionStatus::idle});
        });
    return settle.future();
}

QFuture<CommentFlowResult> TitleCommentsController::sendCommentReaction(qint64 commentId, const QString& kind) {
    FlowPromise settle;
    status_ = DetailActionStatus::idle;
    QPointer<TitleCommentsController> self(this);
    account_->isLoggedIn()
        .then(this,
              [self, settle, commentId, kind](bool loggedIn) {
                  if (!self) return settle({false, DetailActionStatus::idle});
                  if (!loggedIn) {
                      self->status_ = DetailActionStatus::needsLogin;
                      Q_EMIT self->changed();
                      return settle({false, DetailActionStatus::needsLogin});
                  }
                  // A reaction sets no submitting_ and emits nothing after a session is found: the
                  // answer travels through the future alone.
                  self->requests_.react(commentId, kind)
                      .then(self,
                            [settle](bool accepted) {
                                settle({accepted, DetailActionStatus::idle});
                            })
                      .onFailed(self,
                                [settle](const std::exception& e) {
                                    logLine(QStringLiteral("React comment error: ") + exceptionText(e));
                                    // Only the result carries this error; status_ stays idle.
                                    settle({false, DetailActionStatus::error});
                                })
                      .onCanceled([settle] {
                          settle({false, DetailActionStatus::idle});
                      });
              })
        .onCanceled([settle] {
            settle({false, DetailActionStatus::idle});
        });
    return settle.future();
}

QFuture<CommentFlowResult> TitleCommentsController::rateFromComments(int score) {
    FlowPromise settle;
    status_ = DetailActionStatus::idle;
    QPointer<TitleCommentsController> self(this);
    account_->isLoggedIn()
        .then(this,
              [self, settle, score](bool loggedIn) {
                  if (!self) return settle({false, DetailActionStatus::idle});
                  if (!loggedIn) {
                      self->status_ = DetailActionStatus::needsLogin;
                      Q_EMIT self->changed();
                      return settle({false, DetailActionStatus::needsLogin});
                  }
                  // Tells listeners about the status_ reset above before the request starts.
                  Q_EMIT self->changed();
                  if (!self->watchlist_) return settle({false, DetailActionStatus::error});
                  self->watchlist_->rateTitle(self->contentId_, score)
                      .then(self,
                            [self, settle] {
                                Q_EMIT self->changed();
                                // No answer value is looked at: a rating request that ends without
                                // an exception counts as accepted.
                                settle({true, DetailActionStatus::idle});
                            })
                      .onFailed(self,
                                [self, settle](const std::exception& e) {
                                    logLine(QStringLiteral("Rating error: ") + exceptionText(e));
                                    if (self) {
                                        // Unlike a failed reaction, a failed rating is also kept
                                        // in status_ for listeners.
                                        self->status_ = DetailActionStatus::error;
                                        Q_EMIT self->changed();
                                    }
                                    settle({false, DetailActionStatus::error});
                                })
                      .onCanceled([settle] {
                          settle({false, DetailActionStatus::idle});
                      });
              })
        .onCanceled([settle] {
            settle({false, DetailActionStatus::idle});
        });
    return settle.future();
}

}  // namespace catalogue
