/*
 * Builds the two dialogs of the movie requests: one shows a request, the other takes a subject and
 * a text for a new one. Both draw the same rounded frame and share the small builders for
 * headings, captions and text boxes. The details dialog is filled once in its constructor. The
 * new-request dialog sends nothing itself: its submit button calls the callback it was given,
 * whose owner reads the fields through the accessors, and the controller's changed signal then
 * brings the buttons up to date.
 */
#include "features/lists/requests/MovieRequestDialogs.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/requests/MyRequestsController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Taken from the theme once, when the program's globals are initialised, and then used by both
// dialogs.
const QColor kDialog(theme::color(theme::kSurface));
const QColor kGrey(theme::color(theme::kNeutral));

// Draws the dialog's background and its outline in one call. The rectangle is drawn in by half a
// pixel because a pen 1 wide is centred on its path: at a width of 440 the path runs from 0.5 to
// 439.5 and the stroke covers 0 to 440, so no edge is cut off.
void paintDialog(QWidget* w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::kOnSurface, 20), 1));
    p.setBrush(kDialog);
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 25, 25);
}

QWidget* heading(const QString& text, const QString& icon, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(accountIcon(icon, 22, theme::color(theme::kAccent), box));
    row->addWidget(plainLabel(text, 17, 700, theme::color(theme::kOnSurface), box));
    // The stretch takes the spare width, so icon and text stay together at the leading edge, which
    // is the right in these right-to-left dialogs.
    row->addStretch(1);
    return box;
}

// A caption, with an optional icon before it.
QWidget* caption(const QString& text, const QString& icon, const QColor& colour, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // An empty icon path means no icon widget at all, so the text starts at the edge without the
    // spacing of 6.
    if (!icon.isEmpty()) row->addWidget(accountIcon(icon, 16, colour, box));
    row->addWidget(plainLabel(text, 13, 700, colour, box));
    row->addStretch(1);
    return box;
}

// A box of wrapped text on a fill.
RoundedPanel* textBox(const QString& text, const QColor& fill, const QColor& colour, QWidget* parent, QLabel** label) {
    // The box becomes the label's parent, so deleting the box deletes the text too. The label
    // pointer must be valid: it is written in every case.
    auto* box = new RoundedPanel(fill, Qt::transparent, 12, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(12, 10, 12, 10);
    *label = wrappedLabel(text, 14, 400, colour, box);
    l->addWidget(*label);
    return box;
}
}  // namespace

// ---- MovieRequestDetailsDialog ----

MovieRequestDetailsDialog::MovieRequestDetailsDialog(const MovieRequest& request, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("request-details"));
    setLayoutDirection(Qt::RightToLeft);
    // With margins of 22 on both sides, a width of 440 leaves 396 for the texts.
    setFixedWidth(440);
    setMaximumHeight(620);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content as wide as the viewport, so texts wrap rather than run out sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Created without a parent and filled first; it is passed on together with the scroll area
    // near the end of the constructor.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(8);
    col->addWidget(heading(QStringLiteral("جزئیات درخواست"), QStringLiteral("assets/icons/search.svg"), content));
    col->addSpacing(10);
    col->addWidget(caption(QStringLiteral("موضوع"), {}, kGrey, content));
    QLabel* title = nullptr;
    col->addWidget(
        textBox(request.title, theme::color(theme::kOnSurface, 13), theme::color(theme::kOnSurface), content, &title));
    title->setObjectName(QStringLiteral("details-title"));
    col->addSpacing(8);
    col->addWidget(caption(QStringLiteral("متن درخواست شما"), {}, kGrey, content));
    // The text scrolls inside a box 120 high.
    auto* textScroll = new QScrollArea(content);
    textScroll->setFixedHeight(120);
    textScroll->setFrameShape(QFrame::NoFrame);
    textScroll->setWidgetResizable(true);
    textScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textScroll->setStyleSheet(theme::styleSheet(u"QScrollArea{background:@onSurface/12;border-radius:12px;}"));
    auto* textInner = new QWidget;
    auto* ti = new QVBoxLayout(textInner);
    ti->setContentsMargins(12, 10, 12, 10);
    QLabel* description = wrappedLabel(request.description, 14, 400, theme::color(theme::kOnSurface, 210), textInner);
    description->setObjectName(QStringLiteral("details-description"));
    ti->addWidget(description);
    // Without this stretch a text of one line would have to share out the whole height of the box;
    // with it the text stays at the top.
    ti->addStretch(1);
    setSeeThroughContent(textScroll, textInner);
    textScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(textScroll);
    // Both conditions are needed: the first allows the dereference, the second keeps an empty
    // reply from leaving a caption over an empty box.
    if (request.adminReply && !request.adminReply->isEmpty()) {
        col->addSpacing(8);
        col->addWidget(caption(QStringLiteral("پاسخ مدیریت:"), {}, theme::color(theme::kAccent), content));
        QColor tint = theme::color(theme::kAccent);
        tint.setAlphaF(0.15);
        // Passing the address of reply_ makes the label available through replyLabel(); if this
        // block is skipped, that accessor returns nullptr.
        col->addWidget(textBox(*request.adminReply, tint, theme::color(theme::kOnSurface), content, &reply_));
        reply_->setObjectName(QStringLiteral("details-reply"));
    }
    col->addSpacing(14);
    back_ = new AccountButton(QStringLiteral("بازگشت"), AccountButton::Look::grey, content);
    back_->setObjectName(QStringLiteral("details-back"));
    back_->setFixedHeight(46);
    col->addWidget(back_);
    setSeeThroughContent(scroll, content);
    connect(back_, &QPushButton::clicked, this, [this] { closeOverlayOf(this); });
}

