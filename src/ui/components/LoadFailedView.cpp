/*
 * Builds a centred column telling the user that a load failed: an icon, the caller's message and a
 * button that runs the caller's callback. The constructor does all the work, and the compact form
 * drops the icon and shrinks margins, fonts and button.
 */
#include "ui/components/LoadFailedView.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadFailedView::LoadFailedView(std::function<void()> onRetry, QString text, bool compact, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("load-failed"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, compact ? 8 : 24, 0, compact ? 8 : 24);
    col->setSpacing(compact ? 10 : 16);
    // This stretch and the equal one at the end split the spare height, keeping the group
    // vertically centred.
    col->addStretch(1);
    if (!compact) {
        auto* icon = new QLabel(this);
        icon->setPixmap(QIcon(QStringLiteral(":/assets/icons/wifi_off.svg")).pixmap(50, 50));
        col->addWidget(icon, 0, Qt::AlignHCenter);
    }
    text_ = new QLabel(std::move(text), this);
    text_->setObjectName(QStringLiteral("load-failed-text"));
    // Without this, QLabel guesses the format and could render a message containing tags as rich
    // text.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(uiFont(compact ? 14 : 16));
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, theme::whiteAt(compact ? 0.7 : 1.0));
    text_->setPalette(pal);
    col->addWidget(text_);
    retry_ = new QPushButton(kRetryText, this);
    retry_->setObjectName(QStringLiteral("load-retry"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setFixedHeight(compact ? 38 : 42);
    retry_->setMinimumWidth(140);
    retry_->setFont(uiFont(14, 700));
    // The accent fills %1 last, so theme::styleSheet has to leave that marker in place.
    retry_->setStyleSheet(
        theme::styleSheet(u"QPushButton{background:%1;color:@onSurface;border:none;border-radius:12px;"
                          "padding:0 16px;}")
            .arg(theme::accent().name()));
    // The lambda owns the callback; calling an empty std::function would throw, hence the check.
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    col->addWidget(retry_, 0, Qt::AlignHCenter);
    col->addStretch(1);
}
