/*
 * Builds the comments part of a title page: a composer with a spoiler switch, a paged list of
 * comments with their replies, and a reply dialog laid over the window. The controller owns the
 * comments and the requests; its changed() signal makes the section refresh its buttons and build
 * the list again, moving existing items across by key. An item shows a like or dislike at once
 * through LocalReactions and corrects it when the answer arrives. Answers may come after a widget
 * is gone, so they check weak pointers first. Handlers that would delete the widget just clicked
 * wait for the next turn of the event loop.
 */
#include "features/catalogue/comments/CommentViews.h"

#include "core/TextUtils.h"
#include "features/catalogue/detail/RatingSheet.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;
constexpr int kPageStep = 5;

// Stand-in ids of comments and replies that came without one: negative, so
// they never meet a server id, and unique across the run.
qint64 nextLocalKeyBase() {
    // The first base is -2000, the next -3000. The gap leaves room for the replies of one comment,
    // whose keys count down from its base.
    static qint64 next = -1000;
    next -= 1000;
    return next;
}

// A small switch drawn by hand: a track and a knob.
class ToggleSwitch : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // 0.8 of a 52 x 32 switch.
        setFixedSize(42, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // On the 42 x 26 switch this is a track of 40 x 24 starting at 1, which leaves room for
        // the outline. The knob is 18 wide when on and 14 when off.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(isChecked() ? Qt::NoPen : QPen(whiteAt(0.5), 1.5));
        p.setBrush(isChecked() ? theme::accent() : theme::color(theme::kSurfaceHigh));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const double d = isChecked() ? r.height() - 6 : r.height() - 10;
        // On: the knob at the end (left in a right-to-left view).
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The knob sits right when on in a left-to-right view or off in a right-to-left one. When
        // on it starts at x = 41 - 18 - 3 = 20 on the right, or at 1 + 3 = 4 on the left.
        const bool atRight = isChecked() != rtl;
        const double x = atRight ? r.right() - d - (r.height() - d) / 2 : r.left() + (r.height() - d) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? theme::color(theme::kOnSurface) : whiteAt(0.6));
        p.drawEllipse(QRectF(x, r.top() + (r.height() - d) / 2, d, d));
    }
};

// An icon with an optional count beside it, tappable; red when set, faint while off.
StyledButton* iconCountButton(const QString& icon, const QString& text, bool active, int iconSize, QWidget* parent) {
    // The colours are chosen once from the flag passed in. A comment item shows a changed reaction
    // by building its card, and so these buttons, again.
    ButtonStyle s;
    s.foreground = active ? theme::accent() : whiteAt(0.7);
    s.iconColour = active ? theme::accent() : whiteAt(0.6);
    s.disabledOpacity = 0.35;
    s.height = iconSize + 8;
    s.padding = 4;
    s.gap = 5;
    s.fontPx = 12;
    s.fontWeight = 400;
    s.content = ButtonStyle::Content::leading;
    s.icon = icon;
    s.iconSize = iconSize;
    return new StyledButton(text, s, parent);
}

// A rounded box that reports taps.
class TapPanel : public QWidget {
public:
    TapPanel(std::function<void()> onTap, QColor fill, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)), fill_(fill) {
        // With an empty callback the panel is a painted background and keeps the normal cursor.
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            // Runs a copy, so the callable stays alive if the callback leads to this panel being
            // deleted.
            auto f = onTap_;
            f();
        }
    }

private:
    std::function<void()> onTap_;
    QColor fill_;
};

QWidget* spoilerBadge(QWidget* parent) {
    auto* badge = plainLabel(QStringLiteral("اسپویل"), 10, 700, theme::accent(), parent);
    badge->setObjectName(QStringLiteral("spoiler-badge"));
    badge->setStyleSheet(theme::styleSheet(u"background:@accent/38;border-radius:6px;padding:2px 8px;"));
    return badge;
}

// A name on one line beside its picture, ending with "…" where it is too long; the whole name in its tooltip.
ElidedLabel* elidedName(const QString& name, double px, QWidget* parent) {
    auto* label = elidedLabel(name, px, 700, theme::color(theme::kOnSurface), parent);
    label->setObjectName(QStringLiteral("author"));
    label->setToolTip(plainToolTip(name));
    return label;
}

// A header row: what leads it, the name, the spoiler badge at its own size beside the name, then the free space.
void addNameAndBadge(QHBoxLayout* head, ElidedLabel* name, bool spoiler, QWidget* parent) {
    head->addWidget(name, 0, Qt::AlignVCenter);
    if (spoiler) head->addWidget(spoilerBadge(parent), 0, Qt::AlignVCenter);
    head->addStretch(1);
}

QPlainTextEdit* makeTextBox(const QString& hint, int height, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setPlaceholderText(hint);
    // Without this, Tab would be typed into the text and keyboard users could not move on to the
    // next control.
    box->setTabChangesFocus(true);  // Tab leaves the box; a comment holds no tab characters
    box->setFixedHeight(height);
    box->setFont(uiFont(13));
    box->setStyleSheet(
        theme::styleSheet(u"QPlainTextEdit{background:@surfaceField;color:@onSurface;border:1px solid @onSurface/30;"
                          "border-radius:12px;padding:8px;}"));
    return box;
}

