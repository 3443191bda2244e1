/*
 * Builds a read-only view of one movie request as a right-to-left column inside a scroll area. The
 * constructor does all the work: it reads the request once, copies its texts into labels and keeps
 * no reference to it, so later changes to the request do not show. The reply block exists only
 * when there is a reply to show. The back button closes the overlay that holds the dialog.
 */
#include "features/lists/requests/MovieRequestDetailsDialog.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/requests/RequestDialogParts.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lists {

namespace {
// A box of wrapped text on a fill.
RoundedPanel* textBox(const QString& text, const QColor& fill, const QColor& colour, QWidget* parent, QLabel** label) {
    // Hands back two things: the box, which the caller puts in its layout, and through label the
    // text inside it, which the caller names. The label pointer is written without a check, so it
    // must not be null.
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
    setFixedWidth(440);
    // The height is a ceiling, not a fixed size: a short request gives a lower dialog, and a
    // longer one scrolls in the area below.
    setMaximumHeight(620);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap; that is why the horizontal bar
    // can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(8);
    col->addWidget(
        requestdialog::heading(QStringLiteral("جزئیات درخواست"), QStringLiteral("assets/icons/search.svg"), content));
    col->addSpacing(10);
    col->addWidget(requestdialog::caption(QStringLiteral("موضوع"), {}, requestdialog::kCaptionGrey, content));
    QLabel* title = nullptr;
    col->addWidget(
        textBox(request.title, theme::color(theme::kOnSurface, 13), theme::color(theme::kOnSurface), content, &title));
    title->setObjectName(QStringLiteral("details-title"));
    col->addSpacing(8);
    col->addWidget(requestdialog::caption(QStringLiteral("متن درخواست شما"), {}, requestdialog::kCaptionGrey, content));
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
    // The stretch takes the height a short text leaves over, which keeps the text at the top of
    // the box.
    ti->addStretch(1);
    setSeeThroughContent(textScroll, textInner);
    textScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(textScroll);
    // Presence is tested before the text is read. Without a reply, or with an empty one, reply_
    // keeps its nullptr from the header.
    if (request.adminReply && !request.adminReply->isEmpty()) {
        col->addSpacing(8);
        col->addWidget(
            requestdialog::caption(QStringLiteral("پاسخ مدیریت:"), {}, theme::color(theme::kAccent), content));
        QColor tint = theme::color(theme::kAccent);
        // Alters a local copy of the accent colour: 15 % opacity for the fill, while the caption
        // above it keeps the full accent.
        tint.setAlphaF(0.15);
        col->addWidget(textBox(*request.adminReply, tint, theme::color(theme::kOnSurface), content, &reply_));
        reply_->setObjectName(QStringLiteral("details-reply"));
    }
    col->addSpacing(14);
    back_ = new AccountButton(QStringLiteral("بازگشت"), AccountButton::Look::grey, content);
    back_->setObjectName(QStringLiteral("details-back"));
    back_->setFixedHeight(46);
    col->addWidget(back_);
    setSeeThroughContent(scroll, content);
    // The dialog does not delete itself; it asks the overlay around it to close.
    connect(back_, &QPushButton::clicked, this, [this] { closeOverlayOf(this); });
}

void MovieRequestDetailsDialog::paintEvent(QPaintEvent*) { requestdialog::paintFrame(this); }

}  // namespace lists
