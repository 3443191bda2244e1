#pragma once

#include "core/ContentRef.h"
#include "features/catalogue/comments/TitleComment.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QList>
#include <QObject>

class AccountStatusService;
class WatchlistRepository;

namespace catalogue {

class MediaService;

// What one comment flow came to: whether the server took it, and the status
// this flow itself produced (needsLogin only when its own call lacked a session).
struct CommentFlowResult {
    bool accepted = false;
    DetailActionStatus status = DetailActionStatus::idle;
};

// The requests a comments controller sends; the title comments and the news
// comments differ only here.
struct CommentRequests {
    std::function<QFuture<QList<TitleComment>>()> load;
    std::function<QFuture<bool>(bool spoiler, std::optional<qint64> parentId, const QString& text)> submit;
    std::function<QFuture<bool>(qint64 commentId, const QString& kind)> react;
    // Title comments log a failed load or send and mark the status; news comments do neither.
    bool logsFailures = true;
};

// The comments of one title: loaded once at creation, never reloaded (sent
// comments wait for moderation); sends, reactions and ratings.
class TitleCommentsController : public QObject {
    Q_OBJECT
public:
    // Starts the one load at once.
    explicit TitleCommentsController(qint64 contentId, MediaService* media, AccountStatusService* account,
                                     WatchlistRepository* watchlist, QObject* parent = nullptr);
    // Over other requests (the news comments).
    TitleCommentsController(qint64 contentId, CommentRequests requests, AccountStatusService* account,
                            QObject* parent = nullptr);

    qint64 contentId() const { return contentId_; }
    const QList<TitleComment>& comments() const { return comments_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    bool submitting() const { return submitting_; }
    DetailActionStatus status() const { return status_; }

    void loadTitleComments();
    QFuture<CommentFlowResult> submitTitleComment(const QString& text, bool spoiler,
                                                  std::optional<qint64> parentId = std::nullopt);
    QFuture<CommentFlowResult> sendCommentReaction(qint64 commentId, const QString& kind);
    QFuture<CommentFlowResult> rateFromComments(int score);
    void resetCommentsStatus() { status_ = DetailActionStatus::idle; }

Q_SIGNALS:
    void changed();

private:
    qint64 contentId_;
    CommentRequests requests_;
    AccountStatusService* account_;
    WatchlistRepository* watchlist_;
    QList<TitleComment> comments_;
    bool loading_ = true;
    bool error_ = false;
    bool submitting_ = false;
    DetailActionStatus status_ = DetailActionStatus::idle;
};

// The view texts of the comment flows.
namespace commenttexts {
inline const QString kEmptyComposer = QStringLiteral("لطفاً متن نظر خود را بنویسید.");
inline const QString kCommentNeedsLogin = QStringLiteral("برای ارسال نظر ابتدا باید وارد حساب کاربری خود شوید.");
inline const QString kCommentSent =
    QStringLiteral("نظر شما ثبت شد و پس از تایید مدیریت نمایش داده می‌شود.");
inline const QString kCommentFailed = QStringLiteral("خطا در ثبت نظر، لطفاً دوباره تلاش کنید.");
inline const QString kLikeNeedsLogin = QStringLiteral("برای ثبت لایک ابتدا باید وارد حساب کاربری خود شوید.");
inline const QString kDislikeNeedsLogin = QStringLiteral("برای ثبت دیسلایک ابتدا باید وارد حساب کاربری خود شوید.");
inline const QString kReplyNeedsLogin = QStringLiteral("برای ارسال پاسخ ابتدا وارد حساب کاربری خود شوید.");
inline const QString kReplySent = QStringLiteral(
    "پاسخ شما ثبت شد و پس از تایید مدیریت نمایش داده می‌شود.");
inline const QString kReplyFailed = QStringLiteral("خطا در ثبت پاسخ، لطفاً دوباره تلاش کنید.");
inline const QString kRateNeedsLogin = QStringLiteral("برای ثبت امتیاز ابتدا وارد حساب کاربری خود شوید.");
inline const QString kRated = QStringLiteral("امتیاز شما با موفقیت ثبت شد!");
}  // namespace commenttexts

}  // namespace catalogue
