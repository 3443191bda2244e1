#pragma once

#include "features/catalogue/news/NewsItem.h"
#include "ui/components/CataloguePage.h"

#include <functional>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace catalogue {

class NewsDetailController;
class NewsListController;
class TitleCommentsSection;

// A news card: cover, counts and date, title (2 lines) and text (3 lines); one tap area.
class NewsCard : public QWidget {
    Q_OBJECT
public:
    NewsCard(const NewsItem& news, std::function<void()> onTap, QWidget* parent = nullptr);
    const NewsItem& news() const { return news_; }
    // The summary as the card draws it: at most three lines, the last elided.
    QStringList descriptionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NewsItem news_;
    std::function<void()> onTap_;
};

// The news list: category switch, sort and ten cards a page.
class NewsScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit NewsScreen(NewsListController* controller, QWidget* parent = nullptr);
    ~NewsScreen() override;
    PageDescriptor pageDescriptor() const override;
    NewsListController* controller() const { return controller_; }
    QList<NewsCard*> cards() const;
    QWidget* categoryArea(const QString& label) const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    NewsListController* controller_;
};

// The top of a news page: cover with title and date, counts, like and dislike, the full text.
class NewsDetailBody : public QWidget {
    Q_OBJECT
public:
    explicit NewsDetailBody(NewsDetailController* controller, QWidget* parent = nullptr);
    QAbstractButton* likeButton() const { return like_; }
    QAbstractButton* dislikeButton() const { return dislike_; }
    void refresh();

private:
    NewsDetailController* controller_;
    QAbstractButton* like_ = nullptr;
    QAbstractButton* dislike_ = nullptr;
};

// One news item's page with its comments.
class NewsDetailScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit NewsDetailScreen(NewsItem news, NewsDetailController* controller, QWidget* parent = nullptr);
    ~NewsDetailScreen() override;
    PageDescriptor pageDescriptor() const override;
    NewsDetailController* controller() const { return controller_; }
    NewsDetailBody* body() const { return body_; }
    TitleCommentsSection* commentsSection() const { return comments_; }

protected:
    void initScreen() override;

private:
    NewsItem news_;
    NewsDetailController* controller_;
    NewsDetailBody* body_ = nullptr;
    TitleCommentsSection* comments_ = nullptr;
};

// Opens a news item's page through the page registry (route newsDetail with the
// item as data, its id and its title), pushed with the default transition.
void openNewsDetail(const NewsItem& news);
// The news comments section over a news page's controller.
TitleCommentsSection* newsCommentsSection(NewsDetailController* controller, QWidget* parent = nullptr);

}  // namespace catalogue
