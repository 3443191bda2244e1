/*
 * Lays out a centred message above a login button for pages whose session is gone. A click pushes
 * the login page, and the view keeps no state beyond its two child widgets.
 */
#include "ui/components/SessionExpiredView.h"

#include "ui/components/AccountViews.h"
#include "ui/components/CatalogueViews.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"

#include <QLabel>
#include <QVBoxLayout>

SessionExpiredView::SessionExpiredView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("session-expired"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 20);
    col->setSpacing(14);
    text_ = plainLabel(kText, 15, 500, theme::color(theme::kOnSurface, 204), this);
    text_->setObjectName(QStringLiteral("session-expired-text"));
    text_->setAlignment(Qt::AlignHCenter);
    // Lets the sentence break over several lines in a narrow page.
    text_->setWordWrap(true);
    col->addWidget(text_);
    login_ = new AccountButton(kLoginText, AccountButton::Look::filled, this);
    login_->setObjectName(QStringLiteral("session-login"));
    login_->setFixedSize(170, 45);
    col->addWidget(login_, 0, Qt::AlignHCenter);
    // The view neither closes itself nor watches for the login to succeed; replacing it is up to
    // its owner.
    connect(login_, &QPushButton::clicked, this, [] { pushLoginPage(); });
}
