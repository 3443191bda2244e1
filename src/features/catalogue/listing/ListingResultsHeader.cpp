/*
 * Builds the rounded card above the results, with the title taking the free width and the count
 * beside it.
 */
#include "features/catalogue/listing/ListingResultsHeader.h"

#include "ui/components/CatalogueViews.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace catalogue {

using theme::whiteAt;

ListingResultsHeader::ListingResultsHeader(const QString& title, int count, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("listing-results-header"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(20, 0, 20, 0);
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("listing-results-card"));
    // Makes the widget paint the background given by its style sheet.
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card's id, so the labels inside do not pick up the background and
    // radius.
    card->setStyleSheet(theme::styleSheet(u"#listing-results-card{background:@surfaceHigher;border-radius:15px;}"));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 5);
    shadow->setColor(theme::color(theme::kShade, 51));
    card->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 15, 20, 15);
    title_ = plainLabel(title, 16, 700, theme::color(theme::kAccent), card);
    title_->setObjectName(QStringLiteral("listing-title"));
    title_->setMinimumWidth(0);
    // With the width hint ignored and no minimum, a long title is cut short rather than pushing
    // the count out or widening the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    count_ = plainLabel(QString::number(count) + QStringLiteral(" نتیجه"), 14, 400, whiteAt(0.7), card);
    count_->setObjectName(QStringLiteral("listing-count"));
    // Zero is still shown, as an empty result is a real answer; only a negative count hides the
    // label.
    count_->setVisible(count >= 0);
    row->addWidget(title_, 1);
    row->addWidget(count_, 0);
    outer->addWidget(card);
}

QString ListingResultsHeader::title() const { return title_->text(); }
// The label keeps its text while hidden, so a count of -1 still gives "-1 نتیجه" here.
QString ListingResultsHeader::countText() const { return count_->text(); }

}  // namespace catalogue
