#pragma once

#include "features/catalogue/ranking/RankingModels.h"

#include <functional>
#include <QString>
#include <QWidget>

namespace catalogue {

// One top-250 row; a tap runs onTap.
class Top250ItemCard : public QWidget {
    Q_OBJECT
public:
    Top250ItemCard(const Top250Item& item, std::function<void()> onTap, QWidget* parent = nullptr);
    const Top250Item& item() const { return item_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Top250Item item_;
    std::function<void()> onTap_;
};

// The heading pill of the top-250 page.
QWidget* top250Heading(const QString& title, QWidget* parent = nullptr);

}  // namespace catalogue
