#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;

namespace catalogue {

// The header card of the listings: the title at the start (accent red, bold,
// 16) and the count with " نتیجه" at the end (none for a negative count: the
// list could not be loaded); 20 px from the page's sides.
class ListingResultsHeader : public QWidget {
    Q_OBJECT
public:
    ListingResultsHeader(const QString& title, int count, QWidget* parent = nullptr);
    QString title() const;
    QString countText() const;

private:
    QLabel* title_;
    QLabel* count_;
};

}  // namespace catalogue
