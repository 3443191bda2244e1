#pragma once

#include "features/catalogue/news/NewsItem.h"

#include <functional>
#include <QWidget>

class RemotePicture;

namespace catalogue {

// One news card of the home page: the cover under a dark shade, the title and
// date in accent red, then up to four lines of the text.
class HomeNewsCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    HomeNewsCard(NewsItem item, std::function<void()> onTap, QWidget* parent = nullptr);
    const NewsItem& item() const { return item_; }
    bool hasPicture() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NewsItem item_;
    std::function<void()> onTap_;
    RemotePicture* cover_;
    bool pressed_ = false;
};

}  // namespace catalogue
