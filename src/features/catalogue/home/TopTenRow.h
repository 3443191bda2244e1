#pragma once

#include "features/catalogue/home/HomeTitleRow.h"

#include <QStringList>

namespace catalogue {

// The week's top ten: the rail of HomeTitleRow with a rank badge (۱ to ۱۰) on
// each card; the badge lets taps through to the card.
class TopTenRow : public HomeTitleRow {
    Q_OBJECT
public:
    explicit TopTenRow(const QList<MediaCard>& cards, QWidget* parent = nullptr);
    // The rank texts as the badges show them, in card order.
    QStringList rankTexts() const;
};

}  // namespace catalogue
