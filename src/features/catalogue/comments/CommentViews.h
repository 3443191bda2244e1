#pragma once

#include "features/catalogue/comments/TitleComment.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/detail/TitlePageServices.h"

#include <functional>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QAbstractButton;
class ButtonBusyRing;

namespace catalogue {

// "حاوی اسپویل" and an on/off switch at 0.8 of its size (accent red when on).
QWidget* buildSpoilerSwitch(bool value, std::function<void(bool)> onChange, QWidget* parent = nullptr);

// The local reaction state of one comment and its replies, by id: what the
// user changed here before the server's numbers come back.
struct ReactionView {
    bool liked = false;
    bool disliked = false;
    qint64 likes = 0;
    qint64 dislikes = 0;
};
class LocalReactions {
public:
    ReactionView shown(qint64 id, qint64 likes, qint64 dislikes, const std::optional<QString>& userAction) const;
    // The optimistic change of a tap of `kind`; counts never go below 0.
    void apply(qint64 id, qint64 likes, qint64 dislikes, const QString& kind, const std::optional<QString>& userAction);
    void clear(qint64 id);
    bool has(qint64 id) const { return liked_.contains(id) || disliked_.contains(id); }
    // A tap on its way to the server, applied at once; answers the tap's number for settle.
    int send(qint64 id, qint64 likes, qint64 dislikes, const QString& kind, const std::optional<QString>& userAction);
    // The server's answer to a sent tap. A taken tap becomes part of what the
    // server holds; a refused or failed one is dropped. The shown values are
    // then what the server holds with the taps still on their way over it.
    void settle(qint64 id, int tap, bool accepted, qint64 likes, qint64 dislikes,
                const std::optional<QString>& userAction);

private:
    struct SentTap {
        int tap;
        QString kind;
    };
    void show(qint64 id, const ReactionView& v);
    QHash<qint64, bool> liked_, disliked_;
    QHash<qint64, qint64> likeCount_, dislikeCount_;
    QHash<qint64, ReactionView> held_;  // the last state the server took, once it took a tap
    QHash<qint64, QList<SentTap>> sent_;
    int nextTap_ = 0;
};

// One comment with its replies, reactions and reply button. Items are keyed
// by the comment's position-independent key so their state follows them.
class TitleCommentItem : public QWidget {
    Q_OBJECT
public:
    TitleCommentItem(const TitleComment& comment, TitleCommentsController* controller, QWidget* parent = nullptr);

    const TitleComment& comment() const { return comment_; }
    // Ids a reaction goes by: the server's id, or for a comment or reply
    // without one a local stand-in that no other item shares (never sent).
    qint64 reactionKey(int replyIndex = -1) const;

    void reactToTitleComment(int replyIndex, const QString& kind);
    void applyOptimisticReaction(qint64 key, qint64 likes, qint64 dislikes, const QString& kind,
                                 const std::optional<QString>& userAction);
    void clearLocalReaction(qint64 key);
    void showReplyDialog(const QString& authorName);

    bool revealed() const { return revealed_; }
    bool replyRevealed(int index) const { return revealedReplies_.contains(index); }
    ReactionView shownReaction(int replyIndex = -1) const;
    // Views, for tests: the veil of the comment (-1) or of a reply, the like,
    // dislike and reply buttons of the comment (-1) or of a reply.
    QWidget* veil(int replyIndex = -1) const;
    QAbstractButton* likeButton(int replyIndex = -1) const;
    QAbstractButton* dislikeButton(int replyIndex = -1) const;
    QAbstractButton* replyButton(int replyIndex = -1) const;
    QString avatarAddress() const { return avatar_; }

private:
    void rebuild();
    QWidget* buildBody(const QString& text, bool spoiler, bool open, const QString& veilLine,
                       std::function<void()> reveal, const QString& name);
    QWidget* buildActions(int replyIndex, bool small);
    QWidget* buildReplyCard(int index);

    TitleComment comment_;
    QPointer<TitleCommentsController> controller_;
    LocalReactions reactions_;
    bool revealed_ = false;
    QSet<int> revealedReplies_;
    QString avatar_;
    QWidget* content_ = nullptr;
    qint64 localKeyBase_;
};

// The reply dialog: its own spoiler switch and text box, over the page,
// which is blurred and darkened behind it.
class ReplyDialog : public QWidget {
    Q_OBJECT
public:
    ReplyDialog(const QString& authorName, qint64 parentId, TitleCommentsController* controller,
                QPointer<QWidget> messageContext, QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return text_; }
    QPushButton* sendButton() const { return send_; }
    QAbstractButton* closeButton() const { return close_; }
    bool sending() const { return sending_; }
    bool markSpoiler() const { return markSpoiler_; }
    void setMarkSpoiler(bool on) { markSpoiler_ = on; }
    void submitReply();
    void closeDialog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 parentId_;
    QPointer<TitleCommentsController> controller_;
    QPointer<QWidget> messageContext_;
    QPlainTextEdit* text_;
    QPushButton* send_;
    ButtonBusyRing* sendRing_;
    QAbstractButton* close_;
    bool sending_ = false;
    bool markSpoiler_ = false;
};

// Opens the reply dialog over the window that holds `context` (behind it, the
// window blurred with radius 10 and darkened with black at 40 %).
ReplyDialog* showReplyDialogOver(QWidget* context, const QString& authorName, qint64 parentId,
                                 TitleCommentsController* controller);

// The comments section of a title page (and, with its own controller, of a
// news page): the composer, the rating button and the comments five at a time.
class TitleCommentsSection : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString emptyList = QStringLiteral("هنوز نظری برای این عنوان ثبت نشده است. اولین نفر باشید!");
        QString composerHint = QStringLiteral("متن نظر خود را بنویسید...");
        QString sendLabel = QStringLiteral("ارسال");
        bool showsRating = true;  // false: one full-width send button, 48 high
    };
    // A title's own controller over `services`.
    TitleCommentsSection(qint64 contentId, const TitlePageServices& services, QWidget* parent = nullptr);
    // Shows `controller`.
    TitleCommentsSection(TitleCommentsController* controller, QWidget* parent = nullptr);
    TitleCommentsSection(TitleCommentsController* controller, Texts texts, QWidget* parent = nullptr);

    TitleCommentsController* controller() const { return controller_; }
    int visibleCount() const { return visibleCount_; }
    QList<TitleCommentItem*> items() const;
    QPushButton* moreButton() const { return more_; }
    QPlainTextEdit* composer() const { return composer_; }
    QPushButton* sendButton() const { return send_; }
    QAbstractButton* rateButton() const { return rate_; }
    bool markSpoiler() const { return markSpoiler_; }
    void setMarkSpoiler(bool on);
    // "loading", "error", "list" or "empty".
    QString shownState() const { return shown_; }

    void submitFromComposer();
    void showRatingSheet();

private:
    void build();
    void refresh();
    void refreshList();

    TitleCommentsController* controller_;
    Texts texts_;
    int visibleCount_ = 5;
    bool markSpoiler_ = false;
    QString shown_;
    QPlainTextEdit* composer_ = nullptr;
    QPushButton* send_ = nullptr;
    ButtonBusyRing* sendSpinner_ = nullptr;
    QAbstractButton* rate_ = nullptr;
    QWidget* switchBox_ = nullptr;
    QWidget* list_ = nullptr;
    QPushButton* more_ = nullptr;
    QHash<QString, TitleCommentItem*> itemsByKey_;
    QList<TitleCommentItem*> shownItems_;
};

}  // namespace catalogue
