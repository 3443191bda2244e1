#pragma once

#include <QWidget>

class QScrollArea;

namespace account {

// The scrolling column both notification and player settings pages use: centred,
// at most 700 wide (the whole width on mobile), the device's side inset, and
// the given space above and below.
class SettingsPageColumn : public QObject {
public:
    SettingsPageColumn(QScrollArea* scroll, int spaceAbove, int spaceBelow);
    // The column to fill.
    QWidget* column() const { return column_; }
    // Re-applies width and inset for the page's current width.
    void applyWidth(QWidget* page);

private:
    QWidget* column_;
};

}  // namespace account