void MovieRequestDetailsDialog::paintEvent(QPaintEvent*) { paintDialog(this); }

// ---- NewMovieRequestDialog ----

NewMovieRequestDialog::NewMovieRequestDialog(MyRequestsController* controller, std::function<void()> onSubmit,
                                             QWidget* parent)
    : QWidget(parent), controller_(controller) {
    // The controller is borrowed and used without a null check, here and in refresh(), so it must
    // exist and stay alive while the dialog can receive its signals.
    setObjectName(QStringLiteral("new-request"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(8);
    col->addWidget(heading(QStringLiteral("درخواست جدید"), QStringLiteral("assets/icons/add.svg"), this));
    col->addSpacing(10);
    col->addWidget(caption(QStringLiteral("موضوع"), QStringLiteral("assets/icons/pen.svg"), kGrey, this));
    subject_ = darkLineField(QStringLiteral("مثلاً: فیلم Avengers 3"), this);
    subject_->setObjectName(QStringLiteral("request-subject"));
    col->addWidget(subject_);
    col->addSpacing(8);
    col->addWidget(caption(QStringLiteral("متن درخواست"), QStringLiteral("assets/icons/pen.svg"), kGrey, this));
    text_ = darkTextArea(QStringLiteral("لطفاً فیلم Avengers 3 رو با کیفیت 1080p دوبله قرار دهید..."), this);
    text_->setObjectName(QStringLiteral("request-text"));
    text_->setFixedHeight(150);
    col->addWidget(text_);
    col->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_ = new AccountButton(QStringLiteral("انصراف"), AccountButton::Look::grey, this);
    cancel_->setObjectName(QStringLiteral("request-cancel"));
    submit_ = new AccountButton(QStringLiteral("ثبت درخواست"), AccountButton::Look::filled, this);
    submit_->setObjectName(QStringLiteral("request-submit"));
    for (AccountButton* b : {cancel_, submit_}) {
        b->setFixedHeight(46);
        // Equal stretch gives the two buttons the same width whatever their labels: at 460 wide,
        // 460 - 44 - 12 = 404, so 202 each.
        buttons->addWidget(b, 1);
    }
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { closeOverlayOf(this); });
    // The callback moves into the connection and lives as long as it does. An empty std::function
    // would throw when called, hence the test. The dialog stays open after the call; closing it is
    // up to the callback's owner.
    connect(submit_, &QPushButton::clicked, this, [onSubmit = std::move(onSubmit)] {
        if (onSubmit) onSubmit();
    });
    // With the dialog as receiver, Qt drops the connection when the dialog is destroyed.
    connect(controller_, &MyRequestsController::changed, this, &NewMovieRequestDialog::refresh);
    // Sets the buttons for the state at opening, since changed reports only what happens later.
    refresh();
}

// Derives both buttons from the controller's one flag, so they cannot disagree. It runs at any
// change of the controller, and once the sending is over the same lines release the buttons for
// another try.
void NewMovieRequestDialog::refresh() {
    const bool busy = controller_->submitting();
    submit_->setBusy(busy);
    cancel_->setEnabled(!busy);
}

void NewMovieRequestDialog::paintEvent(QPaintEvent*) { paintDialog(this); }
