#include "ui/components/PlaceholderScreen.h"

#include "ui/components/PageScaffold.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/ScrollController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(PageDescriptor descriptor, int contentHeight, QWidget* parent)
    : TrackedScreenState(parent), descriptor_(std::move(descriptor)), contentHeight_(contentHeight) {
    // Reads the member, because the parameter of the same purpose has already been moved from.
    setObjectName(QStringLiteral("placeholder-") + descriptor_.key);
    fillWithPageBackground(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    auto* content = new QWidget;
    // Lets the page background painted by the screen show through the scrolled content.
    content->setStyleSheet(QStringLiteral("background:transparent;"));
    // A minimum taller than the window is what makes the page scroll; with 0 the content only
    // fills the view.
    if (contentHeight_ > 0) content->setMinimumHeight(contentHeight_);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(24, 150, 24, 24);
    auto* title = new QLabel(descriptor_.title, content);
    // Plain text shows a title as it is, even when it holds characters that look like markup.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(uiFont(26, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    auto* note = new QLabel(QStringLiteral("این بخش به زودی در دسترس خواهد بود."), content);
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignHCenter);
    note->setFont(uiFont(15));
    note->setStyleSheet(theme::styleSheet(u"color:@onSurface/150;"));
    col->addWidget(title);
    col->addSpacing(12);
    col->addWidget(note);
    // Takes up the remaining height, so the title and note stay at the top of the tall content.
    col->addStretch(1);
    // The scroll area takes ownership of content, which was created without a parent.
    scroll_->setWidget(content);
    outer->addWidget(scroll_);
}

// Needs scroll_, so it relies on the constructor having run first.
void PlaceholderScreen::initScreen() { scrollController()->attach(scroll_->verticalScrollBar()); }

PlaceholderScreen* makePlaceholderScreen(const PageDescriptor& descriptor, int contentHeight) {
    return createTrackedScreen<PlaceholderScreen>(descriptor, contentHeight);
}

PlaceholderLoginScreen::PlaceholderLoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("placeholder-login"));
    fillWithPageBackground(this);
    auto* col = new QVBoxLayout(this);
    // This stretch and the equal one at the end centre the title and button vertically.
    col->addStretch(1);
    auto* title = new QLabel(QStringLiteral("ورود به حساب کاربری"), this);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(uiFont(26, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    col->addWidget(title);
    col->addSpacing(24);
    auto* back = new QPushButton(QStringLiteral("بازگشت"), this);
    back->setObjectName(QStringLiteral("login-back"));
    back->setFont(uiFont(15, 500));
    back->setCursor(Qt::PointingHandCursor);
    back->setFixedSize(160, 44);
    back->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;}"));
    col->addWidget(back, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // The navigator is looked up at the click, since the widget has no navigator above it while it
    // is being constructed; if none is found the click does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->pop();
    });
}
