/*
 * Builds the About page once as a centred column inside a scroll area, then fits it to the window.
 * The constructor makes the cards but leaves their two boxes without a layout; layoutForDevice()
 * adds the layouts when the screen is initialised or resized. Later resizes change the column
 * width, while the boxes are laid out again only when the device type changes. The cards
 * themselves are kept throughout.
 */
#include "features/lists/help/AboutScreen.h"

#include "features/account/common/UrlLauncher.h"
#include "features/lists/help/AboutContent.h"
#include "features/lists/help/AboutViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace lists {

namespace {
// Empties a layout without deleting its widgets.
void takeAll(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}
}  // namespace

// A null launcher is replaced by the desktop's, so launcher_ can be used unchecked. The screen
// does not own a launcher passed in: it must live as long as the contact cards can be tapped.
AboutScreen::AboutScreen(account::UrlLauncher* launcher, QWidget* parent)
    : TrackedScreenState(parent), launcher_(launcher ? launcher : &account::desktopUrlLauncher()) {
    setObjectName(QStringLiteral("about-screen"));
    setLayoutDirection(Qt::RightToLeft);
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 90, 0, 200);
    column_ = new QWidget(content);
    // Equal stretches on both sides keep the fixed-width column in the middle.
    centre->addStretch(1);
    centre->addWidget(column_);
    centre->addStretch(1);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AboutHeader(column_));
    col->addSpacing(40);
    for (const QString& text : aboutParagraphs()) {
        auto* para = new ParagraphView(text, uiFont(15.5, 400), theme::color(theme::kOnSurface), 2.0, column_);
        para->setObjectName(QStringLiteral("about-paragraph"));
        col->addWidget(para);
        col->addSpacing(18);
    }
    // Adds to the 18 left after the last paragraph, so the divider stands 30 below the text.
    col->addSpacing(12);
    col->addWidget(new FilmStripDivider(column_));
    col->addSpacing(32);
    col->addWidget(new AboutSectionTitle(QStringLiteral("عهد ما با شما"), column_));
    col->addSpacing(20);
    featuresBox_ = new QWidget(column_);
    for (const AboutFeature& f : aboutFeatures()) features_.append(new FeatureCard(f, featuresBox_));
    col->addWidget(featuresBox_);
    col->addSpacing(40);
    col->addWidget(new QuoteCard(aboutQuote(), aboutQuoteAuthor(), column_));
    col->addSpacing(40);
    col->addWidget(new FilmStripDivider(column_));
    col->addSpacing(32);
    col->addWidget(new AboutSectionTitle(QStringLiteral("ارتباط با ما"), column_));
    col->addSpacing(20);
    contactsBox_ = new QWidget(column_);
    // A local copy, because a lambda cannot capture a member by name; the cards' callbacks then
    // hold the launcher and not the screen.
    account::UrlLauncher* launch = launcher_;
    for (const ContactLink& link : contactLinks())
        contacts_.append(new ContactLinkCard(
            link, [launch](const QString& url) { openContactLink(url, *launch); }, contactsBox_));
    col->addWidget(contactsBox_);
    col->addSpacing(24);
    col->addStretch(1);
}

PageDescriptor AboutScreen::pageDescriptor() const { return pages::aboutUs(); }

void AboutScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    layoutForDevice();
}

void AboutScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    layoutForDevice();
}

// The column width, the features' row or stack and the contact grid follow the device type.
void AboutScreen::layoutForDevice() {
    const double pad = horizontalPaddingFor(this);
    // Two paddings wider than the window would give a negative width, so it stops at 0.
    const int available = qMax(0, int(width() - 2 * pad));
    const bool mobile = isMobile(this);
    // Off mobile the column stops growing at 760: 1000 available gives 760, while 600 gives 600.
    column_->setFixedWidth(mobile ? available : qMin(760, available));
    const DeviceType type = deviceTypeOf(this);
    // laidOutFor_ starts empty, so the first call goes on to build both layouts; after that a
    // resize within one device type ends here.
    if (laidOutFor_ == type) return;
    laidOutFor_ = type;

    // A widget that already has a layout does not take another, so the old one must go first. The
    // cards are children of the box and survive it; on the first call the pointer is null and
    // nothing is deleted.
    delete featuresBox_->layout();
    featuresInRow_ = !mobile;
    // Qt mirrors a LeftToRight box on a right-to-left page, so the first feature stands at the
    // right.
    auto* features = new QBoxLayout(featuresInRow_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, featuresBox_);
    features->setContentsMargins(0, 0, 0, 0);
    features->setSpacing(14);
    for (FeatureCard* card : features_) features->addWidget(card, 1);

    if (QLayout* old = contactsBox_->layout()) {
        takeAll(old);
        delete old;
    }
    contactColumns_ = responsiveValue(type, 2, 1, 2);
    auto* grid = new QGridLayout(contactsBox_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(contactColumns_ == 1 ? 12 : 14);
    // Fills the grid row by row: with two columns card 3 goes to row 1, column 1; with one column
    // it goes to row 3, column 0.
    for (int i = 0; i < contacts_.size(); ++i) grid->addWidget(contacts_[i], i / contactColumns_, i % contactColumns_);
    for (int c = 0; c < contactColumns_; ++c) grid->setColumnStretch(c, 1);
}

}  // namespace lists
