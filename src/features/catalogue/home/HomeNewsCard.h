#pragma once

#include "features/catalogue/news/NewsItem.h"

#include <functional>
#include <QWidget>

namespace catalogue {

// One news card of the home page: the cover under a dark shade, the title and
// date in accent red, then up to four lines of the text.
class HomeNewsCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    HomeNewsCard(NewsItem item, std::function<void()> onTap, QWidget* parent = nullptr);
    const NewsItem& item() const { return item_; }
    bool hasPicture() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    NewsItem item_;
    std::function<void()> onTap_;
    QPixmap pixmap_;
    bool requested_ = false;
    bool pressed_ = false;
};

}  // namespace catalogue
