#include "ui/components/PageScaffold.h"

#include "ui/foundation/Theme.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

QPalette fillWithPageBackground(QWidget* page) {
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme::color(theme::kBackground));
    page->setPalette(pal);
    return pal;
}

namespace {
// A page scrolls only when its user scrolls it. The focus also moves when the
// focused widget is hidden, disabled or deleted (a button disabled while it
// sends, a list built anew), and a plain scroll area then brings the next
// focus into view; only a move of the user's own (Tab) may do that.
class PageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override {
        QWidget* from = QApplication::focusWidget();
        const bool leaving = from && (!from->isVisible() || !from->isEnabled());
        if (!leaving) return QScrollArea::focusNextPrevChild(next);
        const int x = horizontalScrollBar()->value();
        const int y = verticalScrollBar()->value();
        const bool moved = QScrollArea::focusNextPrevChild(next);
        horizontalScrollBar()->setValue(x);
        verticalScrollBar()->setValue(y);
        return moved;
    }
};
}  // namespace

QScrollArea* makePageScrollArea(QWidget* parent) {
    auto* scroll = new PageScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    return scroll;
}

void setSeeThroughContent(QScrollArea* scroll, QWidget* content) {
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}
