/*
 * Builds the content widget of a scroll area with a centred column inside, and fits that column to
 * the page whenever applyWidth is called.
 */
#include "features/account/settings/SettingsPageColumn.h"

#include "core/PlatformInfo.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace account {

SettingsPageColumn::SettingsPageColumn(QScrollArea* scroll, int spaceAbove, int spaceBelow) : QObject(scroll) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settings-page-content"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(theme::styleSheet(u"#settings-page-content{background:@background;}"));
    auto* pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(0, spaceAbove, 0, spaceBelow);
    auto* pageRow = new QHBoxLayout;
    pageCol->addLayout(pageRow);
    pageCol->addStretch(1);
    column_ = new QWidget(page);
    // Stretches of 1, 100 and 1 give the column nearly all the width until its maximum stops it.
    // With 1000 free and a maximum of 700, the other 300 is split into 150 on each side.
    pageRow->addStretch(1);
    pageRow->addWidget(column_, 100);
    pageRow->addStretch(1);
    scroll->setWidget(page);
}

void SettingsPageColumn::applyWidth(QWidget* page) {
    // Full width needs both a mobile device and a page width classed as mobile, so a small desktop
    // window keeps the 700 limit.
    const bool mobile = PlatformInfo::instance().currentDeviceType == DeviceType::mobile &&
        deviceTypeForWidth(page->width()) == DeviceType::mobile;
    const int inset = int(horizontalPaddingFor(page));
    column_->setMaximumWidth(mobile ? QWIDGETSIZE_MAX : 700);
    if (auto* l = column_->parentWidget()->layout()) {
        // Only left and right change; the space above and below set by the constructor is carried
        // over.
        QMargins m = l->contentsMargins();
        if (m.left() == inset && m.right() == inset) return;
        m.setLeft(inset);
        m.setRight(inset);
        l->setContentsMargins(m);
    }
}

}  // namespace account