// A dialog card's background: the window blurred and darkened, then the card.
QPixmap blurredWindow(QWidget* window) {
    // A null pixmap is a valid result; the backdrop then paints its shade alone.
    if (!window) return {};
    return blurredPixmap(window->grab(), 10);
}
}  // namespace

QWidget* buildSpoilerSwitch(bool value, std::function<void(bool)> onChange, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("spoiler-switch"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(plainLabel(QStringLiteral("حاوی اسپویل"), 13, 400, whiteAt(0.8), box));
    auto* sw = new ToggleSwitch(box);
    sw->setObjectName(QStringLiteral("spoiler-toggle"));
    // The value is set before toggled is connected, so the starting state does not reach onChange.
    // Later setChecked() calls do reach it unless signals are blocked.
    sw->setChecked(value);
    QObject::connect(sw, &QAbstractButton::toggled, box, [onChange](bool on) {
        if (onChange) onChange(on);
    });
    row->addWidget(sw);
    return box;
}

// --- LocalReactions

ReactionView LocalReactions::shown(qint64 id, qint64 likes, qint64 dislikes,
                                   const std::optional<QString>& action) const {
    // A local value wins over the server's. show() writes the four maps together and clear()
    // empties them together, so the parts of one id are not mixed. Without an action both flags
    // are false.
    ReactionView v;
    v.liked = liked_.contains(id) ? liked_.value(id) : action == QStringLiteral("like");
    v.disliked = disliked_.contains(id) ? disliked_.value(id) : action == QStringLiteral("dislike");
    v.likes = likeCount_.contains(id) ? likeCount_.value(id) : likes;
    v.dislikes = dislikeCount_.contains(id) ? dislikeCount_.value(id) : dislikes;
    return v;
}

namespace {
// The values a tap of `kind` turns `v` into; counts never go below 0, whatever the server sent.
ReactionView afterTap(ReactionView v, const QString& kind) {
    // A negative count counts as 0 before the step: raising -3 gives 1, lowering 0 gives 0.
    auto lower = [](qint64 n) { return std::max<qint64>(0, n - 1); };
    auto raise = [](qint64 n) { return std::max<qint64>(0, n) + 1; };
    const bool like = kind == QLatin1String("like");
    // The references point into the by-value copy, so one piece of code serves both kinds and the
    // caller's view stays unchanged. A kind other than "like" is handled as a dislike.
    bool& mine = like ? v.liked : v.disliked;
    qint64& mineCount = like ? v.likes : v.dislikes;
    bool& other = like ? v.disliked : v.liked;
    qint64& otherCount = like ? v.dislikes : v.likes;
    // Tapping the active reaction takes it back; tapping the other one moves the vote. With 4
    // likes, 1 dislike and a dislike set, a like gives 5 and 0. A second like then gives 4 and 0,
    // and the dislike does not return.
    if (mine) {
        mine = false;
        mineCount = lower(mineCount);
    } else {
        mine = true;
        mineCount = raise(mineCount);
        if (other) {
            other = false;
            otherCount = lower(otherCount);
        }
    }
    return v;
}
}  // namespace

void LocalReactions::show(qint64 id, const ReactionView& v) {
    liked_[id] = v.liked;
    disliked_[id] = v.disliked;
    likeCount_[id] = v.likes;
    dislikeCount_[id] = v.dislikes;
}

void LocalReactions::apply(qint64 id, qint64 likes, qint64 dislikes, const QString& kind,
                           const std::optional<QString>& action) {
    // Starts from what is on show, not from the server's numbers, so quick taps build on one
    // another.
    show(id, afterTap(shown(id, likes, dislikes, action), kind));
}

void LocalReactions::clear(qint64 id) {
    liked_.remove(id);
    disliked_.remove(id);
    likeCount_.remove(id);
    dislikeCount_.remove(id);
    // With the waiting taps dropped too, a late answer finds no entry in settle() and cannot bring
    // the old values back.
    held_.remove(id);
    sent_.remove(id);
}

int LocalReactions::send(qint64 id, qint64 likes, qint64 dislikes, const QString& kind,
                         const std::optional<QString>& action) {
    apply(id, likes, dislikes, kind, action);
    // Tap numbers rise across all ids of this object, so an answer can be matched to its own tap
    // even when several wait on the same comment.
    sent_[id].append({++nextTap_, kind});
    return nextTap_;
}

void LocalReactions::settle(qint64 id, int tap, bool accepted, qint64 likes, qint64 dislikes,
                            const std::optional<QString>& action) {
    QList<SentTap>& sent = sent_[id];
    // Answers may arrive in a different order from the taps, so the tap is looked up by number.
    // One that clear() has removed is ignored.
    const auto it = std::find_if(sent.begin(), sent.end(), [tap](const SentTap& s) { return s.tap == tap; });
    if (it == sent.end()) return;
    // Copied before erase(), which makes the iterator invalid.
    const QString kind = it->kind;
    sent.erase(it);
    // held_ is the view after the taps the server has accepted. Before the first of those, the
    // base is the server's own values; the fresh LocalReactions has no overrides and just turns
    // them into a view.
    const ReactionView base =
        held_.contains(id) ? held_.value(id) : LocalReactions().shown(id, likes, dislikes, action);
    // A refused tap leaves held_ alone, which is how it gets undone.
    if (accepted) held_[id] = afterTap(base, kind);
    ReactionView v = held_.contains(id) ? held_.value(id) : base;
    // Replays the taps still waiting on top of the accepted view. From 10 likes, two quick like
    // taps show 11, then 10. When the first is accepted, held_ is 11 and the replay shows 10
    // again. If the second is then refused, nothing is left to replay and 11 is shown.
    for (const SentTap& s : sent) v = afterTap(v, s.kind);
    show(id, v);
}

// --- TitleCommentItem

TitleCommentItem::TitleCommentItem(const TitleComment& comment, TitleCommentsController* controller, QWidget* parent)
    : QWidget(parent), comment_(comment), controller_(controller), localKeyBase_(nextLocalKeyBase()) {
    setObjectName(QStringLiteral("comment-item"));
    // The picture is settled once, since rebuild() runs again after taps and reveals.
    avatar_ = commentAvatarAsset(comment_.avatar, comment_.gender);
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

qint64 TitleCommentItem::reactionKey(int replyIndex) const {
    // An index below 0 means the comment itself. With a base of -2000, a comment without an id
    // uses -2000 and its first reply without one uses -2001, so their local states stay apart.
    if (replyIndex < 0) return comment_.id > 0 ? comment_.id : localKeyBase_;
    const qint64 id = comment_.replies.value(replyIndex).id;
    return id > 0 ? id : localKeyBase_ - 1 - replyIndex;
}

ReactionView TitleCommentItem::shownReaction(int replyIndex) const {
    // The counts passed along are those from the server; reactions_ replaces them where a local
    // value exists.
    if (replyIndex < 0) return reactions_.shown(reactionKey(), comment_.likes, comment_.dislikes, comment_.userAction);
    const TitleCommentReply& r = comment_.replies[replyIndex];
    return reactions_.shown(reactionKey(replyIndex), r.likes, r.dislikes, r.userAction);
}

void TitleCommentItem::applyOptimisticReaction(qint64 key, qint64 likes, qint64 dislikes, const QString& kind,
                                               const std::optional<QString>& userAction) {
    reactions_.apply(key, likes, dislikes, kind, userAction);
}

void TitleCommentItem::clearLocalReaction(qint64 key) { reactions_.clear(key); }

void TitleCommentItem::reactToTitleComment(int replyIndex, const QString& kind) {
    const bool isReply = replyIndex >= 0;
    const qint64 serverId = isReply ? comment_.replies[replyIndex].id : comment_.id;
    // A comment the server sent without an id cannot be named to it: its controls are off.
    if (serverId <= 0 || !controller_) return;
    // These values are read before the tap is applied and travel with the request, so settle() has
    // the state before the tap to fall back on.
    const qint64 key = reactionKey(replyIndex);
    const qint64 likes = isReply ? comment_.replies[replyIndex].likes : comment_.likes;
    const qint64 dislikes = isReply ? comment_.replies[replyIndex].dislikes : comment_.dislikes;
    const auto action = isReply ? comment_.replies[replyIndex].userAction : comment_.userAction;
    // The tap is recorded and shown before the request goes out. rebuild() deletes the button that
    // was clicked, so this method must not run directly inside that button's click handler.
    const int tap = reactions_.send(key, likes, dislikes, kind, action);
    rebuild();
    QPointer<TitleCommentItem> self(this);
    controller_->sendCommentReaction(serverId, kind)
        .then(this, [self, key, tap, kind, likes, dislikes, action](const CommentFlowResult& r) {
            if (!self) return;
            if (r.status == DetailActionStatus::needsLogin) {
                if (self->controller_) self->controller_->resetCommentsStatus();
                showSnack(self,
                          kind == QLatin1String("like") ? commenttexts::kLikeNeedsLogin
                                                        : commenttexts::kDislikeNeedsLogin);
                // Without a login the local values go entirely, including other taps still waiting
                // on this key, and the card returns to the server's numbers.
                self->clearLocalReaction(key);
                self->rebuild();
                return;
            }
            // A refused or failed tap is taken back to what the server last took.
            self->reactions_.settle(key, tap, r.accepted, likes, dislikes, action);
            // After an accepted tap the card already shows the result, so it is left as it is.
            if (!r.accepted) self->rebuild();
        });
}

void TitleCommentItem::showReplyDialog(const QString& authorName) {
    // Replies hang on the comment's server id, so a comment without one cannot be answered.
    if (comment_.id <= 0 || !controller_) return;
    showReplyDialogOver(this, authorName, comment_.id, controller_);
}

// Finds the cover by its object name within the current card. The result is null once the text has
// been revealed or when it was no spoiler, and an earlier pointer does not survive a rebuild().
QWidget* TitleCommentItem::veil(int replyIndex) const {
    return content_ ? content_->findChild<QWidget*>(replyIndex < 0 ? QStringLiteral("veil")
                                                                   : QStringLiteral("veil-%1").arg(replyIndex))
                    : nullptr;
}
QAbstractButton* TitleCommentItem::likeButton(int i) const {
    // An index of -1 stands for the comment itself, whose button is named "like-1"; the names are
    // given in buildActions().
    return content_ ? content_->findChild<QAbstractButton*>(QStringLiteral("like%1").arg(i)) : nullptr;
}
QAbstractButton* TitleCommentItem::dislikeButton(int i) const {
    return content_ ? content_->findChild<QAbstractButton*>(QStringLiteral("dislike%1").arg(i)) : nullptr;
}
QAbstractButton* TitleCommentItem::replyButton(int i) const {
    return content_ ? content_->findChild<QAbstractButton*>(QStringLiteral("reply%1").arg(i)) : nullptr;
}

QWidget* TitleCommentItem::buildBody(const QString& text, bool spoiler, bool open, const QString& veilLine,
                                     std::function<void()> reveal, const QString& name) {
    // Returns either the text or a cover, never both: the covered text is not in the widget tree
    // until it is revealed. Neither widget has a parent here; the caller's layout gives it one.
    if (!spoiler || open) {
        auto* body = new ParagraphText(text, 13, whiteAt(0.85), 1.6, Qt::AlignJustify);
        body->setObjectName(QStringLiteral("text"));
        return body;
    }
    auto* veil = new TapPanel(std::move(reveal), theme::color(theme::kSurfaceHigh), nullptr);
    veil->setObjectName(name);
    auto* col = new QVBoxLayout(veil);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(4);
    col->addWidget(new TintedIcon(QStringLiteral("assets/icons/spoiler.svg"), 22, whiteAt(0.6), veil), 0,
                   Qt::AlignHCenter);
    auto* line1 = plainLabel(veilLine, 12, 500, theme::color(theme::kOnSurface), veil);
    auto* line2 = plainLabel(QStringLiteral("برای مشاهده کلیک کنید"), 11, 400, whiteAt(0.6), veil);
    col->addWidget(line1, 0, Qt::AlignHCenter);
    col->addWidget(line2, 0, Qt::AlignHCenter);
    return veil;
}

QWidget* TitleCommentItem::buildActions(int replyIndex, bool small) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(small ? 6 : 10);
    const ReactionView v = shownReaction(replyIndex);
    const int icon = small ? 16 : 20;
    // From a reply's row the dialog names that reply's author, but what is sent still hangs on the
    // comment's id. That is why the button's visibility below depends on the comment and not on
    // the reply.
    const QString author = replyIndex < 0 ? comment_.author : comment_.replies[replyIndex].author;
    // The reply button at the reading start, the reactions at the other end.
    auto* reply = iconCountButton(QStringLiteral("assets/icons/reply.svg"), QStringLiteral("پاسخ"), false, icon, row);
    reply->setObjectName(QStringLiteral("reply%1").arg(replyIndex));
    QPointer<TitleCommentItem> self(this);
    connect(reply, &QAbstractButton::clicked, this, [self, author] {
        if (self) self->showReplyDialog(author);
    });
    reply->setVisible(comment_.id > 0);
    line->addWidget(reply);
    line->addStretch(1);
    auto* like = iconCountButton(v.liked ? QStringLiteral("assets/icons/like_bold.svg")
                                         : QStringLiteral("assets/icons/like.svg"),
                                 QString::number(v.likes), v.liked, icon, row);
    like->setObjectName(QStringLiteral("like%1").arg(replyIndex));
    auto* dislike = iconCountButton(v.disliked ? QStringLiteral("assets/icons/dislike_bold.svg")
                                               : QStringLiteral("assets/icons/dislike.svg"),
                                    QString::number(v.dislikes), v.disliked, icon, row);
    dislike->setObjectName(QStringLiteral("dislike%1").arg(replyIndex));
    // Without an id the server cannot be told of a reaction: the controls say so by being off.
    const qint64 id = replyIndex < 0 ? comment_.id : comment_.replies[replyIndex].id;
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(like), static_cast<QAbstractButton*>(dislike)}) {
        // Tested on the id of this very row, so a reply without an id has its reactions off even
        // when its comment can be reacted to.
        b->setEnabled(id > 0);
        if (id <= 0) b->unsetCursor();
    }
    // The reaction rebuilds the card and deletes this button, so it waits until the click has been
    // fully handled. The timer is bound to the item and does nothing if the item goes first.
    connect(like, &QAbstractButton::clicked, this, [self, replyIndex] {
        if (self)
            QTimer::singleShot(0, self, [self, replyIndex] {
                if (self) self->reactToTitleComment(replyIndex, QStringLiteral("like"));
            });
    });
    connect(dislike, &QAbstractButton::clicked, this, [self, replyIndex] {
        if (self)
            QTimer::singleShot(0, self, [self, replyIndex] {
                if (self) self->reactToTitleComment(replyIndex, QStringLiteral("dislike"));
            });
    });
    line->addWidget(like);
    line->addWidget(dislike);
    return row;
}

