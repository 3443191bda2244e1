/*
 * Declares the comments screen and the tile it shows for each comment. The screen reads everything
 * from a controller it does not own, and rebuilds its page when the controller or the layout
 * changes.
 */
#pragma once

#include "features/catalogue/mycomments/MyCommentsController.h"
#include "ui/components/CataloguePage.h"

#include <functional>
#include <QColor>
#include <QWidget>

namespace catalogue {

// One of the user's comments: poster, status chip, title and the text; one tap area.
class MyCommentTile : public QWidget {
    Q_OBJECT
public:
    MyCommentTile(const MyCommentItem& item, std::function<void()> onTap, QWidget* parent = nullptr);
    // The tile's own copy, so it stays valid when the controller replaces its list.
    const MyCommentItem& item() const { return item_; }
    QString statusText() const;
    QColor statusColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MyCommentItem item_;
    std::function<void()> onTap_;
};

// The user's own comments, five a page.
class MyCommentsScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit MyCommentsScreen(MyCommentsController* controller, QWidget* parent = nullptr);
    ~MyCommentsScreen() override;
    PageDescriptor pageDescriptor() const override { return pages::myComments(); }
    MyCommentsController* controller() const { return controller_; }
    // The tiles of the page now showing; the pointers go stale once refresh() replaces that page.
    QList<MyCommentTile*> tiles() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    // Used without a null check, so it must be set and must outlive the screen.
    MyCommentsController* controller_;
};

}  // namespace catalogue
