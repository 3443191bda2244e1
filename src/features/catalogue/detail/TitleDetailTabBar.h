#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QScrollArea;

namespace catalogue {

// The four tabs of the title page, in order; each entry has "title", "icon" and "activeIcon".
const QList<QVariantMap>& titleDetailTabs();

// The bar of the four tabs: a rounded box with a horizontally scrolling row
// (the first tab at the right), thin dividers between neighbours. It keeps
// its own selected index and reports taps.
class TitleDetailTabBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleDetailTabBar(QWidget* parent = nullptr);
    int selectedIndex() const { return selected_; }
    // Selects as a tap would (reports it too).
    void tapTab(int index);
    QWidget* tabAt(int index) const;

Q_SIGNALS:
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int selected_ = 0;
    QList<QWidget*> tabs_;
};

}  // namespace catalogue