QWidget* TitleCommentItem::buildReplyCard(int index) {
    // A reference into the comment, good while the card is being built. The handlers below capture
    // the index instead.
    const TitleCommentReply& r = comment_.replies[index];
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("reply-card-%1").arg(index));
    auto* outer = new QHBoxLayout(card);
    // Indented 20 from the reading start (the right).
    outer->setContentsMargins(0, 12, 20, 0);
    // No callback: this panel is just the card's background.
    auto* panel = new TapPanel({}, theme::color(theme::kSurfacePanel), card);
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new TintedIcon(QStringLiteral("assets/icons/reply.svg"), 14, whiteAt(0.6), panel));
    addNameAndBadge(head, elidedName(r.author, 12, panel), r.isSpoiler, panel);
    col->addLayout(head);
    QPointer<TitleCommentItem> self(this);
    col->addWidget(buildBody(
        r.text, r.isSpoiler, revealedReplies_.contains(index), QStringLiteral("این پاسخ حاوی اسپویل است"),
        [self, index] {
            if (!self) return;
            // Remembered in the item, so the reply stays open when a later tap builds the card
            // again. The rebuild is put off because the cover being tapped is part of what it
            // deletes.
            self->revealedReplies_.insert(index);
            QTimer::singleShot(0, self, [self] {
                if (self) self->rebuild();
            });
        },
        QStringLiteral("veil-%1").arg(index)));
    col->addWidget(buildActions(index, true));
    return card;
}

