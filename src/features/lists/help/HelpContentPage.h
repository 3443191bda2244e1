#pragma once

#include <QList>
#include <QWidget>

class QScrollArea;
class ScrollController;

namespace lists {

class HelpItemTile;
class HelpItemsController;

// The shared layout of the FAQ and the rules: the page title and one tile per
// item, each opening and closing on a tap.
class HelpContentPage : public QWidget {
    Q_OBJECT
public:
    HelpContentPage(HelpItemsController* controller, ScrollController* scrollController, const QString& title,
                    QWidget* parent = nullptr);
    const QList<HelpItemTile*>& tiles() const { return tiles_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    void refresh();

    HelpItemsController* controller_;
    QScrollArea* scroll_;
    QList<HelpItemTile*> tiles_;
};

}  // namespace lists
