/*
 * Draws the assistant page as a stack of four views (loading, VIP card, account error, chat) and
 * picks one from the controller's state. The constructor builds the widgets, while initScreen()
 * creates the controller if none was given, connects it and does the first refresh. From then on a
 * user action goes to the controller, its changed() signal leads to refresh(), and syncBubbles()
 * brings the bubbles in line with the messages. The list follows its newest end through
 * followNewest_, which scrolling by the user switches off or on.
 */
#include "features/lists/assistant/AiChatScreen.h"

#include "features/lists/assistant/AiChatController.h"
#include "features/lists/assistant/AssistantVipCard.h"
#include "features/lists/assistant/ChatBubble.h"
#include "features/lists/common/ListsViews.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lists {

namespace {
// Room under the input bar for the floating bottom navigation (97 plus 20).
constexpr int kBottomRoom = 117;

// An outlined prompt; drawn by hand so that its text keeps the right-to-left order.
class SuggestionChip : public QPushButton {
public:
    // The width is fixed from the text in the chip's own font, so setFont() has to come before the
    // measuring. The extra 30 pixels leave 15 on each side of the text.
    SuggestionChip(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        setCursor(Qt::PointingHandCursor);
        setFont(uiFont(12, 400));
        setFixedHeight(34);
        setFixedWidth(QFontMetrics(font()).horizontalAdvance(text) + 30);
    }

protected:
    // Replaces the button's own painting entirely, so hover is read from underMouse() and no
    // pressed or focused look is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse();
        p.setPen(QPen(hot ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 64), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel line on whole pixels and inside the widget. A
        // radius of 17 is half the height of 34, which makes the ends round.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17, 17);
        p.setPen(hot ? theme::color(theme::kOnSurface) : theme::color(theme::kNeutralLight));
        p.setFont(font());
        p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A plain mouse wheel turns a sideways row: its vertical turn moves the row.
class WheelScrollsSideways : public QObject {
public:
    // The filter sits on the viewport, where a scroll area receives its wheel events. As a child
    // of the area it is deleted along with it.
    explicit WheelScrollsSideways(QScrollArea* area) : QObject(area), area_(area) {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // Turns with a sideways part are left to the scroll area, which handles them itself; only
        // purely vertical ones are translated.
        if (delta.y() == 0 || delta.x() != 0) return false;
        QScrollBar* bar = area_->horizontalScrollBar();
        // A turn towards the user moves on through the row, in either direction of reading.
        bar->setValue(bar->value() - delta.y() / 2);
        return true;
    }

private:
    QScrollArea* area_;
};

QScrollArea* plainScroll(QWidget* parent, Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical) {
    QScrollArea* s = makePageScrollArea(parent);
    s->setHorizontalScrollBarPolicy(horizontal);
    s->setVerticalScrollBarPolicy(vertical);
    // The viewport paints the page colour itself.
    QPalette pal = s->viewport()->palette();
    pal.setColor(QPalette::Window, theme::color(theme::kBackground));
    s->viewport()->setPalette(pal);
    s->viewport()->setAutoFillBackground(true);
    return s;
}
}  // namespace

// The cast picks the constructor that takes a controller, since a bare nullptr could not tell
// which one is meant. With controller_ left null, initScreen() knows that it has to build one from
// deps_.
AiChatScreen::AiChatScreen(AiChatController::Dependencies deps, QWidget* parent)
    : AiChatScreen(static_cast<AiChatController*>(nullptr), parent) {
    // Assigned in the body because a delegating constructor may not initialise members itself.
    deps_ = std::move(deps);
}

// Only builds widgets. view(), refresh() and sendText() use controller_ without a null test, so
// they may run only once it is set.
AiChatScreen::AiChatScreen(AiChatController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("ai-chat-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), stack_);
    stack_->addWidget(loading_);

    // Everyone who may not use the assistant.
    vipView_ = plainScroll(stack_, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
    auto* vipContent = new QWidget;
    auto* vl = new QVBoxLayout(vipContent);
    vl->setContentsMargins(20, 130, 20, 130);
    vipCard_ = new AssistantVipCard(vipContent);
    vipCard_->setMaximumWidth(520);
    // Centred by stretches, not by an alignment: an aligned item gets its hinted
    // height, which cuts off the wrapped text's last line at the width it is given.
    auto* centre = new QHBoxLayout;
    // With stretches of 1, 100 and 1 the card takes nearly the whole width of a narrow page. Once
    // it reaches its limit of 520, the two outer stretches share the rest equally.
    centre->addStretch(1);
    centre->addWidget(vipCard_, 100);
    centre->addStretch(1);
    vl->addLayout(centre);
    vl->addStretch(1);
    setSeeThroughContent(static_cast<QScrollArea*>(vipView_), vipContent);
    stack_->addWidget(vipView_);

    // The account could not be read: say so and offer another try.
    errorView_ = new QWidget(stack_);
    errorView_->setObjectName(QStringLiteral("ai-chat-error"));
    auto* el = new QVBoxLayout(errorView_);
    el->setContentsMargins(20, 130, 20, 20);
    el->setSpacing(12);
    QLabel* errorText = plainLabel(QStringLiteral("دریافت اطلاعات حساب انجام نشد."), 15, 500,
                                   theme::color(theme::kOnSurfaceMuted), errorView_);
    errorText->setAlignment(Qt::AlignHCenter);
    el->addWidget(errorText);
    retry_ = new AccountButton(QStringLiteral("تلاش دوباره"), AccountButton::Look::outlined, errorView_);
    retry_->setObjectName(QStringLiteral("ai-chat-retry"));
    retry_->setFixedSize(150, 42);
    el->addWidget(retry_, 0, Qt::AlignHCenter);
    el->addStretch(1);
    stack_->addWidget(errorView_);

    chat_ = buildChat();
    stack_->addWidget(chat_);
}

AiChatScreen::~AiChatScreen() {
    // The controller is a child and is deleted by the QObject base, after this class's members are
    // gone. Cutting the connections first keeps a late signal from reaching refresh(). The pointer
    // is still null if initScreen() never ran without a given controller.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
}

PageDescriptor AiChatScreen::pageDescriptor() const { return pages::aiChat(); }

// Builds the column from top to bottom: clear button, message list, waiting indicator,
// suggestions, input bar. Only the list has a stretch, so it takes the height the others leave.
QWidget* AiChatScreen::buildChat() {
    auto* chat = new QWidget(stack_);
    chat->setObjectName(QStringLiteral("ai-chat"));
    chatLayout_ = new QVBoxLayout(chat);
    // The side margins of 20 hold until the first resizeEvent(), which replaces them; the top and
    // bottom values are the same there.
    chatLayout_->setContentsMargins(20, 120, 20, kBottomRoom);
    chatLayout_->setSpacing(0);

    auto* clearRow = new QHBoxLayout;
    clear_ = new AccountButton(QStringLiteral("پاک کردن چت"), AccountButton::Look::filled, chat);
    clear_->setObjectName(QStringLiteral("ai-chat-clear"));
    clear_->setIcon(QStringLiteral("assets/icons/delete.svg"));
    clear_->setFixedHeight(36);
    clear_->setStyleSheet(theme::styleSheet(
        u"QPushButton{text-align:center;color:@onSurface;background:@accent;border:none;border-radius:18px;"
        "padding:0 14px;}QPushButton:hover{background:@accentHover;}"));
    // Right to left: the first item stands at the right edge.
    clearRow->addWidget(clear_);
    clearRow->addStretch(1);
    chatLayout_->addLayout(clearRow);

    list_ = plainScroll(chat, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
    list_->setObjectName(QStringLiteral("ai-chat-messages"));
    auto* messages = new QWidget;
    bubblesLayout_ = new QVBoxLayout(messages);
    bubblesLayout_->setContentsMargins(0, 10, 0, 10);
    bubblesLayout_->setSpacing(15);
    // The stretch must stay the first item; syncBubbles() adds its rows after it.
    bubblesLayout_->addStretch(1);  // few messages sit at the bottom, by the input
    setSeeThroughContent(list_, messages);
    chatLayout_->addWidget(list_, 1);

    sending_ = new PageLoadingIndicator(theme::color(theme::kAccent), chat);
    sending_->setFixedHeight(28);
    // A hidden widget takes no room in the layout. When it appears the list gets shorter, its
    // scroll range changes, and the rangeChanged handler keeps the newest message in view.
    sending_->hide();
    chatLayout_->addWidget(sending_);
    chatLayout_->addSpacing(6);

    auto* chipsScroll = plainScroll(chat, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    chipsScroll->setObjectName(QStringLiteral("ai-chat-suggestions"));
    chipsScroll->setFixedHeight(40);
    // No pointer is kept, as the scroll area owns the filter.
    new WheelScrollsSideways(chipsScroll);
    chipsScroll->setWidgetResizable(true);
    auto* chipsBox = new QWidget;
    auto* chips = new QHBoxLayout(chipsBox);
    chips->setContentsMargins(0, 2, 0, 2);
    chips->setSpacing(10);
    for (const QString& prompt : aiChatSuggestions()) {
        auto* chip = new SuggestionChip(prompt, chipsBox);
        chip->setObjectName(QStringLiteral("ai-chat-suggestion"));
        // The prompt is captured by value, since the loop's reference does not outlive the
        // construction of the row.
        connect(chip, &QPushButton::clicked, this, [this, prompt] { sendText(prompt); });
        chips->addWidget(chip);
        chips_.append(chip);
    }
    chips->addStretch(1);
    setSeeThroughContent(chipsScroll, chipsBox);
    chatLayout_->addWidget(chipsScroll);
    chatLayout_->addSpacing(10);

    auto* bar = new RoundedPanel(theme::color(theme::kSurfaceContainer), Qt::transparent, 25, chat);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 6, 6);
    row->setSpacing(8);
    field_ = new QLineEdit(bar);
    field_->setObjectName(QStringLiteral("ai-chat-field"));
    field_->setPlaceholderText(QStringLiteral("از هوش مصنوعی بپرس..."));
    field_->setFont(uiFont(14, 400));
    field_->setLayoutDirection(Qt::RightToLeft);
    // In a right-to-left widget AlignRight alone would be mirrored to the left; AlignAbsolute
    // keeps it at the real right edge.
    field_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field_->setStyleSheet(theme::styleSheet(u"QLineEdit{background:transparent;border:none;color:@onSurface;}"));
    QPalette fp = field_->palette();
    fp.setColor(QPalette::PlaceholderText, theme::color(theme::kOnSurface, 90));
    fp.setColor(QPalette::Text, theme::color(theme::kOnSurface));
    field_->setPalette(fp);
    row->addWidget(field_, 1);
    send_ = new QPushButton(bar);
    send_->setObjectName(QStringLiteral("ai-chat-send"));
    send_->setCursor(Qt::PointingHandCursor);
    send_->setFixedSize(44, 44);
    send_->setIcon(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/send.svg"), QSize(20, 20),
                                         theme::color(theme::kOnSurface), devicePixelRatioF())));
    send_->setIconSize(QSize(20, 20));
    send_->setStyleSheet(theme::styleSheet(u"QPushButton{background:@accent;border:none;border-radius:22px;}"
                                           "QPushButton:hover{background:@accentHover;}"));
    row->addWidget(send_);
    chatLayout_->addWidget(bar);

    // The button and Enter share sendText(). It receives a copy of the text, so emptying the field
    // afterwards does not affect what is sent.
    connect(send_, &QPushButton::clicked, this, [this] { sendText(field_->text()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { sendText(field_->text()); });
    return chat;
}

// Everything that needs a controller happens here, the same way for a given one and for one built
// now.
void AiChatScreen::initScreen() {
    scrollController()->attach(list_->verticalScrollBar());
    // The list keeps to its newest end while the user has not scrolled away from it:
    // the range grows only after the layout placed a new bubble.
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (followNewest_) showNewest();
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // Within 2 pixels of the end still counts as being there: with a maximum of 500, a value
        // of 498 keeps following and 497 stops it. Scrolling back down starts it again.
        if (!followingProgrammatically_) followNewest_ = value >= bar->maximum() - 2;
    });
    if (!controller_) {
        // The message sink holds a guarded pointer, so a message that comes after the screen is
        // gone is dropped.
        QPointer<AiChatScreen> self(this);
        controller_ = new AiChatController(deps_, [self](const QString& text) {
            if (self) showSnack(self, text);
        });
    }
    // Ownership passes to the screen here, for both kinds of controller.
    controller_->setParent(this);
    connect(controller_, &AiChatController::changed, this, &AiChatScreen::refresh);
    connect(clear_, &QPushButton::clicked, controller_, &AiChatController::clearChat);
    connect(retry_, &QPushButton::clicked, controller_, &AiChatController::initAiChat);
    // The controller starts its account check in its own constructor, before changed() was
    // connected. This call shows whatever state it has reached by now.
    refresh();
}

// The order of the tests matters. During loading the other flags may be unfinished or left from
// before, and after a failed first account read isVip() is still false, so testing it earlier
// would show the VIP card in place of the error.
AiChatScreen::View AiChatScreen::view() const {
    const AiChatController& c = *controller_;
    if (c.loading()) return View::loading;
    if (c.accountCheckFailed()) return View::accountError;
    if (!c.isLoggedIn() || !c.isVip()) return View::vipCard;
    return View::chat;
}

void AiChatScreen::sendText(const QString& text) {
    // The controller emits changed() inside this call, so the new bubble is on the page before the
    // field is emptied.
    controller_->sendChatMessage(text);
    field_->clear();  // also when the text was blank or a reply is pending
}

// Runs on every changed(). The indicator and the bubbles are updated whichever view is in front,
// so the chat is up to date when it comes forward.
void AiChatScreen::refresh() {
    switch (view()) {
    case View::loading: stack_->setCurrentWidget(loading_); break;
    case View::vipCard: stack_->setCurrentWidget(vipView_); break;
    case View::accountError: stack_->setCurrentWidget(errorView_); break;
    case View::chat: stack_->setCurrentWidget(chat_); break;
    }
    sending_->setVisible(controller_->sending());
    syncBubbles();
}

// Changes only the difference, so bubbles that stay are not rebuilt. With A B C shown and B C D
// wanted, drop 0 fails at A against B, and drop 1 matches B C; A's row is deleted and D is
// appended.
void AiChatScreen::syncBubbles() {
    // Newest first in the controller, oldest first on the screen.
    const QList<ChatMessage>& newestFirst = controller_->messages();
    QList<ChatMessage> target;
    target.reserve(newestFirst.size());
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) target.append(newestFirst[i]);
    // The bubbles shown already stay: drop the oldest the conversation let go,
    // then append what is new. A cleared conversation matches nothing.
    qsizetype drop = 0;
    // Tells whether the shown messages from `from` on are exactly the beginning of the target.
    // With nothing left to compare it is true, so the search for `drop` ends at the size of shown_
    // at the latest.
    auto keptMatch = [&](qsizetype from) {
        const qsizetype kept = shown_.size() - from;
        if (kept > target.size()) return false;
        for (qsizetype i = 0; i < kept; ++i)
            if (!(shown_[from + i] == target[i])) return false;
        return true;
    };
    while (drop < shown_.size() && !keptMatch(drop)) ++drop;
    // Deleting the row's widget also deletes its bubble and takes the row out of the layout.
    // bubbles_ and shown_ are then cut by the same count, because one index must mean the same
    // message in both.
    for (qsizetype i = 0; i < drop; ++i) delete bubbles_[i]->parentWidget();  // the row holding it
    bubbles_.remove(0, drop);
    shown_.remove(0, drop);
    QWidget* box = list_->widget();
    const bool added = shown_.size() < target.size();
    for (qsizetype i = shown_.size(); i < target.size(); ++i) {
        auto* holder = new QWidget(box);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto* bubble = new ChatBubble(target[i], holder);
        // Measured by the window, as in resizeEvent(), so new and old bubbles follow the same
        // width.
        bubble->fitTo(window()->width());
        // The absolute flag keeps the user's messages on the right and the assistant's on the
        // left, whatever the layout direction.
        row->addWidget(bubble, 0, (target[i].isUser() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        bubblesLayout_->addWidget(holder);
        holder->show();
        bubbles_.append(bubble);
        shown_.append(target[i]);
    }
    // A new message brings the newest end into view, once the list has its new height.
    if (added || drop > 0) followNewest_ = true;
    // The maximum may still be the old one at this point; the rangeChanged handler scrolls again
    // when the layout has placed the new rows.
    if (followNewest_) showNewest();
}

// setValue() emits valueChanged during the call. The flag around it tells that handler that the
// move is not the user's, so followNewest_ is left alone.
void AiChatScreen::showNewest() {
    QScrollBar* bar = list_->verticalScrollBar();
    followingProgrammatically_ = true;
    bar->setValue(bar->maximum());
    followingProgrammatically_ = false;
}

void AiChatScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    const int pad = int(horizontalPaddingFor(this));
    // The side margins follow the page width, while the top and bottom must match those set in
    // buildChat().
    chatLayout_->setContentsMargins(pad, 120, pad, kBottomRoom);
    // Bubbles do not follow the window by themselves, so those already shown are fitted again
    // here.
    for (ChatBubble* b : bubbles_) b->fitTo(window()->width());
}

}  // namespace lists