void TitleCommentItem::rebuild() {
    // Deletes the old card and its children at once, so no handler of a widget inside it may be
    // running. Revealed texts and local reactions live in the item and carry over to the new card.
    delete content_;
    auto* card = new TapPanel({}, theme::color(theme::kSurface), this);
    content_ = card;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 14, 14, 12);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* avatar = new RemotePicture(card);
    avatar->setCircle(true);
    avatar->setFixedSize(40, 40);
    avatar->setObjectName(QStringLiteral("avatar"));
    // Other users' pictures come only as http(s) images through the shared loader (never with the session token).
    avatar->setAddress(avatar_);
    // When the picture is the address that came with the comment, it may fail to load, so a
    // picture chosen without that address stands by.
    if (avatar_ == comment_.avatar) avatar->setFallbackAsset(commentAvatarAsset(QString(), comment_.gender));
    head->addWidget(avatar);
    addNameAndBadge(head, elidedName(comment_.author, 13, card), comment_.isSpoiler, card);
    col->addLayout(head);
    QPointer<TitleCommentItem> self(this);
    col->addWidget(buildBody(
        comment_.text, comment_.isSpoiler, revealed_, QStringLiteral("این نظر حاوی اسپویل است"),
        [self] {
            if (!self) return;
            // Set before the delayed rebuild, which reads it to show the text in place of the
            // cover.
            self->revealed_ = true;
            QTimer::singleShot(0, self, [self] {
                if (self) self->rebuild();
            });
        },
        QStringLiteral("veil")));
    // Replies sit between the comment's text and its own buttons, in the order they are stored.
    for (int i = 0; i < comment_.replies.size(); ++i) col->addWidget(buildReplyCard(i));
    col->addWidget(buildActions(-1, false));
    layout()->addWidget(card);
    // A child made while its parent is already on screen starts hidden, as happens in each rebuild
    // after the first.
    card->show();
}

// --- ReplyDialog

ReplyDialog::ReplyDialog(const QString& authorName, qint64 parentId, TitleCommentsController* controller,
                         QPointer<QWidget> messageContext, QWidget* parent)
    : QWidget(parent), parentId_(parentId), controller_(controller), messageContext_(std::move(messageContext)) {
    setObjectName(QStringLiteral("reply-dialog"));
    // The width is fixed, so the backdrop's adjustSize() changes the height alone.
    setFixedWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = circleCloseButton(32, this);
    close->setObjectName(QStringLiteral("reply-close"));
    close_ = close;
    connect(close, &QAbstractButton::clicked, this, [this] { closeDialog(); });
    // At the right edge of the first line: the reading start.
    top->insertWidget(0, close);
    col->addLayout(top);
    auto* head = new QHBoxLayout;
    auto* name = elidedName(QStringLiteral("پاسخ به ") + isolateIfLatin(authorName), 14, this);
    name->setObjectName(QStringLiteral("reply-author"));
    head->addWidget(name, 1);
    // The switch starts off, matching a dialog that has just been opened; its value is read when
    // the reply is sent.
    head->addWidget(buildSpoilerSwitch(
        false, [this](bool on) { markSpoiler_ = on; }, this));
    col->addLayout(head);
    text_ = makeTextBox(QStringLiteral("متن پاسخ..."), 100, this);
    col->addWidget(text_);
    send_ = filledButton(QStringLiteral("ارسال پاسخ"), theme::accent(), theme::color(theme::kOnSurface), 46, this);
    send_->setObjectName(QStringLiteral("reply-send"));
    sendRing_ = new ButtonBusyRing(send_, theme::color(theme::kOnSurface));
    connect(send_, &QPushButton::clicked, this, [this] { submitReply(); });
    col->addWidget(send_);
    // Put off until the event loop runs again, since the dialog is shown after this constructor
    // returns. The text box is the timer's context, so closing early cancels it.
    QTimer::singleShot(0, text_, [t = text_] { t->setFocus(); });
}

void ReplyDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(whiteAt(0.08), 1));
    p.setBrush(theme::color(theme::kSurfaceSunken));
    // The half-pixel inset puts the 1 px outline on whole pixels and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

void ReplyDialog::closeDialog() { closeOverlayOf(this); }

void ReplyDialog::submitReply() {
    const QString text = text_->toPlainText();
    // Blank text, a second send while one is running and a controller that is gone all end here
    // without a message. Otherwise the text is sent as typed, outer spaces included.
    if (text.trimmed().isEmpty() || sending_ || !controller_) return;
    sending_ = true;
    send_->setEnabled(false);
    send_->setText(QString());
    sendRing_->setBusy(true);
    QPointer<ReplyDialog> self(this);
    // The widget behind the dialog is kept for messages, because the dialog is closed before they
    // are shown.
    QPointer<QWidget> context = messageContext_;
    QPointer<TitleCommentsController> controller = controller_;
    // The continuation is bound to the controller rather than the dialog, so closing the dialog
    // does not cancel it. The first check in it then drops the answer if the dialog is gone.
    controller_->submitTitleComment(text, markSpoiler_, parentId_)
        .then(controller_, [self, context, controller](const CommentFlowResult& r) {
            if (!self) return;  // closed meanwhile
            if (r.status == DetailActionStatus::needsLogin) {
                if (controller) controller->resetCommentsStatus();
                self->closeDialog();
                if (context) showSnack(context, commenttexts::kReplyNeedsLogin);
            } else if (r.accepted) {
                self->closeDialog();
                if (context) showSnack(context, commenttexts::kReplySent);
            } else {
                // On refusal the dialog stays open with its text, and both the flag and the button
                // are restored so the reply can be sent again.
                self->sending_ = false;
                self->send_->setEnabled(true);
                self->send_->setText(QStringLiteral("ارسال پاسخ"));
                self->sendRing_->setBusy(false);
                showSnack(context ? context.data() : self.data(), commenttexts::kReplyFailed);
            }
        });
}

namespace {
// The full-window layer behind the dialog: the window blurred and darkened.
class ReplyBackdrop : public QWidget {
public:
    ReplyBackdrop(QPixmap blurred, QWidget* parent = nullptr) : QWidget(parent), blurred_(std::move(blurred)) {}
    // Set after construction, since the dialog needs the backdrop as its parent. Until then a
    // resize moves nothing.
    ReplyDialog* dialog = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!blurred_.isNull()) p.drawPixmap(rect(), blurred_);
        p.fillRect(rect(), theme::color(theme::kShade, 102));
    }
    void resizeEvent(QResizeEvent*) override {
        if (dialog) {
            // The size must be settled before the position is worked out from it. In a layer 1000
            // wide, the 460 wide dialog starts at x = 270.
            dialog->adjustSize();
            dialog->move((width() - dialog->width()) / 2, (height() - dialog->height()) / 2);
        }
    }

private:
    QPixmap blurred_;
};
}  // namespace

// Returns null when the window has no overlay layer. Otherwise the dialog is a child of the
// backdrop, and the backdrop goes into the layer. The context widget is held weakly and used for
// the messages shown after closing.
ReplyDialog* showReplyDialogOver(QWidget* context, const QString& authorName, qint64 parentId,
                                 TitleCommentsController* controller) {
    QWidget* window = context ? context->window() : nullptr;
    OverlayLayer* layer = OverlayLayer::of(window);
    if (!layer) return nullptr;
    // The window is captured before the backdrop goes into the layer, so the picture does not
    // contain the backdrop itself.
    auto* backdrop = new ReplyBackdrop(blurredWindow(window));
    backdrop->setObjectName(QStringLiteral("reply-backdrop"));
    auto* dialog = new ReplyDialog(authorName, parentId, controller, QPointer<QWidget>(context), backdrop);
    backdrop->dialog = dialog;
    OverlayOptions options;
    // A tap beside the card must not throw away a reply that is half written.
    options.dismissOnBarrierTap = false;
    OverlayEntry* entry = layer->insert(backdrop, options);
    // Giving the backdrop the entry's rectangle triggers its resizeEvent(), and that centres the
    // dialog.
    entry->setRelayout([backdrop](OverlayEntry* e) { backdrop->setGeometry(e->rect()); });
    backdrop->show();
    dialog->show();
    return dialog;
}

// --- TitleCommentsSection

TitleCommentsSection::TitleCommentsSection(qint64 contentId, const TitlePageServices& services, QWidget* parent)
    : TitleCommentsSection(new TitleCommentsController(contentId, services.media, services.account, services.watchlist),
                           parent) {
    // The controller is created before the section exists, so its parent is set here; it is then
    // deleted along with the section. The other two constructors leave ownership with the caller.
    controller_->setParent(this);
}

// The controller must be non-null: build() connects to it and reads its state at once.
TitleCommentsSection::TitleCommentsSection(TitleCommentsController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    build();
}

TitleCommentsSection::TitleCommentsSection(TitleCommentsController* controller, Texts texts, QWidget* parent)
    : QWidget(parent), controller_(controller), texts_(std::move(texts)) {
    build();
}

QList<TitleCommentItem*> TitleCommentsSection::items() const { return shownItems_; }

void TitleCommentsSection::setMarkSpoiler(bool on) {
    markSpoiler_ = on;
    if (auto* sw = switchBox_ ? switchBox_->findChild<QAbstractButton*>(QStringLiteral("spoiler-toggle")) : nullptr) {
        // The flag has been set above, so the switch is moved without its toggled signal.
        const QSignalBlocker block(sw);
        sw->setChecked(on);
    }
}

void TitleCommentsSection::build() {
    setObjectName(QStringLiteral("title-comments"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->addWidget(new GradientTitleChip(QStringLiteral("ثبت نظر"), {}, QStringLiteral("assets/icons/chat.svg"), this));
    top->addStretch(1);
    switchBox_ = buildSpoilerSwitch(
        false, [this](bool on) { markSpoiler_ = on; }, this);
    top->addWidget(switchBox_);
    col->addLayout(top);

    composer_ = makeTextBox(texts_.composerHint, 120, this);
    composer_->setObjectName(QStringLiteral("composer"));
    col->addWidget(composer_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* rate = new QPushButton(QStringLiteral("امتیاز شما"), this);
    rate->setObjectName(QStringLiteral("comments-rate"));
    rate->setIcon(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/star.svg"), QSize(18, 18),
                                        theme::color(theme::kOnSurface), devicePixelRatioF())));
    rate->setFixedHeight(46);
    rate->setFont(uiFont(14, 700));
    rate->setCursor(Qt::PointingHandCursor);
    rate->setStyleSheet(theme::styleSheet(
        u"QPushButton{text-align:center;background:transparent;color:@onSurface;border:1px solid @onSurface/70;"
        "border-radius:12px;}"));
    // The button exists in both variants, but where rating is off it is hidden and not added to
    // the row, leaving the send button the full width.
    rate->setVisible(texts_.showsRating);
    rate_ = rate;
    connect(rate, &QPushButton::clicked, this, [this] { showRatingSheet(); });
    send_ = filledButton(texts_.sendLabel, theme::accent(), theme::color(theme::kOnSurface),
                         texts_.showsRating ? 46 : 48, this);
    send_->setObjectName(QStringLiteral("comments-send"));
    sendSpinner_ = new ButtonBusyRing(send_, theme::color(theme::kOnSurface));
    connect(send_, &QPushButton::clicked, this, [this] { submitFromComposer(); });
    if (texts_.showsRating) buttons->addWidget(rate, 1);
    buttons->addWidget(send_, 1);
    col->addLayout(buttons);

    auto* heading = new QHBoxLayout;
    heading->addWidget(
        new GradientTitleChip(QStringLiteral("کامنت ها"), {}, QStringLiteral("assets/icons/chat.svg"), this));
    heading->addStretch(1);
    col->addSpacing(6);
    col->addLayout(heading);

    connect(controller_, &TitleCommentsController::changed, this, [this] { refresh(); });
    // Shows the state the controller is already in, for which no signal will come.
    refresh();
}

void TitleCommentsSection::refresh() {
    // The busy look follows the controller instead of a flag in this class, so it ends with the
    // next changed() after the request is done.
    const bool busy = controller_->submitting();
    send_->setEnabled(!busy);
    send_->setText(busy ? QString() : texts_.sendLabel);
    sendSpinner_->setBusy(busy);
    refreshList();
}

void TitleCommentsSection::refreshList() {
    // The first match wins, so during loading or after an error the comments are not shown even if
    // the controller still holds some.
    const QString next = controller_->loading() ? QStringLiteral("loading")
        : controller_->error()                  ? QStringLiteral("error")
        : !controller_->comments().isEmpty()    ? QStringLiteral("list")
                                                : QStringLiteral("empty");
    shown_ = next;
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(15);
    // The old button belongs to the list box that is deleted further down.
    more_ = nullptr;
    QList<TitleCommentItem*> keep;
    if (next == QLatin1String("loading")) {
        auto* spin = new PageLoadingIndicator(theme::accent(), box);
        spin->setFixedHeight(80);
        col->addWidget(spin);
    } else if (next == QLatin1String("error") || next == QLatin1String("empty")) {
        auto* label =
            plainLabel(next == QLatin1String("error") ? QStringLiteral("خطا در دریافت نظرات.") : texts_.emptyList, 13,
                       400, whiteAt(0.6), box);
        label->setObjectName(QStringLiteral("comments-message"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMinimumHeight(60);
        col->addWidget(label);
    } else {
        const QList<TitleComment>& comments = controller_->comments();
        // With 12 comments and visibleCount_ at 5, five are shown with the button below. One tap
        // raises it to 10, a second to 15; then all 12 fit and the button goes.
        const int shown = std::min<int>(visibleCount_, comments.size());
        QHash<QString, TitleCommentItem*> nextItems;
        for (int i = 0; i < shown; ++i) {
            const TitleComment& c = comments[i];
            // Items keep their state by the comment's id; comments without one by their place.
            const QString key = c.id > 0 ? QStringLiteral("id:%1").arg(c.id) : QStringLiteral("at:%1").arg(i);
            // take() removes the item from the old map, so what remains there after the loop has
            // no place in the new list.
            TitleCommentItem* item = itemsByKey_.take(key);
            if (!item) item = new TitleCommentItem(c, controller_, box);
            // Moves a kept item out of the old box before that box is deleted. Changing the parent
            // hides a widget, hence the show() below.
            item->setParent(box);
            nextItems.insert(key, item);
            keep.append(item);
            col->addWidget(item);
            item->show();
        }
        // Deletes the items whose comments are no longer among those shown, together with their
        // revealed and reaction state.
        qDeleteAll(itemsByKey_);
        itemsByKey_ = nextItems;
        if (visibleCount_ < comments.size()) {
            more_ = new QPushButton(QStringLiteral("مشاهده نظرات بیشتر"), box);
            more_->setObjectName(QStringLiteral("comments-more"));
            more_->setFixedHeight(44);
            more_->setFont(uiFont(13, 500));
            more_->setCursor(Qt::PointingHandCursor);
            more_->setStyleSheet(
                theme::styleSheet(u"QPushButton{background:transparent;color:@onSurface;border:1px solid "
                                  "@onSurface/70;border-radius:12px;}"));
            connect(more_, &QPushButton::clicked, this, [this] {
                visibleCount_ += kPageStep;
                // refreshList() deletes the box this button sits in, so it has to wait until the
                // click is over.
                QTimer::singleShot(0, this, [this] { refreshList(); });
            });
            col->addWidget(more_);
        }
    }
    if (next != QLatin1String("list")) {
        // Must come before the old box is deleted. The items are its children, and the map would
        // otherwise keep pointers to deleted widgets. Their local state ends here, so after a
        // reload the comments start covered again.
        qDeleteAll(itemsByKey_);
        itemsByKey_.clear();
    }
    // Swap the list box, keeping the items that moved into the new one.
    delete list_;
    shownItems_ = keep;
    list_ = box;
    // Added at the end of the column, which is where the old list stood.
    layout()->addWidget(box);
    box->show();
}

void TitleCommentsSection::submitFromComposer() {
    const QString text = composer_->toPlainText();
    // A text of nothing but spaces counts as empty, and unlike in the reply dialog the user is
    // told.
    if (text.trimmed().isEmpty()) {
        showSnack(this, commenttexts::kEmptyComposer);
        return;
    }
    QPointer<TitleCommentsSection> self(this);
    // The spoiler flag is read now, so moving the switch while the request runs does not affect
    // this comment.
    controller_->submitTitleComment(text, markSpoiler_).then(this, [self](const CommentFlowResult& r) {
        if (!self) return;
        if (r.status == DetailActionStatus::needsLogin) {
            // The text stays in the composer here too, so nothing has to be typed again after
            // logging in.
            self->controller_->resetCommentsStatus();
            showSnack(self, commenttexts::kCommentNeedsLogin);
        } else if (r.accepted) {
            // Cleared once the server has accepted the comment and not before. The spoiler mark is
            // reset with it, so it does not carry over to the next comment.
            self->composer_->clear();
            self->setMarkSpoiler(false);
            showSnack(self, commenttexts::kCommentSent);
        } else {
            // Refused or failed: the text stays and the user is told, as the reply dialog does.
            showSnack(self, commenttexts::kCommentFailed);
        }
    });
}

void TitleCommentsSection::showRatingSheet() {
    QPointer<TitleCommentsSection> self(this);
    QPointer<TitleCommentsController> controller(controller_);
    // The qualifier is needed because this method hides the free function of the same name. The
    // callback can outlive the section, so it holds the section and the controller weakly.
    catalogue::showRatingSheet([self, controller](RatingSheet* sheet, int score) {
        QPointer<RatingSheet> open(sheet);
        if (!controller) return;
        // Bound to the controller, so it can be used here without a check. The sheet and the
        // section may have gone in the meantime and are tested one by one.
        controller->rateFromComments(score).then(controller, [self, open, controller](const CommentFlowResult& r) {
            if (r.status == DetailActionStatus::needsLogin) {
                controller->resetCommentsStatus();
                if (open) open->closeSheet();
                if (self) showSnack(self, commenttexts::kRateNeedsLogin);
            } else if (r.accepted) {
                if (open) open->closeSheet();
                if (self) showSnack(self, commenttexts::kRated);
            } else if (open) {
                // After a refusal the sheet stays open and leaves its submitting state, so another
                // score can be sent.
                open->setSubmitting(false);
            }
        });
    });
}

}  // namespace catalogue
